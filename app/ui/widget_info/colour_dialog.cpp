/*
 * Draws a colour picker by hand, reads the mouse on it, and sets it with a hexadecimal field and
 * an OK button in a panel. Painting and hit testing use the same rectangles, so a press acts on
 * what is drawn there. The mouse goes through pick and choose to setColour and then the
 * colourChanged signal, while the hex field calls setColour and notifies the caller itself. The
 * hue is held beside the colour, because a grey or black can no longer tell it.
 */
#include "ui/widget_info/colour_dialog.h"

#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/colors.h"
#include "ui/utils/widgets/global_focus.h"
#include "ui/utils/widgets/input_rows.h"
#include "ui/utils/widgets/centred_panel.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace lumeno {

namespace {
constexpr int kGap = 8;
}

QList<QColor> quickColours()
{
    return {QColor::fromRgba(theme::kRedAccentColour),    QColor::fromRgba(theme::kBlueAccentColour),
            QColor::fromRgba(theme::kGreenAccentColour),  QColor::fromRgba(theme::kPurpleAccentColour),
            QColor::fromRgba(theme::kPinkAccentColour),   QColor::fromRgba(theme::kCyanColour)};
}

HsvPicker::HsvPicker(QColor start, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("hsvPicker"));
    // The height is the sum of the bands that areaRect, hueRect and quickRect place; change them
    // together.
    setFixedSize(theme::kColourPickerWidth,
                 theme::kColourAreaHeight + kGap + theme::kHueSliderHeight + kGap + theme::kQuickColourSize);
    setColour(start);
}

QRect HsvPicker::areaRect() const
{
    return QRect(0, 0, width(), theme::kColourAreaHeight);
}

QRect HsvPicker::hueRect() const
{
    return QRect(0, theme::kColourAreaHeight + kGap, width(), theme::kHueSliderHeight);
}

// QRect::bottom() is the last row inside the rectangle, so the 1 steps past it before the gap.
// Index 0 starts at the left edge, or at the right edge in a right-to-left layout.
QRect HsvPicker::quickRect(int index) const
{
    const int s = theme::kQuickColourSize;
    // From the reading start, as the page runs.
    const int x = index * (s + kGap);
    return QRect(isRightToLeft() ? width() - x - s : x, hueRect().bottom() + 1 + kGap, s, s);
}

// Sends no signal, so a caller can move the picker without being called back.
void HsvPicker::setColour(const QColor &colour)
{
    m_colour = colour.toRgb();
    m_colour.setAlpha(255);
    // hsvHue() is -1 for black, white and greys; the last real hue then stays, and with it the
    // slider's mark.
    if (m_colour.hsvHue() >= 0)
        m_hue = m_colour.hsvHue();
    update();
}

void HsvPicker::choose(const QColor &colour)
{
    setColour(colour);
    Q_EMIT colourChanged(m_colour);
}

QString HsvPicker::valuesText() const
{
    const QColor c = m_colour;
    // A grey's hue of -1 is shown as 0. Pure red reads HSV 0°, 100%, 100% and HSL 0°, 100%, 50%.
    const int hue = std::max(c.hsvHue(), 0);
    return QStringLiteral("RGB %1, %2, %3   HSV %4°, %5%, %6%   HSL %7°, %8%, %9%")
        .arg(c.red()).arg(c.green()).arg(c.blue())
        .arg(hue).arg(qRound(c.hsvSaturationF() * 100)).arg(qRound(c.valueF() * 100))
        .arg(std::max(c.hslHue(), 0)).arg(qRound(c.hslSaturationF() * 100)).arg(qRound(c.lightnessF() * 100));
}

void HsvPicker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect area = areaRect();
    // Square corners, as the dialog's look asks.
    QLinearGradient saturation(area.topLeft(), area.topRight());
    // White to the full hue runs across, then clear to black runs down over it: saturation grows
    // to the right and value falls downwards.
    saturation.setColorAt(0, Qt::white);
    saturation.setColorAt(1, QColor::fromHsv(m_hue, 255, 255));
    p.fillRect(area, saturation);
    QLinearGradient value(area.topLeft(), area.bottomLeft());
    value.setColorAt(0, QColor(0, 0, 0, 0));
    value.setColorAt(1, QColor(0, 0, 0, 255));
    p.fillRect(area, value);
    // The inverse of the arithmetic in pick: full saturation and value put the mark at the top
    // right.
    const QPointF mark(area.left() + m_colour.hsvSaturationF() * (area.width() - 1),
                       area.top() + (1 - m_colour.valueF()) * (area.height() - 1));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(mark, 6, 6);

    const QRect hue = hueRect();
    QLinearGradient hues(hue.topLeft(), hue.topRight());
    // Seven stops 60 degrees apart; the last, 360, wraps to 0, so the bar ends in the red it began
    // with.
    for (int i = 0; i <= 6; ++i)
        hues.setColorAt(i / 6.0, QColor::fromHsv((i * 60) % 360, 255, 255));
    p.fillRect(hue, hues);
    const qreal hx = hue.left() + m_hue / 359.0 * (hue.width() - 1);
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(QPointF(hx, hue.top()), QPointF(hx, hue.bottom()));

    const QList<QColor> quick = quickColours();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < quick.size(); ++i) {
        p.setBrush(quick[i]);
        p.drawEllipse(quickRect(i));
    }
}

// The press decides which part owns the drag. Later moves stay with that part even outside its
// rectangle, where the clamps hold them at its edge.
void HsvPicker::pick(const QPoint &at, bool press)
{
    if (press) {
        m_drag = areaRect().contains(at) ? Drag::Area : hueRect().contains(at) ? Drag::Hue : Drag::None;
        const QList<QColor> quick = quickColours();
        // A quick colour is taken by the press alone: m_drag stays None, so the moves after it do
        // nothing.
        for (int i = 0; m_drag == Drag::None && i < quick.size(); ++i)
            if (quickRect(i).contains(at))
                choose(quick[i]);
    }
    if (m_drag == Drag::Area) {
        const QRect area = areaRect();
        const double s = std::clamp(double(at.x() - area.left()) / (area.width() - 1), 0.0, 1.0);
        const double v = 1.0 - std::clamp(double(at.y() - area.top()) / (area.height() - 1), 0.0, 1.0);
        // setColour reads the hue back from RGB, where it can shift; restoring it keeps the slider
        // still while the square is dragged.
        const int hue = m_hue;
        choose(QColor::fromHsvF(hue / 359.0, s, v));
        m_hue = hue;
    } else if (m_drag == Drag::Hue) {
        const QRect hue = hueRect();
        // In a bar 201 wide, x = 100 gives 0.5 * 359 = 179.5, rounded to 180. At the right end 359
        // becomes 1.0, the same red as 0, and without `keep` the mark would jump to the left end.
        m_hue = int(std::lround(std::clamp(double(at.x() - hue.left()) / (hue.width() - 1), 0.0, 1.0) * 359));
        const int keep = m_hue;
        choose(QColor::fromHsvF(keep / 359.0, m_colour.hsvSaturationF(), m_colour.valueF()));
        m_hue = keep;
    }
}

void HsvPicker::mousePressEvent(QMouseEvent *event)
{
    pick(event->position().toPoint(), true);
}

void HsvPicker::mouseMoveEvent(QMouseEvent *event)
{
    pick(event->position().toPoint(), false);
}

ColourDialogBody::ColourDialogBody(QColor start, std::function<void(const QColor &)> changed, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("colourDialog"));
    const bool dark = theme::isDark(parent);
    auto *layout = new QVBoxLayout(this);
    const int pad = theme::kDialogPadding;
    layout->setContentsMargins(pad, pad, pad, pad);
    layout->setSpacing(kGap);
    m_picker = new HsvPicker(start, this);
    layout->addWidget(m_picker, 0, Qt::AlignHCenter);
    m_values = settingsLabel(m_picker->valuesText(), theme::font(theme::kBodySize - 2), settingsMutedColour(dark), this);
    m_values->setObjectName(QStringLiteral("colourValues"));
    m_values->setLayoutDirection(Qt::LeftToRight);
    layout->addWidget(m_values, 0, Qt::AlignHCenter);

    m_hex = new QLineEdit(this);
    m_hex->setObjectName(QStringLiteral("hexInput"));
    // A code reads left to right, though the field stands at the page's end.
    m_hex->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    m_hex->setFixedSize(theme::kHexInputWidth, theme::kInputRowHeight);
    styleFilledField(m_hex, dark);
    m_hex->setPlaceholderText(QStringLiteral("#FFFFFF"));
    setGlobalFocous(m_hex, QStringLiteral("WiInfoCodeHex"));
    layout->addWidget(m_hex, 0, Qt::AlignTrailing);

    auto *ok = filledButton(pickText("تائید", "OK"), this);
    ok->setObjectName(QStringLiteral("colourOk"));
    layout->addWidget(ok, 0, Qt::AlignHCenter);

    // The label's text comes from the picker, so the picker must hold the new colour before this
    // runs.
    auto apply = [this, changed](const QColor &colour) {
        m_values->setText(m_picker->valuesText());
        changed(colour);
    };
    connect(m_picker, &HsvPicker::colourChanged, this, apply);
    connect(m_hex, &QLineEdit::textEdited, this, [this, apply](const QString &text) {
        // Only hexadecimal digits count; anything else leaves the colour.
        static const QRegularExpression hex(QStringLiteral("^#?[0-9A-Fa-f]{1,16}$"));
        if (!hex.match(text).hasMatch())
            return;
        const QColor colour = hexToColor(text);
        // No signal follows setColour, so apply is called here, once for each accepted edit, even
        // of a half-typed code.
        m_picker->setColour(colour);
        apply(colour);
    });
    connect(ok, &QPushButton::clicked, this, &ColourDialogBody::done);
}

CentredPanel *openColourDialog(QWidget *context, QColor start, std::function<void(const QColor &)> changed,
                               bool dark)
{
    auto *holder = new QWidget;
    theme::markDark(holder, dark);
    // A window of its own: it runs as the page that opened it.
    if (context)
        holder->setLayoutDirection(context->layoutDirection());
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *body = new ColourDialogBody(start, std::move(changed), holder);
    layout->addWidget(body);
    auto *dialog = new CentredPanel(context, dark, [holder](const QSize &) { return holder->sizeHint(); },
                                    PanelFrame::Shaded);
    dialog->setBody(holder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Each change has already reached `changed`, so closing carries no result and does not bring
    // the starting colour back. The panel then deletes itself, and the returned pointer must not
    // be used after that.
    QObject::connect(body, &ColourDialogBody::done, dialog, &QDialog::reject);
    dialog->present();
    return dialog;
}

}  // namespace lumeno
