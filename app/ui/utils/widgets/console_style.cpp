#include "ui/utils/widgets/console_style.h"

#include "ui/utils/widgets/theme.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QMenu>
#include <QScrollBar>
#include <QStyleFactory>
#include <QWidgetAction>

namespace lumeno {

namespace {

constexpr char kStyledProperty[] = "lumenoStyledFor";
constexpr char kMenuIconProperty[] = "lumenoMenuIconSize";

QColor rgba(QRgb value)
{
    return QColor::fromRgba(value);
}

// Has the widget already been given the console's look for this flag?
bool styledFor(QWidget *widget, bool dark)
{
    const QVariant done = widget->property(kStyledProperty);
    return done.isValid() && done.toBool() == dark;
}

}  // namespace

QString menuStyleSheet(bool dark)
{
    const QColor background = rgba(dark ? theme::kDarkBarBackground : theme::kScreenBackground);
    const QColor text = rgba(dark ? theme::kDarkBodyText : theme::kBodyText);
    const QColor line = rgba(dark ? theme::kDarkPaneDivider : theme::kPaneDivider);
    const QColor selected = rgba(dark ? theme::kDarkRowSelected : theme::kRowSelected);
    return QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid %3; border-radius: %6px; "
                          "padding: 4px; }"
                          "QMenu::item { padding: 6px 14px; background: transparent; }"
                          "QMenu::item:selected { background: %4; }"
                          "QMenu::item:disabled { color: %5; }"
                          "QMenu::icon { padding: 0 6px; }"
                          "QMenu::separator { height: 1px; background: %3; margin: 3px 6px; }")
        .arg(background.name(), text.name(QColor::HexArgb), line.name(), selected.name(QColor::HexArgb),
             rgba(theme::kGreyText).name())
        .arg(theme::kInputRadius);
}

QString scrollBarStyleSheet(bool dark)
{
    const QColor handle = rgba(dark ? theme::kDarkMutedText : theme::kMutedText);
    const QColor hover = rgba(dark ? theme::kDarkBodyText : theme::kBodyText);
    const int w = theme::kEmojiScrollWidth;
    return QStringLiteral("QScrollBar { background: transparent; border: none; margin: 0; }"
                          "QScrollBar:vertical { width: %1px; }"
                          "QScrollBar:horizontal { height: %1px; }"
                          "QScrollBar::handle { background: %2; border-radius: %3px; margin: 1px; }"
                          "QScrollBar::handle:vertical { min-height: %4px; }"
                          "QScrollBar::handle:horizontal { min-width: %4px; }"
                          "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %5; }"
                          "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; "
                          "background: none; }"
                          "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
        .arg(w)
        .arg(handle.name(QColor::HexArgb))
        .arg(w / 2 - 1)
        .arg(w * 3)
        .arg(hover.name(QColor::HexArgb));
}

void setMenuIconSize(QMenu *menu, int size)
{
    menu->setProperty(kMenuIconProperty, size);
}

QWidgetAction *menuDivider(QMenu *menu, int thickness, bool dark)
{
    auto *action = new QWidgetAction(menu);
    auto *line = new QWidget(menu);
    line->setObjectName(QStringLiteral("menuDivider"));
    line->setFixedHeight(thickness);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, rgba(dark ? theme::kDarkMenuDivider : theme::kMenuDivider));
    line->setPalette(pal);
    action->setDefaultWidget(line);
    action->setEnabled(false);
    return action;
}

int ConsoleStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    if (metric == PM_SmallIconSize && widget) {
        const QVariant size = widget->property(kMenuIconProperty);
        if (size.isValid())
            return size.toInt();
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

ConsoleStyle::ConsoleStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void ConsoleStyle::install()
{
    if (qobject_cast<ConsoleStyle *>(QApplication::style()))
        return;
    QApplication::setStyle(new ConsoleStyle);
}

QPalette ConsoleStyle::darkPalette(const QPalette &base)
{
    QPalette pal = base;
    const QColor screen = rgba(theme::kDarkScreenBackground);
    const QColor bar = rgba(theme::kDarkBarBackground);
    const QColor text = rgba(theme::kDarkBodyText);
    const QColor line = rgba(theme::kDarkPaneDivider);
    const QColor muted = rgba(theme::kGreyText);
    pal.setColor(QPalette::Window, screen);
    pal.setColor(QPalette::Base, screen);
    pal.setColor(QPalette::AlternateBase, bar);
    pal.setColor(QPalette::Button, bar);
    pal.setColor(QPalette::Light, line.lighter(130));
    pal.setColor(QPalette::Midlight, line);
    pal.setColor(QPalette::Mid, line);
    pal.setColor(QPalette::Dark, rgba(theme::kDarkStripBorder));
    pal.setColor(QPalette::Shadow, Qt::black);
    pal.setColor(QPalette::ToolTipBase, bar);
    pal.setColor(QPalette::ToolTipText, text);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::WindowText, text);
        pal.setColor(group, QPalette::Text, text);
        pal.setColor(group, QPalette::ButtonText, text);
    }
    pal.setColor(QPalette::Disabled, QPalette::WindowText, muted);
    pal.setColor(QPalette::Disabled, QPalette::Text, muted);
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, muted);
    pal.setColor(QPalette::PlaceholderText, rgba(theme::kPlaceholderText));
    pal.setColor(QPalette::Highlight, rgba(theme::kPrimary));
    pal.setColor(QPalette::HighlightedText, rgba(theme::kPrimaryContrasting));
    pal.setColor(QPalette::Link, rgba(theme::kLinkColour));
    pal.setColor(QPalette::BrightText, Qt::white);
    return pal;
}

void ConsoleStyle::applyDark(QWidget *widget)
{
    const QPalette own = widget->palette();
    const QPalette dark = darkPalette(own);
    QPalette merged = own;
    // What the screen set itself (a title's colour, a filled background) stays.
    for (int r = 0; r < QPalette::NColorRoles; ++r) {
        const auto role = QPalette::ColorRole(r);
        if (role == QPalette::NoRole)
            continue;
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            if (!own.isBrushSet(group, role))
                merged.setBrush(group, role, dark.brush(group, role));
    }
    widget->setPalette(merged);
}

void ConsoleStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    if (!widget)
        return;
    const bool dark = theme::isDark(widget);
    if (styledFor(widget, dark))
        return;
    // A window does not take its parent's palette, so the menus, pop-ups and
    // calendars of a dark screen are given the dark one themselves.
    if (dark && widget->isWindow())
        applyDark(widget);
    if (auto *menu = qobject_cast<QMenu *>(widget); menu && menu->styleSheet().isEmpty()) {
        widget->setProperty(kStyledProperty, dark);
        menu->setStyleSheet(menuStyleSheet(dark));
        return;
    }
    if (auto *bar = qobject_cast<QScrollBar *>(widget); bar && bar->styleSheet().isEmpty()) {
        widget->setProperty(kStyledProperty, dark);
        bar->setStyleSheet(scrollBarStyleSheet(dark));
        return;
    }
    // Fields, spin boxes, date fields and their calendars stand in a dark
    // screen's palette already; a pop-up list of a pull-down is its own window.
    if (dark && (qobject_cast<QComboBox *>(widget) || qobject_cast<QAbstractSpinBox *>(widget)
                 || qobject_cast<QCalendarWidget *>(widget)))
        applyDark(widget);
    // A pull-down's list draws its entries as menu items and falls back to the
    // application's light menu colours for every role not set on it.
    if (dark && qobject_cast<QAbstractItemView *>(widget) && widget->window()
        && qobject_cast<QComboBox *>(widget->window()->parentWidget()))
        applyDark(widget);
    widget->setProperty(kStyledProperty, dark);
}

}  // namespace lumeno
