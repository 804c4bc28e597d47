/*
 * Builds a list row's menu on top of QMenu: the constructor sets its look, callers add entries,
 * and popUpUnder places and opens it. A destructive entry carries a dynamic property on its
 * action, which initStyleOption reads back at painting to turn the text red. The menu deletes
 * itself when closed, so it must be made with new and not used after that.
 */
#include "ui/utils/widgets/row_menu.h"

#include "ui/utils/widgets/console_style.h"
#include "ui/utils/widgets/popup_shape.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"

#include <QStyleOptionMenuItem>

namespace lumeno {

namespace {

constexpr char kDestructiveProperty[] = "lumenoDestructive";

// The Disabled group keeps its colours, so a greyed entry never looks red.
void setRed(QPalette &pal)
{
    const QColor red = QColor::fromRgba(theme::kDestructive);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (const QPalette::ColorRole role :
             {QPalette::ButtonText, QPalette::Text, QPalette::WindowText, QPalette::HighlightedText})
            pal.setColor(group, role, red);
}

}  // namespace

RowMenu::RowMenu(bool dark, const QString &objectName, QWidget *parent) : QMenu(parent), m_dark(dark)
{
    setObjectName(objectName);
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(theme::bodyFont());
    theme::markDark(this, dark);
    // The text's colour comes from the palette, so one entry can be red.
    const QColor text = theme::palette(dark).bodyText;
    setTextColour(this, text);
    QPalette pal = palette();
    // setTextColour leaves HighlightedText alone; unset here, an entry's text could change colour
    // under the pointer.
    pal.setColor(QPalette::HighlightedText, text);
    setPalette(pal);
    setStyleSheet(menuStyleSheet(dark, MenuText::FromPalette));
    shapeRoundedPopup(this, theme::kInputRadius);
}

QAction *RowMenu::addEntry(LineIcon icon, const QString &text, std::function<void()> run)
{
    return addAction(lineIcon(icon, theme::palette(m_dark).bodyText), text, this, std::move(run));
}

QAction *RowMenu::addDestructive(const QString &text, std::function<void()> run)
{
    QAction *action = addAction(lineIcon(LineIcon::Bin, QColor::fromRgba(theme::kDestructive)), text, this,
                                std::move(run));
    action->setProperty(kDestructiveProperty, true);
    return action;
}

bool RowMenu::isDestructive(const QAction *action)
{
    return action && action->property(kDestructiveProperty).toBool();
}

void RowMenu::popUpUnder(QWidget *widget, const QRect &row)
{
    setLayoutDirection(widget->layoutDirection());
    // QRect's right edge is inclusive, hence the 1: a row over x 0 to 299 and a menu 120 wide give
    // 299 - 119 = 180, so both end at 299.
    const QPoint at = widget->isRightToLeft() ? row.bottomRight() - QPoint(sizeHint().width() - 1, 0)
                                              : row.bottomLeft();
    popup(widget->mapToGlobal(at));
}

void RowMenu::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    // The base call fills the whole option, palette included, so the red has to come after it.
    QMenu::initStyleOption(option, action);
    if (isDestructive(action) && action->isEnabled())
        setRed(option->palette);
}

}  // namespace lumeno
