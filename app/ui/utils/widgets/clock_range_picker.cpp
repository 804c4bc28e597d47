/*
 * Lets the user choose a range of the day by dragging two handles round a 24-hour ring. The dial
 * holds the two times and turns them into points and back; a drag changes one of them and signals
 * it, and the popup copies the new time into its label. OK reads both times from the dial and
 * finishes the panel with them, and the awaiting coroutine turns that answer into a pair. The
 * range runs clockwise from start to end, so an end earlier than the start means it crosses
 * midnight.
 */
#include "ui/utils/widgets/clock_range_picker.h"

#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace lumeno {

namespace {

constexpr int kMinutesPerDay = 24 * 60;

// Seconds are dropped, so the dial works in whole minutes from 0 to 1439.
int minutesOf(QTime time)
{
    return time.hour() * 60 + time.minute();
}

// One turn is a whole day, not twelve hours: 06:00 is 360 of 1440 minutes, a quarter turn, and so
// sits at the right of the face.
double angleOf(QTime time)
{
    return 2 * std::numbers::pi * minutesOf(time) / kMinutesPerDay;
}

QString timeText(QTime time)
{
    return time.toString(QStringLiteral("HH:mm"));  // Western digits in every locale
}

}  // namespace

ClockRangeDial::ClockRangeDial(QTime start, QTime end, bool dark, QWidget *parent)
    : QWidget(parent), m_start(start), m_end(end), m_dark(dark)
{
    setObjectName(QStringLiteral("clockRangeDial"));
    setLayoutDirection(Qt::LeftToRight);  // a clock face is never mirrored
    setMinimumSize(200, 200);
    setCursor(Qt::PointingHandCursor);
}

QPointF ClockRangeDial::centre() const
{
    return QRectF(rect()).center();
}

// The ring's stroke is centred on this radius. Taking off a whole ring width leaves half of one
// free between the stroke and the nearer edges of the widget.
double ClockRangeDial::radius() const
{
    return std::min(width(), height()) / 2.0 - theme::kClockRingWidth;
}

QPointF ClockRangeDial::pointFor(QTime time) const
{
    const double a = angleOf(time);  // 0:00 at the top, clockwise
    return centre() + QPointF(std::sin(a), -std::cos(a)) * radius();
}

// The inverse of pointFor(), rounded to the minute step. Only the direction from the centre
// counts, so the pointer may stray off the ring during a drag.
QTime ClockRangeDial::timeAt(const QPointF &point) const
{
    const QPointF d = point - centre();
    // The swapped arguments measure the angle clockwise from the top. atan2 gives the left half of
    // the face as negative angles, which the next step moves into the range from half a turn to a
    // full one.
    double a = std::atan2(d.x(), -d.y());
    if (a < 0)
        a += 2 * std::numbers::pi;
    const int step = theme::kClockMinuteStep;
    // Rounding can reach the end of the day, and the remainder brings that back to 0:00, since
    // QTime has no hour 24. With a step of 5, 23:58 is 1438 minutes, rounds to 288 steps or 1440,
    // and becomes 0.
    const int minutes = int(std::lround(a / (2 * std::numbers::pi) * kMinutesPerDay / step)) * step % kMinutesPerDay;
    return QTime(minutes / 60, minutes % 60);
}

// The order is the layering: the grey ring, the chosen arc over it, the ticks and numbers inside,
// and the handles last so that they cover the ends of the arc.
void ClockRangeDial::paintEvent(QPaintEvent *)
{
    const auto colours = theme::palette(m_dark);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = centre();
    const double r = radius();

    QPen ring(theme::palette(m_dark).clockRing, theme::kClockRingWidth);
    p.setPen(ring);
    p.drawEllipse(c, r, r);

    // The chosen range, clockwise from start to end.
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    const int from = minutesOf(m_start);
    // Adding a day before the remainder keeps a range over midnight positive: 22:00 to 06:00 is
    // 360 - 1320 + 1440 = 480 minutes, drawn as 120 degrees. Equal times give a span of 0. The
    // span is negated below because Qt counts angles counter-clockwise.
    int span = (minutesOf(m_end) - from + kMinutesPerDay) % kMinutesPerDay;
    QPen arc(colours.primary, theme::kClockRingWidth, Qt::SolidLine, Qt::FlatCap);
    p.setPen(arc);
    // Qt angles: 1/16 degree, counter-clockwise from three o'clock.
    p.drawArc(box, int((90.0 - from * 360.0 / kMinutesPerDay) * 16), int(-span * 360.0 / kMinutesPerDay * 16));

    p.setPen(colours.bodyText);
    p.setFont(theme::navActionFont());
    for (int hour = 0; hour < 24; ++hour) {
        const double a = 2 * std::numbers::pi * hour / 24;
        const QPointF dir(std::sin(a), -std::cos(a));
        // Ticks point inwards from the ring's inner edge. Every third hour gets a longer one and a
        // number, centred in a 28 by 20 box 14 pixels further in.
        const double inner = r - theme::kClockRingWidth / 2.0 - (hour % 3 == 0 ? 10 : 5);
        p.drawLine(c + dir * (r - theme::kClockRingWidth / 2.0 - 2), c + dir * inner);
        if (hour % 3 == 0) {
            const QPointF at = c + dir * (inner - 14);
            p.drawText(QRectF(at.x() - 14, at.y() - 10, 28, 20), Qt::AlignCenter, QString::number(hour));
        }
    }

    // Each handle is a disc in the contrasting colour with a smaller primary one on top, which
    // leaves a rim 4 pixels wide.
    for (QTime t : {m_start, m_end}) {
        p.setPen(Qt::NoPen);
        p.setBrush(colours.primaryContrasting);
        p.drawEllipse(pointFor(t), theme::kClockHandleRadius, theme::kClockHandleRadius);
        p.setBrush(colours.primary);
        p.drawEllipse(pointFor(t), theme::kClockHandleRadius - 4, theme::kClockHandleRadius - 4);
    }
}

// Takes hold of the nearer handle if the press is within one and a half handle radii of its
// centre; a press elsewhere drags nothing. On a tie, as when both times are equal, the start
// handle is taken.
void ClockRangeDial::mousePressEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    const double toStart = QLineF(at, pointFor(m_start)).length();
    const double toEnd = QLineF(at, pointFor(m_end)).length();
    const double reach = theme::kClockHandleRadius * 1.5;
    if (std::min(toStart, toEnd) > reach) {
        m_dragging = Handle::None;
        return;
    }
    m_dragging = toStart <= toEnd ? Handle::Start : Handle::End;
    event->accept();
}

// The signal goes out only when the rounded time differs from the held one, so small movements
// within a step stay silent. Nothing stops one handle from passing the other; the arc then covers
// the rest of the day.
void ClockRangeDial::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging == Handle::None)
        return;
    const QTime t = timeAt(event->position());
    if (m_dragging == Handle::Start && t != m_start) {
        m_start = t;
        Q_EMIT startChanged(t);
    } else if (m_dragging == Handle::End && t != m_end) {
        m_end = t;
        Q_EMIT endChanged(t);
    }
    update();
}

// The last position is applied as a move before the handle is let go; once the handle is None, the
// move handler would ignore it.
void ClockRangeDial::mouseReleaseEvent(QMouseEvent *event)
{
    mouseMoveEvent(event);
    m_dragging = Handle::None;
}

// The size rule takes the window's full width and asks sizeHint() for the height. That hint
// depends on the layout built in this body, so the rule gives the right height only after the
// constructor has run.
ClockRangePopup::ClockRangePopup(QWidget *context, const AppLocalizations &l10n, QTime start, QTime end)
    : CentredPanel(
          context, theme::isDark(context),
          [this](const QSize &window) { return QSize(window.width(), sizeHint().height()); }, PanelFrame::Shaded)
{
    setObjectName(QStringLiteral("clockRangePicker"));
    const bool dark = isDarkPanel();
    const auto colours = theme::palette(dark);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *box = new QWidget(this);
    box->setFixedHeight(theme::kClockPickerHeight);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->setSpacing(0);

    auto *band = new QWidget(box);
    band->setAutoFillBackground(true);
    QPalette bandPal = band->palette();
    bandPal.setColor(QPalette::Window, colours.primary);
    band->setPalette(bandPal);
    auto *bandLayout = new QHBoxLayout(band);
    auto whiteLabel = [&](const QString &text) {
        auto *label = new QLabel(text, band);
        label->setFont(theme::navActionFont());
        label->setAlignment(Qt::AlignCenter);
        QPalette lp = label->palette();
        lp.setColor(QPalette::WindowText, colours.primaryContrasting);
        label->setPalette(lp);
        return label;
    };
    auto addColumn = [&](const QString &caption, QTime time, const char *name) {
        auto *col = new QVBoxLayout;
        col->addWidget(whiteLabel(caption));
        QLabel *value = whiteLabel(timeText(time));
        value->setObjectName(QLatin1String(name));
        col->addWidget(value);
        bandLayout->addLayout(col);
        return value;
    };
    m_startText = addColumn(pickText(l10n, "از", "From"), start, "startTime");
    m_endText = addColumn(pickText(l10n, "تا", "To"), end, "endTime");
    boxLayout->addWidget(band);

    m_dial = new ClockRangeDial(start, end, dark, box);
    // The stretch gives the dial all the height that the band leaves in the fixed-height box.
    boxLayout->addWidget(m_dial, 1);
    layout->addWidget(box);
    // The labels start with the same times as the dial, so they need telling only about changes.
    connect(m_dial, &ClockRangeDial::startChanged, this, [this](QTime t) { m_startText->setText(timeText(t)); });
    connect(m_dial, &ClockRangeDial::endChanged, this, [this](QTime t) { m_endText->setText(timeText(t)); });

    auto *ok = new QPushButton(pickText(l10n, "تائید", "OK"), this);
    ok->setObjectName(QStringLiteral("clockRangeOk"));
    ok->setFont(theme::font(theme::kNavActionSize, QFont::Bold));
    ok->setMinimumHeight(theme::kAlertActionHeight);
    ok->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }")
                          .arg(colours.primary.name(QColor::HexArgb)));
    ok->setDefault(true);
    // The answer is a list with the start first and the end second; clockRangePicker() reads it
    // back by those positions.
    connect(ok, &QPushButton::clicked, this,
            [this] { finish(QVariant::fromValue(QList<QTime>{m_dial->start(), m_dial->end()})); });
    layout->addWidget(ok);
}

// The popup deletes itself once closed, so the times travel in the answer and the panel isn't
// touched after the wait.
QCoro::Task<std::optional<TimeRange>> clockRangePicker(QWidget *context, const AppLocalizations &l10n, QTime start,
                                                       QTime end)
{
    const std::optional<QVariant> answer = co_await showPanel(new ClockRangePopup(context, l10n, start, end));
    if (!answer)
        co_return std::nullopt;
    const auto times = answer->value<QList<QTime>>();
    co_return TimeRange{times.value(0), times.value(1)};
}

}  // namespace lumeno
