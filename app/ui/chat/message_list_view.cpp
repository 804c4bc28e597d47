/*
 * Shows the message list from the bottom up and turns wheel, keys and mouse into scrolling, row
 * presses, tooltips and selectable text. The position is a pair: the bottom edge of m_anchorRow
 * lies m_anchorOffset pixels below the baseline, and older rows stack upwards from there.
 * Painting, hit testing and row rectangles each walk up from that point with the same heights, so
 * they have to change together. Model signals adjust the stored row numbers and start a timer,
 * which repaints until no fade or visible pending message is left.
 */
#include "ui/chat/message_list_view.h"

#include "ui/chat/message_list_model.h"
#include "ui/utils/widgets/copyable_text.h"
#include "ui/utils/widgets/network_picture.h"
#include "ui/utils/widgets/theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QToolTip>
#include <QWheelEvent>

namespace lumeno {

MessageListView::MessageListView(MessageListModel *model, MessageBubbleDelegate *delegate, QWidget *parent)
    : QAbstractScrollArea(parent), m_model(model), m_delegate(delegate)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Without tracking, moves arrive only while a button is down, and the hover cursor and tooltip
    // would not work.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::ClickFocus);
    // About 60 repaints a second; tick stops the timer itself.
    m_animation.setInterval(16);
    connect(&m_animation, &QTimer::timeout, this, &MessageListView::tick);
    m_tooltip.setSingleShot(true);
    m_tooltip.setInterval(theme::kBubbleTooltipDelayMs);
    connect(&m_tooltip, &QTimer::timeout, this, &MessageListView::showTooltip);

    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { onRowsInserted(first, last); });
    connect(model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) { onRowsRemoved(first, last); });
    // Row numbers mean nothing after a reset, so the open text is closed and the view returns to
    // the newest row.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        closeText();
        m_anchorRow = 0;
        m_anchorOffset = 0;
        startAnimating();
        viewport()->update();
    });
    // A picture that came in may change its row's height; avatars only repaint.
    connect(&PictureCache::instance(), &PictureCache::changed, this, [this] {
        m_model->forgetHeights();
        normalize();
        viewport()->update();
    });
    connect(model, &QAbstractItemModel::dataChanged, this, [this] {
        startAnimating();
        viewport()->update();
    });
}

int MessageListView::baseline() const
{
    // The newest row stands a margin above the bottom edge, whole.
    return viewport()->height() - theme::kChatListEndMargin;
}

int MessageListView::rowWidth() const
{
    return std::max(0, viewport()->width() - 2 * theme::kChatListInnerMargin);
}

// The space a row takes now, scaled by its fade: a natural height of 80 at presence 0.5 takes 40,
// and the rows above move accordingly.
int MessageListView::height(int row) const
{
    const int natural = m_delegate->naturalHeight(row, rowWidth());
    const double presence = m_model->presence(row);
    return presence >= 1.0 ? natural : int(natural * presence);
}

// Walks up from the anchor and stops once a row crosses the top edge, so rows further up are not
// measured. An empty list counts as being at the top.
bool MessageListView::atTop() const
{
    const int n = m_model->rowCount();
    int y = baseline() + m_anchorOffset;
    for (int i = m_anchorRow; i < n && y >= 0; ++i)
        y -= height(i);
    return y >= 0;
}

// Brings the anchor back into range after a scroll, a removal or a change of heights. The offset
// ends up zero or more, and the list cannot be pulled down beyond its oldest row.
void MessageListView::normalize()
{
    const int n = m_model->rowCount();
    if (n == 0) {
        m_anchorRow = 0;
        m_anchorOffset = 0;
        return;
    }
    m_anchorRow = std::clamp(m_anchorRow, 0, n - 1);
    // Moves the anchor to older rows while it lies wholly below the baseline: offset 130 over rows
    // of 50 and 60 becomes row 2 with offset 20. The oldest row may keep a larger offset, which
    // the check on its top edge cuts back.
    while (m_anchorRow < n - 1 && m_anchorOffset >= height(m_anchorRow)) {
        m_anchorOffset -= height(m_anchorRow);
        ++m_anchorRow;
    }
    // The reverse, for scrolling towards newer rows: each step adds the height of the row it moves
    // down to.
    while (m_anchorOffset < 0 && m_anchorRow > 0) {
        --m_anchorRow;
        m_anchorOffset += height(m_anchorRow);
    }
    if (m_anchorOffset < 0)
        m_anchorOffset = 0;
    // Never past the oldest row: its top stays a margin below the top edge, or lower.
    const int margin = theme::kChatListEndMargin;
    int top = baseline() + m_anchorOffset;
    for (int i = m_anchorRow; i < n && top > margin; ++i)
        top -= height(i);
    // A list too short to fill the view rests at the bottom and keeps its gap above. Otherwise the
    // excess is taken off: with a margin of 10 and the oldest top at 45, the offset falls by 35
    // and may carry the anchor back to newer rows.
    if (top > margin && !(m_anchorRow == 0 && m_anchorOffset == 0)) {
        m_anchorOffset -= top - margin;
        while (m_anchorOffset < 0 && m_anchorRow > 0) {
            --m_anchorRow;
            m_anchorOffset += height(m_anchorRow);
        }
        m_anchorOffset = std::max(0, m_anchorOffset);
    }
}

// Positive pixels move towards older messages. The open text is a widget fixed in viewport
// coordinates and would not move with its row, so it is closed first.
void MessageListView::scrollBy(int pixels)
{
    closeText();
    m_anchorOffset += pixels;
    normalize();
    viewport()->update();
}

void MessageListView::scrollToBottom()
{
    m_anchorRow = 0;
    m_anchorOffset = 0;
    viewport()->update();
}

void MessageListView::onRowsInserted(int first, int last)
{
    const int count = last - first + 1;
    // The drag is dropped because its row number may now belong to another message.
    m_sliderRow = -1;
    // At the bottom the new rows show; further up, what is on screen stays put.
    if (!atBottom() && first <= m_anchorRow)
        m_anchorRow += count;
    // With no text open the value is -1, which is below any first row, so it stays -1.
    if (m_openTextRow >= first)
        m_openTextRow += count;
    startAnimating();
    viewport()->update();
}

void MessageListView::onRowsRemoved(int first, int last)
{
    const int count = last - first + 1;
    m_sliderRow = -1;
    if (m_anchorRow > last) {
        m_anchorRow -= count;
    } else if (m_anchorRow >= first) {
        // The older row that moved into the gap becomes the anchor. If there is none the number is
        // one too high, and normalize clamps it.
        m_anchorRow = first;
        m_anchorOffset = 0;
    }
    if (m_openTextRow >= first && m_openTextRow <= last)
        closeText();
    else if (m_openTextRow > last)
        m_openTextRow -= count;
    normalize();
    viewport()->update();
}

void MessageListView::startAnimating()
{
    if (!m_animation.isActive())
        m_animation.start();
}

void MessageListView::tick()
{
    // Faded rows must go before animating() is asked, because a leaving row counts as animating
    // until it is removed. Dropping them first also makes the row numbers below valid.
    m_model->finishLeaving();
    bool pending = false;
    for (int row : visibleRows()) {
        if (m_model->message(row)->id.contains(QLatin1String("sending")))
            pending = true;
    }
    // Pending messages need the repaints too, though they have no fade of their own in the model.
    if (!m_model->animating() && !pending)
        m_animation.stop();
    viewport()->update();
}

QList<int> MessageListView::visibleRows() const
{
    QList<int> rows;
    const int n = m_model->rowCount();
    int y = baseline() + m_anchorOffset;
    for (int i = m_anchorRow; i < n && y > 0; ++i) {
        y -= height(i);
        // Rows that lie wholly below the viewport are walked past but not listed.
        if (y < viewport()->height())
            rows << i;
    }
    return rows;
}

// Gives the row's full natural rectangle, even while part of it is clipped, and an empty one for a
// row the walk does not reach.
QRect MessageListView::rowRect(int row) const
{
    const int n = m_model->rowCount();
    int y = baseline() + m_anchorOffset;
    for (int i = m_anchorRow; i < n && y > 0; ++i) {
        const int h = height(i);
        y -= h;
        if (i == row) {
            // As drawn: a growing or shrinking row shows its lower part.
            const int natural = m_delegate->naturalHeight(i, rowWidth());
            // Keeps the bottom edge fixed: with natural 80, h 40 and y 300, the rectangle starts
            // at 260 and ends at the row's lower edge, 340.
            return QRect(theme::kChatListInnerMargin, y + h - natural, rowWidth(), natural);
        }
    }
    return {};
}

// Uses the scaled heights, so the clipped part of a fading row belongs to the row above it. Gives
// -1 for the margins and the empty space.
int MessageListView::rowAt(const QPoint &pos) const
{
    const int n = m_model->rowCount();
    int y = baseline() + m_anchorOffset;
    for (int i = m_anchorRow; i < n && y > 0; ++i) {
        const int h = height(i);
        y -= h;
        if (pos.y() >= y && pos.y() < y + h)
            return i;
    }
    return -1;
}

void MessageListView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const bool dark = m_delegate->context().dark;
    p.fillRect(viewport()->rect(), theme::palette(dark).chatBackground);
    const int n = m_model->rowCount();
    const int width = rowWidth();
    int y = baseline() + m_anchorOffset;
    QStyleOptionViewItem option;
    for (int i = m_anchorRow; i < n && y > 0; ++i) {
        const int natural = m_delegate->naturalHeight(i, width);
        const double presence = m_model->presence(i);
        const int h = presence >= 1.0 ? natural : int(natural * presence);
        y -= h;
        if (h <= 0 || y >= viewport()->height())
            continue;
        p.save();
        // The delegate paints at full natural height; without the clip a fading row would draw
        // over its older neighbour.
        p.setClipRect(QRect(0, y, viewport()->width(), h));
        p.setOpacity(presence);
        // A growing row shows its lower part first, as it slides in from below.
        option.rect = QRect(theme::kChatListInnerMargin, y + h - natural, width, natural);
        m_delegate->paint(&p, option, m_model->index(i));
        p.restore();
    }
}

void MessageListView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    closeText();
    // A new width changes the row heights and a new height moves the baseline, so the old offset
    // may be out of range.
    normalize();
}

void MessageListView::wheelEvent(QWheelEvent *event)
{
    // Pixel deltas from a touchpad are used as they are. A usual wheel notch reports 120, which
    // gives 60 pixels, and turning it away from the user shows older messages.
    const int dy = event->pixelDelta().isNull() ? event->angleDelta().y() / 2 : event->pixelDelta().y();
    scrollBy(dy);
    event->accept();
}

void MessageListView::keyPressEvent(QKeyEvent *event)
{
    // A page keeps 40 pixels of the former view: a viewport of 600 moves by 560. A very low one
    // still moves by 40.
    const int page = std::max(40, viewport()->height() - 40);
    switch (event->key()) {
    case Qt::Key_PageUp: scrollBy(page); break;
    case Qt::Key_PageDown: scrollBy(-page); break;
    case Qt::Key_Up: scrollBy(40); break;
    case Qt::Key_Down: scrollBy(-40); break;
    case Qt::Key_End: scrollToBottom(); break;
    // Returns before accept so that the base class decides what becomes of other keys.
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

void MessageListView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int row = rowAt(pos);
    // Runs before the checks, so a press on empty space or with another button closes the open
    // text too.
    closeText();
    if (row < 0 || event->button() != Qt::LeftButton)
        return;
    const QRect rect = rowRect(row);
    QUrl link;
    const RowHit hit = m_delegate->hit(row, rect, pos, &link);
    if (hit == RowHit::Text)
        openTextAt(row, rect, pos);
    // Remembered so that mouseMoveEvent can go on reporting the drag.
    m_sliderRow = hit == RowHit::Slider ? row : -1;
    if (hit != RowHit::None)
        Q_EMIT rowPressed(row, hit, pos, link, rect);
}

void MessageListView::mouseReleaseEvent(QMouseEvent *event)
{
    m_sliderRow = -1;
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void MessageListView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // During a drag each move is sent as another press on the same slider, even when the pointer
    // has left the row.
    if (m_sliderRow >= 0 && (event->buttons() & Qt::LeftButton) && m_sliderRow < m_model->rowCount()) {
        Q_EMIT rowPressed(m_sliderRow, RowHit::Slider, pos, {}, rowRect(m_sliderRow));
        return;
    }
    const int row = rowAt(pos);
    const RowHit hit = row >= 0 ? m_delegate->hit(row, rowRect(row), pos) : RowHit::None;
    viewport()->setCursor(hit == RowHit::None || hit == RowHit::Text ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // The delay starts again only when the row changes; moves inside a row just update the
    // position that showTooltip will test.
    if (row != m_hoverRow) {
        QToolTip::hideText();
        m_hoverRow = row;
        m_tooltip.stop();
        if (row >= 0)
            m_tooltip.start();
    }
    m_hoverPos = pos;
}

void MessageListView::leaveEvent(QEvent *event)
{
    m_tooltip.stop();
    m_hoverRow = -1;
    QAbstractScrollArea::leaveEvent(event);
}

void MessageListView::showTooltip()
{
    // Rows may have gone since the timer started, so the number is checked again.
    if (m_hoverRow < 0 || m_hoverRow >= m_model->rowCount())
        return;
    const RowView v = m_delegate->view(m_hoverRow);
    if (v.kind != RowView::Kind::Bubble || v.tooltip.isEmpty())
        return;
    const RowGeometry g = m_delegate->geometry(m_hoverRow, rowRect(m_hoverRow));
    if (!g.bubble.contains(m_hoverPos))
        return;
    // Qt hides the tooltip once the pointer leaves the given rectangle, here the bubble.
    QToolTip::showText(viewport()->mapToGlobal(m_hoverPos), v.tooltip, viewport(), g.bubble,
                       theme::kBubbleTooltipShowMs);
}

// Lays a selectable text view over the text that was hit. mousePressEvent has closed any earlier
// one by then, since m_openText is simply overwritten here.
void MessageListView::openTextAt(int row, const QRect &rowRect, const QPoint &pos)
{
    const RowView v = m_delegate->view(row);
    const RowGeometry g = m_delegate->geometry(row, QRect(rowRect.left(), rowRect.top(), rowRect.width(),
                                                          m_delegate->naturalHeight(row, rowRect.width())));
    const bool dark = m_delegate->context().dark;
    QString text;
    QString hiddenKey;
    QRect box;
    bool visitorSide = false;
    Qt::Alignment alignment = Qt::AlignRight | Qt::AlignAbsolute;
    if (v.kind == RowView::Kind::Bubble && v.content == RowView::Content::Text) {
        text = v.text;
        hiddenKey = m_model->key(row);
        box = g.content;
        visitorSide = v.visitorSide;
    } else if (v.kind == RowView::Kind::Fields) {
        // The rectangles and v.fields run in parallel, so index i must mean the same field in
        // both. The "/f" suffix marks a single value of the row as open rather than the whole row.
        for (int i = 0; i < g.fieldValues.size(); ++i) {
            if (g.fieldValues.at(i).contains(pos)) {
                text = v.fields.at(i).first + QStringLiteral(": ") + v.fields.at(i).second;
                hiddenKey = m_model->key(row) + QStringLiteral("/f%1").arg(i);
                box = g.fieldValues.at(i);
                alignment = Qt::AlignHCenter;
            }
        }
    }
    // A point beside the field values, or a row with other content, leaves the box null and opens
    // nothing.
    if (box.isNull())
        return;
    const bool white = visitorSide || dark;
    CopyableTextStyle style{theme::font(theme::kBubbleTextSize, theme::kBubbleTextWeight),
                            white ? QColor(Qt::white) : QColor(Qt::black),
                            visitorSide ? QColor(Qt::white) : theme::palette(dark).link, alignment};
    // The copy control on the left for the visitor's text, on the right for the rest.
    auto *view = new CopyableSelectableText(text, style, visitorSide, dark, LinkOptions{}, viewport());
    view->setObjectName(QStringLiteral("openMessageText"));
    view->setFrameShape(QFrame::NoFrame);
    view->viewport()->setAutoFillBackground(false);
    view->setStyleSheet(QStringLiteral("background: transparent;"));
    view->setGeometry(box.adjusted(0, 0, 0, 2));
    view->show();
    view->setFocus();
    m_openText = view;
    m_openTextRow = row;
    // Set by key, not by row number, so it still names the same text after rows are inserted or
    // removed.
    m_delegate->setOpenTextKey(hiddenKey);
    viewport()->update();
}

// May be called with nothing open. deleteLater leaves the view alive until control is back in the
// event loop, in case one of its own events led here; clearing the key lets the delegate draw the
// text again.
void MessageListView::closeText()
{
    if (m_openText) {
        m_openText->deleteLater();
        viewport()->update();
    }
    m_openText = nullptr;
    m_openTextRow = -1;
    m_delegate->setOpenTextKey(QString());
}

}  // namespace lumeno
