#pragma once

#include <QColor>
#include <QString>
#include <QVariant>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace lumeno {

// The frame of every per-widget settings page: the page's navigation bar
// (the widget's name on its trailing side once known) and below it one
// scrolling column of at most `maxWidth`, centred.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    SettingsPage(const QString &title, bool dark, int maxWidth, QWidget *parent = nullptr);

    bool dark() const { return m_dark; }
    QVBoxLayout *column() const { return m_column; }
    QWidget *columnWidget() const { return m_columnWidget; }
    void setTrailingText(const QString &text);
    QPushButton *backButton() const { return m_back; }

    // Pops this page with a result after the current event, once.
    void leave(const QVariant &result = {});

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_dark;
    QString m_title;
    QString m_trailing;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_navBar = nullptr;
    QPushButton *m_back = nullptr;
    QWidget *m_columnWidget = nullptr;
    QVBoxLayout *m_column = nullptr;
    bool m_leaving = false;
};

// Small shared pieces of the settings pages.
QLabel *settingsLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent);
QColor settingsTextColour(bool dark);
QColor settingsMutedColour(bool dark);
// A flat text button in the primary colour, with an optional icon.
QPushButton *linkButton(const QString &text, const QIcon &icon, QWidget *parent);
// The page's own colour behind a scrolling area, in both modes.
void usePageBackground(QScrollArea *scroll, bool dark);
// The filled "OK"-style button.
QPushButton *filledButton(const QString &text, QWidget *parent);

}  // namespace lumeno
