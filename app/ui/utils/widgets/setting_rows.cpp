/*
 * Draws the settings rows and their switch and turns mouse releases into callbacks. Both kinds of
 * row paint the value and chevron at their end through paintRowEnd and keep that same width,
 * moreCueWidth plus rowEndGap, free of the title. The switch is a child widget that handles its
 * own releases and reports the wanted value through a signal. Nothing here changes a shown value;
 * that takes a newly built row.
 */
#include "ui/utils/widgets/setting_rows.h"

#include "ui/utils/widgets/picture_cues.h"
#include "ui/utils/widgets/theme.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace lumeno {

namespace {

QFont titleFont()
{
    return theme::font(theme::kNavTitleSize - 1, theme::kNavTitleWeight);
}

QColor titleColour(bool dark)
{
    return theme::palette(dark).titleText;
}

// Between the title and the value at the row's end.
int rowEndGap()
{
    // Multiplied before dividing: a spacing of 5 gives 7, while 3 / 2 taken first would be 1 and
    // leave 5.
    return theme::kSettingRowSpacing * 3 / 2;
}

// The end side of a row: the value, then the chevron, and the gap before the
// title. Answers the width they take.
int paintRowEnd(QPainter &p, const QRect &r, const QString &value, bool dark, bool rtl)
{
    return paintMoreCue(p, r, value, dark, rtl) + rowEndGap();
}

// Qt sends the release to the widget that was pressed even when the pointer has left it, so the
// bounds check lets a press be called off by dragging away.
bool isTap(const QWidget *row, QMouseEvent *event)
{
    return event->button() == Qt::LeftButton && row->rect().contains(event->position().toPoint());
}

}  // namespace

CategoryButton::CategoryButton(const QString &title, const QString &value, std::function<void()> onTap, bool dark,
                               QWidget *parent)
    : QWidget(parent), m_title(title), m_value(value), m_onTap(std::move(onTap)), m_dark(dark)
{
    setObjectName(QStringLiteral("CategoryButton"));
    setFixedHeight(theme::kSettingRowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
}

QSize CategoryButton::sizeHint() const
{
    return {200, theme::kSettingRowHeight};
}

QSize CategoryButton::minimumSizeHint() const
{
    // The value and the chevron always fit; the title gives way.
    return {moreCueWidth(m_value), theme::kSettingRowHeight};
}

QString CategoryButton::shownTitle() const
{
    // Has to match the width paintRowEnd returns, or the shortened title would not fit the box
    // paintEvent draws it in. A row narrower than its end, say 90 against 100, gives a width of 0,
    // not -10.
    const int end = moreCueWidth(m_value) + rowEndGap();
    return QFontMetrics(titleFont()).elidedText(m_title, Qt::ElideRight, qMax(0, width() - end));
}

void CategoryButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRect r = rect();
    // This call also paints the row's end. With 300 across and an end of 100 the title gets 200,
    // at the left or, right to left, on the other side.
    const int titleWidth = qMax(0, r.width() - paintRowEnd(p, r, m_value, m_dark, rtl));
    const QRect titleBox(rtl ? r.right() - titleWidth : r.left(), r.top(), titleWidth, r.height());
    p.setPen(titleColour(m_dark));
    p.setFont(titleFont());
    // AlignAbsolute stops Qt from swapping left and right for right-to-left text; the side has
    // already been chosen here.
    p.drawText(titleBox, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft), shownTitle());
}

void CategoryButton::mouseReleaseEvent(QMouseEvent *event)
{
    // An empty std::function throws when called, so a row without an action has to be caught here.
    if (isTap(this, event) && m_onTap)
        m_onTap();
}

SwitchCategoryButton::SwitchCategoryButton(const QString &title, const QString &value, std::function<void()> onTap,
                                           bool dark, bool switchValue, std::function<void(bool)> onSwitch,
                                           QWidget *parent)
    : QWidget(parent), m_onTap(std::move(onTap)), m_value(value), m_dark(dark)
{
    setObjectName(QStringLiteral("SwitchCategoryButton"));
    setFixedHeight(theme::kSettingRowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);

    auto *row = new QHBoxLayout(this);
    // Needs the layout made just above and m_value, which the initialiser list has set.
    keepRowEndFree();
    row->setSpacing(theme::kSettingSwitchGap);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("switchRowTitle"));
    m_title->setWordWrap(true);
    m_title->setFont(titleFont());
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, titleColour(dark));
    m_title->setPalette(pal);
    // Presses on the title pass through to the row, so tapping the text counts as tapping the row.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_title);
    m_switch = new ToggleSwitch(switchValue, this);
    m_switch->setFixedSize(theme::kSettingSwitchBoxWidth, theme::kSettingSwitchBoxHeight);
    connect(m_switch, &ToggleSwitch::flipped, this, [f = std::move(onSwitch)](bool wanted) {
        if (f)
            f(wanted);
    });
    row->addWidget(m_switch);
    // Takes the spare width, keeping the switch close to the title instead of spread towards the
    // value.
    row->addStretch(1);
}

// The value and chevron are painted at the row's end; the title and switch
// keep out of that side, whichever it is.
void SwitchCategoryButton::keepRowEndFree()
{
    const int end = moreCueWidth(m_value) + rowEndGap();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // A box layout mirrors the order of its items by itself, but its margins stay left and right
    // as given. An end of 100 is thus the right margin left to right and the left margin right to
    // left.
    layout()->setContentsMargins(rtl ? end : 0, 0, rtl ? 0 : end, 0);
}

void SwitchCategoryButton::changeEvent(QEvent *event)
{
    // The margins depend on the direction and would otherwise stay on the old side; layout() is
    // null until the constructor has made one.
    if (event->type() == QEvent::LayoutDirectionChange && layout())
        keepRowEndFree();
    QWidget::changeEvent(event);
}

QSize SwitchCategoryButton::sizeHint() const
{
    return {200, theme::kSettingRowHeight};
}

void SwitchCategoryButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintRowEnd(p, rect(), m_value, m_dark, layoutDirection() == Qt::RightToLeft);
}

void SwitchCategoryButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (isTap(this, event) && m_onTap)
        m_onTap();
}

ToggleSwitch::ToggleSwitch(bool value, QWidget *parent) : QWidget(parent), m_value(value)
{
    setObjectName(QStringLiteral("ToggleSwitch"));
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("switch"));
}

QSize ToggleSwitch::sizeHint() const
{
    return {theme::kSettingSwitchBoxWidth, theme::kSettingSwitchBoxHeight};
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = theme::kSettingSwitchNaturalWidth * theme::kSettingSwitchScale;
    const double h = theme::kSettingSwitchNaturalHeight * theme::kSettingSwitchScale;
    const QRectF track((width() - w) / 2, (height() - h) / 2, w, h);
    const bool dark = theme::isDark(this);
    p.setPen(Qt::NoPen);
    p.setBrush(m_value ? theme::palette(dark).primary : theme::palette(dark).switchOff);
    p.drawRoundedRect(track, h / 2, h / 2);
    // Leaves 2 pixels around the knob: a track 40 by 24 gets a knob of 20, starting 2 from the
    // left edge or, at the right, at 40 - 2 - 20 = 18.
    const double knob = h - 4;
    // "On" puts the knob at the end side.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // On is right and off is left; right to left swaps both, which is what the inequality gives.
    const bool right = m_value != rtl;
    const double x = right ? track.right() - 2 - knob : track.left() + 2;
    p.setPen(QPen(QColor::fromRgba(theme::kSwitchKnobEdge), 1));
    p.setBrush(QColor::fromRgba(theme::kSwitchKnob));
    // The outline is 1 wide and centred on the ellipse's edge, half of it outside. Moving in by
    // 0.5 and drawing 19 for a knob of 20 makes the outer size exactly 20.
    p.drawEllipse(QRectF(x + 0.5, track.top() + 2.5, knob - 1, knob - 1));
}

void ToggleSwitch::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();  // a flip is not a tap of the row
    // m_value stays as it is, so two taps on an off switch before the row is rebuilt both ask for
    // on.
    if (isTap(this, event))
        Q_EMIT flipped(!m_value);
}

}  // namespace lumeno
