/*
 * Provides the frame of a settings page: a navigation bar above a scrolling, centred column of
 * limited width, with helpers for labels, buttons and the scroll area's colours. The constructor
 * builds the bar first and then the column that m_column lays out; the dark flag has to be stored
 * before either, since the bar reads it. The back button calls leave, which defers the pop from
 * the enclosing PageStack to the event loop and passes the result along.
 */
#include "ui/utils/settings_page.h"

#include "gen_l10n/app_localizations.h"
#include "ui/utils/page_stack.h"
#include "ui/utils/theme.h"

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
    return QColor::fromRgba(dark ? theme::kDarkMutedText : theme::kMutedText);
}

QLabel *settingsLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    // By default a label guesses whether its text is rich text; PlainText shows markup characters
    // literally.
    label->setTextFormat(Qt::PlainText);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

QPushButton *linkButton(const QString &text, const QIcon &icon, QWidget *parent)
{
    auto *button = new QPushButton(icon, text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(theme::navActionFont());
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }")
                              .arg(QColor::fromRgba(theme::kPrimary).name(QColor::HexArgb)));
    return button;
}

QPushButton *filledButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(theme::bodyFont());
    button->setFixedSize(theme::kOkButtonWidth, theme::kOkButtonHeight);
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; border-radius: 8px; background: %1; color: %2; }"
                       "QPushButton:disabled { background: %3; }")
            .arg(QColor::fromRgba(theme::kPrimary).name(), QColor::fromRgba(theme::kPrimaryContrasting).name(),
                 QColor::fromRgba(theme::kPrimary).lighter(150).name()));
    return button;
}

void usePageBackground(QScrollArea *scroll, bool dark)
{
    // The viewport is a widget of its own that covers the scroll area's inside, so it needs the
    // palette and the background fill as well.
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
    : QWidget(parent), m_dark(dark)
{
    // Marked on the page itself, so theme::isDark finds the flag from child widgets by walking up
    // their parents.
    theme::markDark(this, dark);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildNavBar(title));

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("pageScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the viewport's width instead of its own size hint, which the
    // column's centring depends on.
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
    // Stretch 1 gives the column the free width first, up to maxWidth; only the rest goes to the
    // stretches beside it. With maxWidth 600 and 1000 available, it gets 600 and about 200 stays
    // free on either side. AlignTop keeps a short page at the top.
    centre->addWidget(m_columnWidget, 1, Qt::AlignTop);
    centre->addStretch();
    scroll->setWidget(viewport);
    usePageBackground(scroll, dark);
    layout->addWidget(scroll, 1);

    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, theme::palette(dark).bodyText);
    setPalette(pal);
}

QWidget *SettingsPage::buildNavBar(const QString &title)
{
    const auto colours = theme::palette(m_dark);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("navBar"));
    bar->setFixedHeight(theme::kSettingsNavBarHeight);
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, colours.barBackground);
    bar->setPalette(pal);
    auto *grid = new QGridLayout(bar);
    grid->setContentsMargins(theme::kAlertPadding, 0, theme::kAlertPadding, 0);

    auto *titleLabel = settingsLabel(title, theme::navTitleFont(), colours.bodyText, bar);
    titleLabel->setObjectName(QStringLiteral("navTitle"));
    // Title, back button and trailing text share cell 0, 0, so the title stays centred whatever
    // the widths of the other two.
    grid->addWidget(titleLabel, 0, 0, Qt::AlignCenter);

    // The chevron points back: to the right in a right-to-left layout.
    const QIcon chevron = style()->standardIcon(layoutDirection() == Qt::RightToLeft ? QStyle::SP_ArrowRight
                                                                                        : QStyle::SP_ArrowLeft);
    m_back = linkButton(pickText(QStringLiteral("بازگشت"), QStringLiteral("Back")), chevron, bar);
    m_back->setObjectName(QStringLiteral("backButton"));
    connect(m_back, &QPushButton::clicked, this, [this] { leave(); });
    // AlignLeading follows the layout direction by itself, while the chevron above is picked once,
    // from the direction at the time the bar is built.
    grid->addWidget(m_back, 0, 0, Qt::AlignLeading | Qt::AlignVCenter);

    m_trailing = settingsLabel(QString(), theme::navActionFont(), colours.bodyText, bar);
    m_trailing->setObjectName(QStringLiteral("navTrailing"));
    grid->addWidget(m_trailing, 0, 0, Qt::AlignTrailing | Qt::AlignVCenter);
    m_trailing->hide();
    // Widgets in one cell can overlap; on top, the back button still gets its clicks when the
    // title or the trailing text is long.
    m_back->raise();
    return bar;
}

void SettingsPage::setTrailingText(const QString &text)
{
    m_trailing->setText(text);
    m_trailing->setVisible(!text.isEmpty());
}

void SettingsPage::leave(const QVariant &result)
{
    // A second click can arrive before the timer fires; without the flag it would queue a second
    // pop. The flag is not reset here.
    if (m_leaving)
        return;
    m_leaving = true;
    // Waiting for the event loop lets the click handler finish before the stack pops. With this as
    // context the call is dropped if the page is destroyed first, and result is captured by copy
    // because the caller's value may be gone by then.
    QTimer::singleShot(0, this, [this, result] {
        if (auto *stack = PageStack::of(this))
            stack->pop(result);
        else
            qWarning().noquote() << "mylog : a settings page is not inside a page stack";
    });
}

void SettingsPage::paintEvent(QPaintEvent *)
{
    // A plain QWidget does not fill its own background by default, so the page colour is painted
    // here.
    QPainter p(this);
    p.fillRect(rect(), theme::palette(m_dark).screenBackground);
}

}  // namespace lumeno
