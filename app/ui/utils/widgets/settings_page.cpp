/*
 * Builds the frame that settings pages share, a navigation bar above one scrolling column,
 * together with the labels, buttons and background they draw with. The constructor fixes the mode
 * for the page's lifetime, puts in a first bar without trailing text and then the scroll area
 * under it; rows go into the layout that column() hands out. A new trailing text swaps the whole
 * bar, while the column stays as it is. The bar's callback ends in leave(), which queues the pop
 * on the enclosing PageStack.
 */
#include "ui/utils/widgets/settings_page.h"

#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/page_nav_bar.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/icon_button.h"
#include "ui/utils/widgets/theme.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace lumeno {

QColor settingsTextColour(bool dark)
{
    return dark ? QColor(Qt::white) : QColor::fromRgba(0xFF1A1A1A);
}

QColor settingsMutedColour(bool dark)
{
    return QColor::fromRgba(dark ? theme::kDarkSettingsMutedText : theme::kSettingsMutedText);
}

QLabel *settingsLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    // Plain text keeps a string that holds markup, such as "<b>", on screen as typed; the default
    // format would guess and render it.
    label->setTextFormat(Qt::PlainText);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

QPushButton *linkButton(const QString &text, const QIcon &icon, QWidget *parent)
{
    auto *button = new IconButton(icon, text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(theme::navActionFont());
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }")
                              .arg(QColor::fromRgba(theme::kPrimary).name(QColor::HexArgb)));
    return button;
}

QPushButton *filledButton(const QString &text, QWidget *parent)
{
    auto *button = new IconButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(theme::bodyFont());
    button->setFixedSize(theme::kOkButtonWidth, theme::kOkButtonHeight);
    // The sheet writes both colours as #RRGGBB, so alpha is dropped here, unlike in linkButton. A
    // disabled button keeps its text colour and gets a fill 50 % brighter than the primary colour.
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; border-radius: 8px; background: %1; color: %2; }"
                       "QPushButton:disabled { background: %3; }")
            .arg(QColor::fromRgba(theme::kPrimary).name(), QColor::fromRgba(theme::kPrimaryContrasting).name(),
                 QColor::fromRgba(theme::kPrimary).lighter(150).name()));
    return button;
}

// The viewport covers the scroll area's own surface, so it needs the palette too and must fill
// itself. Only dark mode restyles the vertical scroll bar; light mode keeps the style's own.
void usePageBackground(QScrollArea *scroll, bool dark)
{
    QPalette back = scroll->palette();
    back.setColor(QPalette::Window, theme::palette(dark).screenBackground);
    back.setColor(QPalette::Base, theme::palette(dark).screenBackground);
    scroll->setPalette(back);
    scroll->viewport()->setPalette(back);
    scroll->viewport()->setAutoFillBackground(true);
    if (dark) {
        scroll->verticalScrollBar()->setStyleSheet(
            QStringLiteral("QScrollBar:vertical { background: %1; width: 8px; }"
                           "QScrollBar::handle:vertical { background: %2; border-radius: 4px; min-height: 24px; }"
                           "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }")
                .arg(theme::palette(dark).screenBackground.name(), QColor::fromRgba(theme::kDarkInputBorder).name()));
    }
}

SettingsPage::SettingsPage(const QString &title, bool dark, int maxWidth, QWidget *parent)
    : QWidget(parent), m_dark(dark), m_title(title)
{
    theme::markDark(this, dark);
    m_layout = new QVBoxLayout(this);
    QVBoxLayout *layout = m_layout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The first call gets past the "same text" check only because no bar exists yet, and it puts
    // the bar at index 0, above the scroll area added later.
    setTrailingText(QString());

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("pageScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *viewport = new QWidget(scroll);
    viewport->setAutoFillBackground(false);
    auto *centre = new QHBoxLayout(viewport);
    centre->setContentsMargins(theme::kPagePadding, theme::kPagePadding, theme::kPagePadding, theme::kPagePadding);
    m_columnWidget = new QWidget(viewport);
    m_columnWidget->setObjectName(QStringLiteral("pageColumn"));
    m_columnWidget->setMaximumWidth(maxWidth);
    m_columnWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_column = new QVBoxLayout(m_columnWidget);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(theme::kSettingsSpacing);
    centre->addStretch();
    // Stretch 1 gives the column all the width up to its maximum, and the two spacers share the
    // rest. With maxWidth 600 and 1000 pixels of room, the padding of 24 a side leaves 952, so 352
    // remain and each side gets 176. AlignTop keeps a short column at its own height.
    centre->addWidget(m_columnWidget, 1, Qt::AlignTop);
    centre->addStretch();
    scroll->setWidget(viewport);
    usePageBackground(scroll, dark);
    layout->addWidget(scroll, 1);

    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, theme::palette(dark).bodyText);
    setPalette(pal);
}

// Replaces the bar, and with it the back button: a pointer taken from backButton() earlier must be
// fetched again after a change of text.
void SettingsPage::setTrailingText(const QString &text)
{
    if (m_navBar && text == m_trailing)
        return;
    m_trailing = text;
    // The bar is built with the name it shows.
    auto *bar = new PageNavBar(m_title, text, m_dark, [this] { leave(); }, this);
    if (m_navBar) {
        m_layout->replaceWidget(m_navBar, bar);
        // The old bar stays a child until the event loop deletes it, so it is hidden at once to
        // keep it from showing with the new one.
        m_navBar->hide();
        m_navBar->deleteLater();
    } else {
        m_layout->insertWidget(0, bar);
    }
    m_navBar = bar;
    m_back = bar->findChild<QPushButton *>(QStringLiteral("backButton"));
}

void SettingsPage::leave(const QVariant &result)
{
    // The flag is not reset, so the first call's result is the one delivered and later calls do
    // nothing.
    if (m_leaving)
        return;
    m_leaving = true;
    // Waiting for the event loop lets the click handler that called this return before the page is
    // popped. With the page as context, the timer is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, [this, result] {
        if (auto *stack = PageStack::of(this))
            stack->pop(result);
        else
            qWarning().noquote() << "mylog : a settings page is not inside a page stack";
    });
}

void SettingsPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), theme::palette(m_dark).screenBackground);
}

}  // namespace lumeno
