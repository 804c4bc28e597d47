/*
 * Builds a fixed-height bar coloured from the light or dark palette and centres the title in the
 * single cell of a grid, which the caller can get back through an optional pointer.
 */
#include "ui/utils/nav_bar.h"

#include "ui/utils/theme.h"

#include <QGridLayout>
#include <QLabel>
#include <QWidget>

namespace lumeno {

QWidget *buildNavBar(QWidget *parent, const QString &title, bool dark, QGridLayout **grid)
{
    const auto colours = theme::palette(dark);
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("navBar"));
    bar->setFixedHeight(theme::kLoginNavBarHeight);
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, colours.barBackground);
    bar->setPalette(pal);
    auto *layout = new QGridLayout(bar);
    layout->setContentsMargins(theme::kAlertPadding, 0, theme::kAlertPadding, 0);
    auto *label = new QLabel(title, bar);
    label->setObjectName(QStringLiteral("navTitle"));
    label->setFont(theme::navTitleFont());
    QPalette titlePal = label->palette();
    titlePal.setColor(QPalette::WindowText, colours.bodyText);
    label->setPalette(titlePal);
    // Sharing one cell with the caller's buttons keeps the title centred on the bar, however wide
    // those buttons are.
    layout->addWidget(label, 0, 0, Qt::AlignCenter);
    if (grid)
        *grid = layout;
    return bar;
}

}  // namespace lumeno
