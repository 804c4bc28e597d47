#pragma once

#include <QPalette>
#include <QProxyStyle>

class QMenu;
class QWidgetAction;

namespace lumeno {

// The console's one look for the pieces every screen shares: each menu,
// field, scroll bar, slider, spin box, date field and its calendar takes the
// theme's colours of the dark flag of the screen it stands in, with no
// screen styling them itself. Installed once for the application.
class ConsoleStyle : public QProxyStyle {
    Q_OBJECT
public:
    ConsoleStyle();

    void polish(QWidget *widget) override;
    using QProxyStyle::polish;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    // Every password field hides its text behind "•".
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    // Sliders and spin boxes (the date fields too) in the theme's own look.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;

    // Makes it the application's style (once).
    static void install();

    // The colours of a dark screen, for the palette roles the pieces draw with.
    static QPalette darkPalette(const QPalette &base);
    // The roles of the dark palette a widget has not set itself.
    static void applyDark(QWidget *widget);
};

// Where a menu's entries take their text colour: from the style sheet, or
// from the palette, which a menu can change for one entry.
enum class MenuText { FromSheet, FromPalette };

// The style sheet of every pull-down menu: the theme's surface, its thin
// border, the selection and the dividers, in the dark flag's colours.
QString menuStyleSheet(bool dark, MenuText text = MenuText::FromSheet);

// The style sheet of a pull-down list (PopupList): the menus' look, with the
// console's scroll bar.
QString listPopupStyleSheet(bool dark);

// A divider across a menu, `thickness` high, in the theme's divider colour.
QWidgetAction *menuDivider(QMenu *menu, int thickness, bool dark);

// The thin rounded scroll bar of the console, without arrows.
QString scrollBarStyleSheet(bool dark);

}  // namespace lumeno
