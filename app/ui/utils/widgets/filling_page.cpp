/*
 * Lays out a page as a navigation bar over a centred column, which starts empty and is filled by
 * the caller through column(). The bar's callback pops the page.
 */
#include "ui/utils/widgets/filling_page.h"

#include "ui/utils/widgets/page_nav_bar.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumeno {

FillingPage::FillingPage(const QString &title, const QString &trailing, bool dark, int maxWidth, QWidget *parent)
    : QWidget(parent), m_dark(dark)
{
    theme::markDark(this, dark);
    fillScreenBackground(this, dark);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, theme::palette(dark).bodyText);
    setPalette(pal);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new PageNavBar(title, trailing, dark, [this] { popPage(this); }, this));

    auto *centre = new QHBoxLayout;
    const int pad = theme::kPagePadding;
    centre->setContentsMargins(pad, pad, pad, pad);
    m_columnWidget = new QWidget(this);
    m_columnWidget->setObjectName(QStringLiteral("pageColumn"));
    m_columnWidget->setMaximumWidth(maxWidth);
    m_columnWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_column = new QVBoxLayout(m_columnWidget);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(theme::kSettingsSpacing);
    centre->addStretch();
    // Only the column has a stretch factor, so it grows to maxWidth first and the rest is split
    // between the sides: 1000 wide with a maximum of 600 leaves 200 each.
    centre->addWidget(m_columnWidget, 1);
    centre->addStretch();
    // The stretch gives the column all the height the bar leaves.
    outer->addLayout(centre, 1);
}

}  // namespace lumeno
