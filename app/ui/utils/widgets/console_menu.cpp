/*
 * Builds a popup menu in the console's look, whose entries run plain functions, and places it
 * under a widget or at a point. Entry colours come from the palette: a destructive entry is marked
 * with a property when added, and the mark is read again when its style option is prepared, which
 * turns that entry red. Rows of buttons bypass the menu's own action handling, so they close it
 * themselves. The menu deletes itself on closing, so each showing needs a new one, filled before
 * it is popped up because its width decides its place.
 */
#include "ui/utils/widgets/console_menu.h"

#include "ui/utils/widgets/console_style.h"
#include "ui/utils/widgets/popup_shape.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyleOptionMenuItem>
#include <QWidgetAction>

#include <algorithm>

namespace lumeno {

namespace {

constexpr char kDestructiveProperty[] = "lumenoDestructive";

// The disabled group is left out, so disabled text keeps its usual colour.
void setRed(QPalette &pal, const QColor &red)
{
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (const QPalette::ColorRole role :
             {QPalette::ButtonText, QPalette::Text, QPalette::WindowText, QPalette::HighlightedText})
            pal.setColor(group, role, red);
}

}  // namespace

ConsoleMenu::ConsoleMenu(bool dark, const QString &objectName, QWidget *parent) : QMenu(parent), m_dark(dark)
{
    setObjectName(objectName);
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(theme::bodyFont());
    theme::markDark(this, dark);
    // The text's colour comes from the palette, so one entry can be red.
    const QColor text = ink();
    setTextColour(this, text);
    // The copy is taken after the text colour is set, so putting it back keeps that colour and
    // adds the highlighted one. A hovered entry thus keeps its ink.
    QPalette pal = palette();
    pal.setColor(QPalette::HighlightedText, text);
    setPalette(pal);
    setStyleSheet(menuStyleSheet(dark, MenuText::FromPalette));
    shapeRoundedPopup(this, theme::kInputRadius);
}

QColor ConsoleMenu::ink() const
{
    return theme::palette(m_dark).bodyText;
}

QAction *ConsoleMenu::addEntry(LineIcon icon, const QString &text, std::function<void()> run)
{
    return addEntry(lineIcon(icon, ink()), text, std::move(run));
}

// The wrapper lets a caller pass an empty function for an entry that does nothing; calling an
// empty std::function would throw. The menu is the connection's context, so the connection ends
// with it.
QAction *ConsoleMenu::addEntry(const QIcon &icon, const QString &text, std::function<void()> run)
{
    return addAction(icon, text, this, [run = std::move(run)] {
        if (run)
            run();
    });
}

QAction *ConsoleMenu::addDestructive(const QString &text, std::function<void()> run)
{
    return addDestructive(lineIcon(LineIcon::Bin, theme::palette(m_dark).destructive), text, std::move(run));
}

QAction *ConsoleMenu::addDestructive(const QIcon &icon, const QString &text, std::function<void()> run)
{
    QAction *action = addEntry(icon, text, std::move(run));
    // The mark lives on the action itself, so isDestructive() needs no list of actions kept in
    // step.
    action->setProperty(kDestructiveProperty, true);
    return action;
}

// A null action, or one without the mark, counts as not destructive.
bool ConsoleMenu::isDestructive(const QAction *action)
{
    return action && action->property(kDestructiveProperty).toBool();
}

QWidgetAction *ConsoleMenu::addBand(Band band)
{
    QWidgetAction *action = menuDivider(this, band == Band::Thick ? theme::kMenuWideDividerHeight : 1, m_dark);
    addAction(action);
    return action;
}

// Puts several buttons side by side in one menu entry. Each has its own function and may be
// disabled or destructive separately.
QWidgetAction *ConsoleMenu::addActionRow(const QList<RowAction> &actions)
{
    auto *action = new QWidgetAction(this);
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("menuActionRow"));
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QColor grey = theme::palette(m_dark).grey;
    for (const RowAction &a : actions) {
        auto *button = new QPushButton(a.text, strip);
        button->setObjectName(a.objectName);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        // Without this a click would move the keyboard focus from the menu to the button.
        button->setFocusPolicy(Qt::NoFocus);
        button->setFont(font());
        const QColor colour = a.destructive ? theme::palette(m_dark).destructive : ink();
        // The first arg() call fills %1 and %2 together; each later one fills the lowest number
        // left, so their order must follow %3, %4, %5.
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; padding: %3px 14px; border: none; "
                                             "background: transparent; border-radius: %4px; }"
                                             "QPushButton:hover { background: %5; }"
                                             "QPushButton:disabled { color: %2; }")
                                  .arg(colour.name(QColor::HexArgb), grey.name())
                                  .arg(theme::kMenuItemPadding)
                                  .arg(theme::kInputRadius)
                                  .arg(theme::palette(m_dark).selection.name(QColor::HexArgb)));
        button->setEnabled(a.enabled);
        // A press on an embedded button doesn't trigger the menu's action, so the menu is closed
        // by hand, and before the function runs, so that a dialog it opens isn't under the menu.
        // Deletion on close is deferred to the event loop, and the function is held by the
        // connection, so it can still be called here.
        connect(button, &QPushButton::clicked, this, [this, run = a.run] {
            close();
            if (run)
                run();
        });
        layout->addWidget(button);
    }
    // The action takes ownership of the strip.
    action->setDefaultWidget(strip);
    addAction(action);
    // The menu must hold the strip and its frame on both sides: a strip of 300 with a frame of 6
    // needs 312. The larger of this and the earlier minimum is kept, so a second row can't narrow
    // the menu.
    setMinimumWidth(std::max(minimumWidth(), strip->sizeHint().width() + 2 * theme::kMenuFrame));
    return action;
}

void ConsoleMenu::popUpUnder(QWidget *widget, const QRect &row, From from)
{
    // The direction is set before measuring, so the menu is laid out the way its widget reads.
    setLayoutDirection(widget->layoutDirection());
    const int width = sizeHint().expandedTo(minimumSize()).boundedTo(maximumSize()).width();
    // The reading start is the right edge right to left.
    const bool alignRight = widget->isRightToLeft() == (from == From::Start);
    // QRect's right edge is its last pixel, hence the 1: for a row from 0 to 199 and a menu 120
    // wide, x is 199 + 1 - 120 = 80, and the menu ends at 199 too.
    const QPoint at = alignRight ? row.bottomRight() + QPoint(1 - width, 1) : row.bottomLeft() + QPoint(0, 1);
    popUpAt(widget, widget->mapToGlobal(at));
}

// Keeps the menu inside the widget's window sideways, less a margin; without a widget the point is
// used as given.
void ConsoleMenu::popUpAt(QWidget *widget, QPoint at)
{
    const int width = sizeHint().expandedTo(minimumSize()).boundedTo(maximumSize()).width();
    if (const QWidget *window = widget ? widget->window() : nullptr) {
        const QRect frame(window->mapToGlobal(QPoint(0, 0)), window->size());
        const int margin = theme::kMenuWindowMargin;
        const int lowest = frame.left() + margin;
        // For a window from 100, 800 wide, with a margin of 8 and a menu of 200, x may run from
        // 108 to 692. If the menu is wider than the window, the max() keeps the upper bound from
        // falling below the lower, which std::clamp requires, and the left margin wins.
        const int highest = std::max(lowest, frame.right() + 1 - margin - width);
        at.setX(std::clamp(at.x(), lowest, highest));
    }
    popup(at);
    // A right-to-left menu opened near the pointer would flow from it the other way.
    if (pos().x() != at.x())
        move(at.x(), pos().y());
}

void ConsoleMenu::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    QMenu::initStyleOption(option, action);
    // A disabled destructive entry is left alone, so it looks disabled rather than red.
    if (isDestructive(action) && action->isEnabled())
        setRed(option->palette, theme::palette(m_dark).destructive);
}

}  // namespace lumeno
