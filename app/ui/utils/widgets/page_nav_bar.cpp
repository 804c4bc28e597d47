/*
 * Builds a fixed-height bar with a back button, a centred title and an optional trailing name, all
 * laid over each other in one grid cell. The constructor creates the labels and button, and
 * fitTrailing() then limits the name's width so it does not run into the title, once at
 * construction and again on every resize.
 */
#include "ui/utils/widgets/page_nav_bar.h"

#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/shown_line_label.h"
#include "ui/utils/widgets/theme.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

namespace lumeno {

PageNavBar::PageNavBar(const QString &title, const QString &trailing, bool dark, std::function<void()> onBack,
                       QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("navBar"));
    const auto colours = theme::palette(dark);
    setFixedHeight(theme::kLoginNavBarHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colours.barBackground);
    pal.setColor(QPalette::WindowText, colours.bodyText);
    setPalette(pal);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(theme::kDialogPadding, 0, theme::kDialogPadding, 0);

    auto *titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("navTitle"));
    titleLabel->setFont(theme::navTitleFont());
    // The title, button and name share cell (0, 0) and differ only in alignment. Separate columns
    // would push the title off the bar's centre whenever the two sides differ in width.
    grid->addWidget(titleLabel, 0, 0, Qt::AlignCenter);

    // The chevron points back: to the right when the page reads right to left.
    const bool rtl = layoutDirection() == Qt::RightToLeft || isPersian();
    auto *back = new QPushButton(pickText("بازگشت", "Back"), this);
    back->setIcon(QIcon(lineIconPixmap(rtl ? LineIcon::ChevronRight : LineIcon::ChevronLeft, colours.primary,
                                 theme::kLineIconSize)));
    back->setObjectName(QStringLiteral("backButton"));
    back->setFlat(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setFont(theme::navActionFont());
    back->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }")
                            .arg(colours.primary.name(QColor::HexArgb)));
    // The callback is moved into the connection, which lives as long as the bar. It may be empty,
    // and calling an empty std::function throws, hence the test.
    connect(back, &QPushButton::clicked, this, [onBack = std::move(onBack)] {
        if (onBack)
            onBack();
    });
    grid->addWidget(back, 0, 0, Qt::AlignLeading | Qt::AlignVCenter);

    m_title = titleLabel;
    if (!trailing.isEmpty()) {
        auto *name = new ShownLineLabel(trailing, this);
        name->setObjectName(QStringLiteral("navTrailing"));
        name->setFont(theme::navActionFont());
        name->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        grid->addWidget(name, 0, 0, Qt::AlignTrailing | Qt::AlignVCenter);
        m_trailing = name;
    }
    fitTrailing();
}

void PageNavBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitTrailing();
}

void PageNavBar::fitTrailing()
{
    if (!m_trailing)
        return;
    // The title is centred: the name has half of what the title leaves.
    const int room = (width() - m_title->sizeHint().width()) / 2 - theme::kDialogPadding - theme::kSettingsSpacing;
    // In a bar 400 wide with a title of 100, each side has 150, less the padding and the spacing.
    // A long title in a narrow bar makes the room negative, which is no valid maximum width, so
    // the name shrinks to nothing instead.
    m_trailing->setMaximumWidth(std::max(0, room));
}

}  // namespace lumeno
