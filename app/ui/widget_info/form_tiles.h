#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>

class QLabel;

namespace lumeno {

// The per-pattern scale the background patterns are drawn at.
double patternScale(const QString &pattern);
// "none", "pt1" to "pt9", in the order the form shows them.
QStringList patternNames();

// One background-pattern tile: the colour with the pattern over it; the
// chosen one has a check badge.
class PatternButton : public QWidget {
    Q_OBJECT
public:
    PatternButton(std::function<void(const QString &)> tap, QColor colour, QString chosen, QString own, double scale,
                  QWidget *parent = nullptr);
    void update(QColor colour, QString chosen);
    const QString &pattern() const { return m_own; }
    bool isChosen() const { return m_chosen == m_own; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void(const QString &)> m_tap;
    QColor m_colour;
    QString m_chosen;
    QString m_own;
    double m_scale;
    QPixmap m_picture;
};

// One layout-mode tile: a picture of the web server above its name; the
// chosen one is filled.
class TabModelButton : public QWidget {
    Q_OBJECT
public:
    // `picture` is a path on the web server.
    TabModelButton(std::function<void(const QString &)> tap, QString picture, bool dark, QString chosen,
                   QString name, QString own, QWidget *parent = nullptr);
    void setChosen(const QString &chosen);
    bool isChosen() const { return m_chosen == m_own; }
    const QString &value() const { return m_own; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPixmap sketch() const;
    QCoro::Task<> fetch(QString picture);

    std::function<void(const QString &)> m_tap;
    bool m_dark;
    QString m_chosen;
    QString m_own;
    QLabel *m_picture = nullptr;
};

}  // namespace lumeno
