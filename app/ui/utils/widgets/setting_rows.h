#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace lumeno {

class ToggleSwitch;

// A settings row that names a setting, shows a short value and a chevron at
// its end and runs its action when tapped. Holds no state of its own: the
// screen builds it with every value and builds it again when they change.
class CategoryButton : public QWidget {
    Q_OBJECT
public:
    CategoryButton(const QString &title, const QString &value, std::function<void()> onTap, bool dark,
                   QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString value() const { return m_value; }
    // The title as it fits now, ellipsis included.
    QString shownTitle() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_title;
    QString m_value;
    std::function<void()> m_onTap;
    bool m_dark;
};

// The same row with an on/off switch after its title. Flipping the switch
// runs only the switch action; the switch keeps showing the caller's value
// until the caller builds the row again.
class SwitchCategoryButton : public QWidget {
    Q_OBJECT
public:
    SwitchCategoryButton(const QString &title, const QString &value, std::function<void()> onTap, bool dark,
                         bool switchValue, std::function<void(bool)> onSwitch, QWidget *parent = nullptr);

    ToggleSwitch *toggle() const { return m_switch; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void keepRowEndFree();

    std::function<void()> m_onTap;
    QLabel *m_title = nullptr;
    ToggleSwitch *m_switch = nullptr;
    QString m_value;
    bool m_dark;
};

// The switch of a settings row: shows the value it was given, reports a flip.
class ToggleSwitch : public QWidget {
    Q_OBJECT
public:
    explicit ToggleSwitch(bool value, QWidget *parent = nullptr);
    bool value() const { return m_value; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void flipped(bool wanted);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_value;
};

}  // namespace lumeno
