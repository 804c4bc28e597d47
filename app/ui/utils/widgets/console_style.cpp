/*
 * Gives the application's widgets one look by three routes: style sheets built from theme colours,
 * palettes merged into widgets, and sliders and spin boxes painted by hand. Once install() has
 * made ConsoleStyle the application's style, Qt calls polish() for a widget; that reads the dark
 * flag, sets a sheet on a menu or scroll bar or a palette on other pieces, and stores the flag on
 * the widget so that a repeated call stops early. Painting reads the flag afresh, and what is not
 * handled here goes on to Fusion.
 */
#include "ui/utils/widgets/console_style.h"

#include "ui/utils/widgets/popup_shape.h"
#include "ui/utils/widgets/theme.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSlider>
#include <QStyleFactory>
#include <QStyleOptionComplex>
#include <QWidgetAction>

#include <algorithm>

namespace lumeno {

namespace {

// Dynamic property holding the dark flag a widget was last styled for; polish() writes it and
// styledFor() reads it.
constexpr char kStyledProperty[] = "lumenoStyledFor";

using theme::rgba;

// Has the widget already been given the console's look for this flag?
bool styledFor(QWidget *widget, bool dark)
{
    // An unset property gives an invalid QVariant whose toBool() is false, so without isValid() a
    // new widget on a light screen would pass as already styled.
    const QVariant done = widget->property(kStyledProperty);
    return done.isValid() && done.toBool() == dark;
}

// The colours a pull-down draws with: surface, text, border, selection.
struct PullDownColours {
    // The order matters: the values are filled in and unpacked by position, and as all four are
    // QColor a swap would compile unnoticed.
    QColor background, text, line, selected;
};

PullDownColours pullDownColours(bool dark)
{
    return {theme::palette(dark).menuBackground,
            theme::palette(dark).bodyText,
            theme::palette(dark).paneDivider,
            theme::palette(dark).selection};
}

}  // namespace

QString menuStyleSheet(bool dark, MenuText textFrom)
{
    const auto [background, text, line, selected] = pullDownColours(dark);
    // With FromPalette the sheet names no general text colour, so the palette decides it; the
    // checked and disabled rules below still set theirs.
    const QString colour = textFrom == MenuText::FromSheet ? QStringLiteral("color: %1; ").arg(text.name(QColor::HexArgb))
                                                           : QString();
    // The five-string arg() fills %1 to %5 in one pass, then each later arg() takes the lowest
    // number left: the radius %6, the primary colour %7. A new place must keep that order. Colours
    // written with HexArgb keep their alpha, while plain name() drops it. The disabled rule stands
    // after the checked one, so an entry that is both comes out grey.
    return QStringLiteral("QMenu { background: %1; %2border: 1px solid %3; border-radius: %6px; "
                          "padding: 4px; }"
                          "QMenu::item { padding: 6px 14px; background: transparent; }"
                          "QMenu::item:selected { background: %4; }"
                          // The chosen one of a choice stands out as chosen, not only by its small mark.
                          "QMenu::item:checked { background: %4; color: %7; }"
                          "QMenu::item:disabled { color: %5; }"
                          "QMenu::icon { padding: 0 6px; }"
                          "QMenu::separator { height: 1px; background: %3; margin: 3px 6px; }")
        .arg(background.name(), colour, line.name(), selected.name(QColor::HexArgb), theme::palette(dark).grey.name())
        .arg(theme::kInputRadius)
        .arg(theme::palette(dark).primary.name());
}

QString listPopupStyleSheet(bool dark)
{
    const auto [background, text, line, selected] = pullDownColours(dark);
    // The scroll bar's sheet is joined on after the arg() calls, with its own places already
    // filled, so the numbering of the two sheets cannot mix.
    return QStringLiteral("QListWidget { background: %1; color: %2; border: 1px solid %3; border-radius: %5px; "
                          "padding: 4px; outline: none; }"
                          "QListWidget::item { padding: 6px 14px; background: transparent; color: %2; }"
                          "QListWidget::item:hover, QListWidget::item:selected { background: %4; color: %2; }")
               .arg(background.name(), text.name(QColor::HexArgb), line.name(), selected.name(QColor::HexArgb))
               .arg(theme::kInputRadius)
           + scrollBarStyleSheet(dark);
}

QString scrollBarStyleSheet(bool dark)
{
    const QColor handle = theme::palette(dark).mutedText;
    const QColor hover = theme::palette(dark).bodyText;
    const int w = theme::kEmojiScrollWidth;
    // The sizes follow from the bar's width: at 8 px the 1 px margins leave a handle 6 px across,
    // so its radius is 8 / 2 - 1 = 3 for round ends, and its least length is 24, which keeps it
    // easy to grab in a long list.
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

namespace {

// A band across a menu that paints itself, whatever the menu's style sheet says.
class MenuDivider : public QWidget {
public:
    MenuDivider(int thickness, QColor colour, QMenu *menu) : QWidget(menu), m_colour(colour), m_menu(menu)
    {
        // A height of 1 gives the thin name, 2 or more the thick one.
        setObjectName(thickness > 1 ? QStringLiteral("thickDivider") : QStringLiteral("thinDivider"));
        setFixedHeight(thickness);
    }
    // Without a size of its own the menu would leave the band out; a menu of
    // a set width gives it that width inside its frame.
    QSize sizeHint() const override
    {
        // Read from the menu at each call, so a width set after the band was added still counts. A
        // minimum width of 240 with a frame of 5 gives 230; a menu with no minimum width would
        // give a negative number, which is raised to 1.
        return QSize(std::max(1, m_menu->minimumWidth() - 2 * theme::kMenuFrame), height());
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_colour); }

private:
    QColor m_colour;
    // Not owned. The menu owns the action that holds this band.
    QMenu *m_menu;
};

}  // namespace

// The action is a child of the menu but is not yet in its list of entries: the caller has to add
// or insert it where the band belongs.
QWidgetAction *menuDivider(QMenu *menu, int thickness, bool dark)
{
    auto *action = new QWidgetAction(menu);
    action->setDefaultWidget(new MenuDivider(thickness, theme::palette(dark).menuDivider, menu));
    // Disabled, so that a click on the band triggers nothing.
    action->setEnabled(false);
    return action;
}

int ConsoleStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    // The handle is drawn as a circle, so its length along the track and the thickness across it
    // share one size.
    if (metric == PM_SliderLength || metric == PM_SliderControlThickness)
        return theme::kSliderHandleSize;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int ConsoleStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                            QStyleHintReturn *returnData) const
{
    // The hint's result is a Unicode code point.
    if (hint == SH_LineEdit_PasswordCharacter)
        return 0x2022;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

namespace {

bool darkWidget(const QWidget *widget)
{
    // A style can be asked to paint without a widget; the light colours are used then.
    return widget && theme::isDark(widget);
}

// A chevron pointing up or down, centred in `box`.
void drawChevron(QPainter *painter, const QRectF &box, bool up, const QColor &colour)
{
    // For an arrow size of 8, half is 4 and dy is 2 in size, so the chevron is 8 wide and 4 high.
    // Pointing up, dy is -2: the arms start 2 below the centre and meet 2 above it, as y grows
    // downwards. The pen and brush stay changed, so the caller must save and restore the painter.
    const qreal half = theme::kSpinArrowSize / 2.0;
    const QPointF c = box.center();
    const qreal dy = up ? -half / 2 : half / 2;
    QPainterPath path;
    path.moveTo(c.x() - half, c.y() - dy);
    path.lineTo(c.x(), c.y() + dy);
    path.lineTo(c.x() + half, c.y() - dy);
    painter->setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
}

// A slider's tick marks, one per tick interval, beside its track on the sides
// it asks for.
void drawSliderTicks(QPainter *painter, const QStyleOptionSlider *slider, const QRect &groove, const QRect &handle,
                     const QColor &colour)
{
    const bool horizontal = slider->orientation == Qt::Horizontal;
    const int length = horizontal ? handle.width() : handle.height();
    // The distance the handle's near edge can travel. With a groove of 200 and a handle of 20 it
    // is 180.
    const int room = (horizontal ? groove.width() : groove.height()) - length;
    // A slider with no tick interval gets its ticks a page step apart. The last resort of 1 is
    // needed because a step of 0 would keep the loop below from ending.
    int interval = slider->tickInterval > 0 ? slider->tickInterval : slider->pageStep;
    if (interval <= 0)
        interval = 1;
    const int tick = theme::kSliderTickLength;
    const QRect box = slider->rect;
    const int centre = horizontal ? handle.center().y() : handle.center().x();
    // Ticks begin one pixel beyond the handle's edge, so the handle never covers them as it
    // passes.
    const int reach = (horizontal ? handle.height() : handle.width()) / 2 + 1;
    painter->setPen(QPen(colour, 1));
    // Counted in 64 bits, since adding the interval to a value near the top of int's range would
    // overflow. A range of 0 to 100 with an interval of 30 gives ticks at 0, 30, 60 and 90, and
    // none at 100.
    for (qint64 v = slider->minimum; v <= slider->maximum; v += interval) {
        // Half the handle's length turns the place of its near edge into that of its centre: value
        // 50 of 0 to 100 with 180 of room gives 90, plus 10 for a 20 px handle, so the tick is at
        // 100 from the groove's start.
        const int at = QStyle::sliderPositionFromValue(slider->minimum, slider->maximum, int(v), room, slider->upsideDown)
                       + length / 2 + (horizontal ? groove.left() : groove.top());
        // Side -1 is above the track, or left of a vertical one, and 1 is below or right; Qt gives
        // both orientations the same flag values.
        for (const int side : {-1, 1}) {
            if (!(slider->tickPosition & (side < 0 ? QSlider::TicksAbove : QSlider::TicksBelow)))
                continue;
            const int from = centre + side * reach;
            // A tick is cut short at the slider's own rectangle when the widget is too small for
            // its full length.
            const int to = std::clamp(from + side * tick, horizontal ? box.top() : box.left(),
                                      horizontal ? box.bottom() : box.right());
            // The added half puts a one-pixel line on the middle of a pixel; on the edge between
            // two, antialiasing would blur it over both.
            if (horizontal)
                painter->drawLine(QPointF(at + 0.5, from), QPointF(at + 0.5, to));
            else
                painter->drawLine(QPointF(from, at + 0.5), QPointF(to, at + 0.5));
        }
    }
}

}  // namespace

void ConsoleStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                      const QWidget *widget) const
{
    if (control == CC_Slider) {
        const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
        // The cast gives null when the option is of another type, and the base style draws it
        // instead.
        if (!slider) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const bool dark = darkWidget(widget);
        const bool enabled = slider->state & State_Enabled;
        const QColor primary = enabled ? theme::palette(dark).primary : theme::palette(dark).grey;
        const QRect groove = subControlRect(CC_Slider, slider, SC_SliderGroove, widget);
        const QRect handle = subControlRect(CC_Slider, slider, SC_SliderHandle, widget);
        // Every way out from here on must pass the matching restore(), or the pen, brush and
        // antialiasing leak into what is painted next.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const bool horizontal = slider->orientation == Qt::Horizontal;
        if (slider->subControls & SC_SliderTickmarks)
            drawSliderTicks(painter, slider, groove, handle, theme::palette(dark).grey);
        const qreal t = theme::kSliderTrackHeight;
        // The track runs between the handle's two end places, so that at
        // either end the handle covers it whole and no fill shows past it.
        const qreal inset = (horizontal ? handle.width() : handle.height()) / 2.0 - t / 2;
        // With a groove 200 wide, a handle of 20 and a track 4 high, the inset is 8 and the track
        // runs from 8 to 192. QRect::center() gives a whole pixel, and the added half moves to the
        // middle of it.
        QRectF track = horizontal ? QRectF(groove.left() + inset, handle.center().y() - t / 2 + 0.5,
                                           groove.width() - 2 * inset, t)
                                  : QRectF(handle.center().x() - t / 2 + 0.5, groove.top() + inset, t,
                                           groove.height() - 2 * inset);
        painter->setPen(Qt::NoPen);
        painter->setBrush(theme::palette(dark).sliderTrack);
        painter->drawRoundedRect(track, t / 2, t / 2);
        // The part from the minimum to the handle is filled; the minimum is
        // at the right in a right-to-left row unless the slider says otherwise.
        QRectF done = track;
        // Taken through QRectF to keep the fraction: a 20 px handle at 0 has its centre at 10,
        // where QRect::center() would say 9.
        const QPointF mid = QRectF(handle).center();
        if (horizontal) {
            // With upsideDown set, a horizontal slider has its minimum at the right, so the fill's
            // left edge moves to the handle; otherwise its right edge does.
            if (slider->upsideDown)
                done.setLeft(mid.x());
            else
                done.setRight(mid.x());
        } else if (slider->upsideDown) {
            done.setBottom(mid.y());
        } else {
            done.setTop(mid.y());
        }
        painter->setBrush(primary);
        painter->drawRoundedRect(done, t / 2, t / 2);
        // The ring's 2 px pen lies half outside the circle, so a knob of 18 fills a 20 px handle
        // exactly.
        const qreal d = std::min(handle.width(), handle.height()) - 2;
        const QRectF knob(mid.x() - d / 2, mid.y() - d / 2, d, d);
        painter->setPen(QPen(rgba(theme::kSliderHandleRing), 2));
        painter->setBrush(primary);
        painter->drawEllipse(knob);
        painter->restore();
        return;
    }
    if (control == CC_SpinBox) {
        const auto *spin = qstyleoption_cast<const QStyleOptionSpinBox *>(option);
        if (!spin) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const bool dark = darkWidget(widget);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Only the frame, its background and the arrows are painted here; the value is drawn by
        // the spin box's own line edit.
        if (spin->frame) {
            const bool focused = spin->state & State_HasFocus;
            painter->setPen(QPen((focused ? theme::palette(dark).primary : theme::palette(dark).fieldBorder),
                                 1));
            // The fill comes from the option's palette, not the theme, so a field given its own
            // base colour keeps it.
            painter->setBrush(spin->palette.base());
            painter->drawRoundedRect(QRectF(spin->rect).adjusted(0.5, 0.5, -0.5, -0.5), theme::kInputRadius,
                                     theme::kInputRadius);
        }
        if (spin->buttonSymbols != QAbstractSpinBox::NoButtons) {
            const QColor on = spin->palette.color(QPalette::Active, QPalette::Text);
            const QColor off = theme::palette(dark).grey;
            const bool enabled = spin->state & State_Enabled;
            const QRect up = subControlRect(CC_SpinBox, spin, SC_SpinBoxUp, widget);
            const QRect down = subControlRect(CC_SpinBox, spin, SC_SpinBoxDown, widget);
            // An arrow turns grey when the whole box is disabled or when that one step is barred:
            // at the maximum, without wrapping, only the upper one does.
            drawChevron(painter, up, true, enabled && (spin->stepEnabled & QAbstractSpinBox::StepUpEnabled) ? on : off);
            drawChevron(painter, down, false,
                        enabled && (spin->stepEnabled & QAbstractSpinBox::StepDownEnabled) ? on : off);
        }
        painter->restore();
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

// The proxy takes ownership of the Fusion style it wraps.
ConsoleStyle::ConsoleStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void ConsoleStyle::install()
{
    if (qobject_cast<ConsoleStyle *>(QApplication::style()))
        return;
    // QApplication takes ownership of the new style.
    QApplication::setStyle(new ConsoleStyle);
}

QPalette ConsoleStyle::darkPalette(const QPalette &base)
{
    // Starting from a copy keeps the base's brushes for roles not set below.
    QPalette pal = base;
    const theme::Palette &colours = theme::palette(true);
    const QColor screen = colours.screenBackground;
    const QColor bar = colours.barBackground;
    const QColor text = colours.bodyText;
    const QColor line = colours.paneDivider;
    const QColor muted = colours.grey;
    // setColor() without a group sets the active, inactive and disabled groups together; the text
    // roles further down are set by group because disabled text is grey.
    pal.setColor(QPalette::Window, screen);
    pal.setColor(QPalette::Base, screen);
    pal.setColor(QPalette::AlternateBase, bar);
    pal.setColor(QPalette::Button, bar);
    // lighter(130) makes the line colour 30% brighter.
    pal.setColor(QPalette::Light, line.lighter(130));
    pal.setColor(QPalette::Midlight, line);
    pal.setColor(QPalette::Mid, line);
    pal.setColor(QPalette::Dark, colours.stripBorder);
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
    pal.setColor(QPalette::PlaceholderText, colours.placeholder);
    pal.setColor(QPalette::Highlight, colours.primary);
    pal.setColor(QPalette::HighlightedText, colours.primaryContrasting);
    pal.setColor(QPalette::Link, colours.link);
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
        // NoRole lies within the enum's range, so the loop meets it, but it is not a colour to
        // draw with.
        const auto role = QPalette::ColorRole(r);
        if (role == QPalette::NoRole)
            continue;
        // isBrushSet() tells a brush that was set from one that is only a default, for each group
        // apart: a label with its own red WindowText keeps it and still gets the dark Base. Roles
        // filled in here count as set afterwards, so a second call changes nothing.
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
    // A menu that brings its own sheet keeps it and goes on to the steps below.
    if (auto *menu = qobject_cast<QMenu *>(widget); menu && menu->styleSheet().isEmpty()) {
        // Stored before setStyleSheet(), because setting a sheet can polish the widget again, and
        // that inner call must stop at styledFor().
        widget->setProperty(kStyledProperty, dark);
        menu->setStyleSheet(menuStyleSheet(dark));
        // The same radius as the sheet's border-radius; the two have to change together, or the
        // popup's shape and its border part at the corners.
        shapeRoundedPopup(menu, theme::kInputRadius);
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
    // Widgets that needed nothing are marked too, so the next polish for the same flag ends early.
    widget->setProperty(kStyledProperty, dark);
}

}  // namespace lumeno
