/*
 * Draws a vertical picker whose position is the scroll bar's value: entry i lies in the middle
 * band when the value is i times the row height. Keys and clicks set that value, wheel turns and
 * drags scroll it, and scrollContentsBy() answers a change by letting follow() derive the entry
 * and emit selectedChanged(), then asking for a repaint. The alert hosts such a wheel and passes
 * its signal on as chosen(), so a listener learns of a choice before "OK" is pressed.
 */
#include "ui/departments/emoji_wheel.h"

#include "ui/utils/core/emoji_text.h"
#include "ui/departments/departements_bloc.h"

#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/input_rows.h"
#include "ui/utils/widgets/scroll_behavior.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QScroller>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace lumeno {

EmojiWheel::EmojiWheel(QStringList entries, int selected, bool dark, QWidget *parent)
    : QAbstractScrollArea(parent), m_entries(std::move(entries)), m_dark(dark)
{
    setObjectName(QStringLiteral("emojiWheel"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QAbstractScrollArea { background: transparent; }"));
    MyCustomScrollBehavior::apply(this);
    QScroller::scroller(viewport())->setSnapPositionsY(0, theme::kEmojiWheelRowHeight);
    // A scroll bar clamps values to its range, so the range has to be set before the start entry
    // is selected.
    updateRange();
    setSelected(selected);
}

// The range ends at the last entry's offset, not at content height less viewport height, so that
// the end entries can reach the band too. Five entries with rows of 40 give 0 to 160; one entry or
// none gives 0 to 0.
void EmojiWheel::updateRange()
{
    const int rows = int(m_entries.size());
    verticalScrollBar()->setRange(0, qMax(0, rows - 1) * theme::kEmojiWheelRowHeight);
    verticalScrollBar()->setSingleStep(theme::kEmojiWheelRowHeight);
    verticalScrollBar()->setPageStep(theme::kEmojiWheelRowHeight);
}

// Clamps the index, so a step past either end stays on the end entry. A changed value already
// reaches follow() through scrollContentsBy(); the direct call covers an unchanged one, and does
// nothing if the entry is the same.
void EmojiWheel::setSelected(int index)
{
    if (m_entries.isEmpty())
        return;
    index = qBound(0, index, int(m_entries.size()) - 1);
    verticalScrollBar()->setValue(index * theme::kEmojiWheelRowHeight);
    follow();
}

// Rounds to the nearest entry: with rows of 40, value 90 is 2.25 and gives entry 2, value 100 is
// 2.5 and gives 3. Comparing with m_selected keeps the signal to real changes of entry while the
// wheel moves by pixels.
void EmojiWheel::follow()
{
    if (m_entries.isEmpty())
        return;
    const int index = qBound(0, int(std::lround(double(verticalScrollBar()->value()) / theme::kEmojiWheelRowHeight)),
                             int(m_entries.size()) - 1);
    if (index == m_selected)
        return;
    m_selected = index;
    Q_EMIT selectedChanged(index);
}

// One timer serves a burst of wheel steps: further calls are dropped until it fires. With this as
// its context object, it does not fire once the wheel is destroyed.
void EmojiWheel::settleSoon()
{
    if (m_settleQueued)
        return;
    m_settleQueued = true;
    // Once the wheel stops turning it rests on the entry in the band.
    QTimer::singleShot(theme::kEmojiWheelSettleMs, this, [this] {
        m_settleQueued = false;
        // A scroller still dragging or gliding comes to rest by its own snap positions, so the
        // value is left to it.
        if (QScroller::scroller(viewport())->state() == QScroller::Inactive)
            verticalScrollBar()->setValue(m_selected * theme::kEmojiWheelRowHeight);
    });
}

// Finds the entry drawn at a viewport y, or -1. With rows of 40, a viewport 200 high and value 80,
// y = 60 gives 60 - 100 + 80 + 20 = 60, which is entry 1; the middle, y = 100, gives entry 2.
int EmojiWheel::entryAt(int y) const
{
    const int offset = y - viewport()->height() / 2 + verticalScrollBar()->value() + theme::kEmojiWheelRowHeight / 2;
    // Checked before the division, which rounds toward zero and would turn -20 into entry 0.
    if (offset < 0)
        return -1;
    const int index = offset / theme::kEmojiWheelRowHeight;
    return index < m_entries.size() ? index : -1;
}

void EmojiWheel::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateRange();
}

void EmojiWheel::scrollContentsBy(int, int)
{
    follow();
    viewport()->update();
}

void EmojiWheel::wheelEvent(QWheelEvent *event)
{
    QAbstractScrollArea::wheelEvent(event);
    settleSoon();
}

void EmojiWheel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        setSelected(m_selected + (event->key() == Qt::Key_Down ? 1 : -1));
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void EmojiWheel::mousePressEvent(QMouseEvent *event)
{
    m_pressedAt = event->position().toPoint();
    QAbstractScrollArea::mousePressEvent(event);
}

void EmojiWheel::mouseReleaseEvent(QMouseEvent *event)
{
    QAbstractScrollArea::mouseReleaseEvent(event);
    // A click, not the end of a drag: the entry clicked turns into the band.
    if ((event->position().toPoint() - m_pressedAt).manhattanLength() >= QApplication::startDragDistance())
        return;
    const int index = entryAt(event->position().toPoint().y());
    if (index >= 0)
        setSelected(index);
}

void EmojiWheel::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const int h = theme::kEmojiWheelRowHeight;
    const int middle = viewport()->height() / 2;
    const QRect band(0, middle - h / 2, viewport()->width(), h);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::palette(m_dark).card);
    p.drawRoundedRect(band.adjusted(theme::kEmojiWheelBandInset, 0, -theme::kEmojiWheelBandInset, 0),
                      theme::kNoticeRadius, theme::kNoticeRadius);
    const int value = verticalScrollBar()->value();
    for (int i = 0; i < m_entries.size(); ++i) {
        const int centre = middle + i * h - value;
        if (centre < -h || centre > viewport()->height() + h)
            continue;
        // Entries further from the band are smaller and fainter, as on a wheel.
        const double away = qMin(1.0, std::abs(centre - middle) / double(middle + h / 2));
        // With a viewport 200 high and rows of 40, the band's neighbour has away = 40 / 120, about
        // 0.33: 88 % of the full size and 78 % opacity. At away = 1 they end at 65 % and 35 %.
        p.setFont(theme::emojiFont(int(theme::kEmojiWheelGlyphSize * (1.0 - 0.35 * away))));
        p.setOpacity(1.0 - 0.65 * away);
        p.setPen(theme::palette(m_dark).bodyText);
        p.drawText(QRect(0, centre - h / 2, viewport()->width(), h), Qt::AlignCenter, emojiShown(m_entries[i]));
    }
}

ChangeEmojiAlert::ChangeEmojiAlert(QWidget *context, bool dark, int selected)
    : CentredPanel(context, dark, PanelSize{theme::kEmojiAlertWidth, 0, theme::kEmojiAlertHeight, 0})
{
    setObjectName(QStringLiteral("changeEmojiAlert"));
    const auto &l10n = AppLocalizations::of(context);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(theme::kDialogPadding, theme::kDialogPadding, theme::kDialogPadding, theme::kDialogPadding);
    auto *title = new QLabel(pickText(l10n, "تغییر ایموجی", "Change Emoji"), this);
    title->setObjectName(QStringLiteral("changeEmojiTitle"));
    title->setFont(theme::navTitleFont());
    title->setAlignment(Qt::AlignCenter);
    setTextColour(title, theme::palette(dark).bodyText);
    layout->addWidget(title);
    m_wheel = new EmojiWheel(departementEmojis(), selected, dark, this);
    m_wheel->setFixedHeight(theme::kEmojiWheelHeight);
    // Connected after the wheel is built, so the start selection made in its constructor is not
    // reported as chosen().
    connect(m_wheel, &EmojiWheel::selectedChanged, this, &ChangeEmojiAlert::chosen);
    layout->addWidget(m_wheel);
    auto *ok = new FilledButton(pickText(l10n, "تائید", "OK"), this);
    ok->setObjectName(QStringLiteral("changeEmojiOk"));
    ok->setFixedSize(theme::kPrimaryButtonWidth, theme::kPrimaryButtonHeight);
    connect(ok, &FilledButton::activated, this, &QDialog::accept);
    m_ok = ok;
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    m_wheel->setFocus();
}

void ChangeEmojiAlert::mousePressEvent(QMouseEvent *)
{
    // A press beside the alert does not close it: only "OK" does.
}

}  // namespace lumeno
