/*
 * Lays out, paints and hit-tests the rows of the chat list. view() describes a row, geometry()
 * turns that into rectangles, and paint() and hit() both work from those rectangles, so a press
 * lands on what was drawn. Heights are cached in the model by row and width, and text documents in
 * m_texts by row key; setContext() drops both when the bubble width or the theme changes. A
 * measurement changed in geometry() usually has a counterpart in paint() and hit() that must
 * change with it.
 */
#include "ui/chat/message_bubble.h"

#include "data/source/server_settings.h"
#include "ui/chat/message_list_model.h"
#include "ui/utils/widgets/activity_indicator.h"
#include "server/http_client.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/core/persian_text.h"
#include "ui/utils/widgets/network_picture.h"
#include "ui/utils/widgets/picture_cues.h"
#include "ui/utils/widgets/theme.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainterPath>

#include <cmath>

namespace lumeno {

namespace {

constexpr int kPad = theme::kBubblePadding;
// The space between the parts of a row; half of it goes above a bubble and half below, so two
// neighbouring bubble rows stand 6 px apart.
constexpr int kGap = 6;
constexpr int kReplyGap = 6;
constexpr int kDateHeight = 30;
constexpr int kSeenHeight = 26;

QFont smallFont()
{
    return theme::font(theme::kChatSmallTextSize, 300);
}

// A row laid out from the reading start; mirrored in a right-to-left layout.
struct Mirror {
    QRect row;
    bool rtl;
    // x counts from the reading start. QRect::right() is left + width - 1, hence the + 1: in a row
    // at 0 that is 400 wide, x 10 and w 50 cover 10 to 59 left to right, and 340 to 389 mirrored,
    // 10 px from the edge both times.
    QRect place(int x, int y, int w, int h) const
    {
        return rtl ? QRect(row.right() - x - w + 1, y, w, h) : QRect(row.left() + x, y, w, h);
    }
};

QColor bubbleFill(bool visitorSide, bool dark)
{
    if (visitorSide)
        return theme::palette(dark).bubbleIn;
    return theme::palette(dark).bubbleOut;
}

QColor bubbleText(bool visitorSide, bool dark)
{
    return visitorSide ? QColor(Qt::white) : theme::palette(dark).ink;
}

// Links in the blue accent, but on the visitor's purple bubble, where white reads.
QColor linkColour(bool visitorSide, bool dark)
{
    return visitorSide ? QColor(Qt::white) : theme::palette(dark).link;
}

// geometry() measures this text for the note's width and paint() elides the same text to that
// width, so both must take it from here.
QString notSentText()
{
    return pickText("ارسال نشد", "Not sent");
}

QString readArticleText(const AppLocalizations &l10n)
{
    return pickText(l10n, "خواندن مقاله", "read Article");
}

}  // namespace

// The model is used without a null check in all the methods below, so it has to be there for as
// long as the delegate is in use.
MessageBubbleDelegate::MessageBubbleDelegate(MessageListModel *model, QObject *parent)
    : QAbstractItemDelegate(parent), m_model(model)
{
}

void MessageBubbleDelegate::setContext(BubbleContext context)
{
    // Compared before the move below, which overwrites the old context. Other fields may change
    // without emptying the caches; the window width, for one, alters a voice row's width but not
    // its height.
    const bool relayout = context.maxBubbleWidth != m_context.maxBubbleWidth || context.dark != m_context.dark;
    m_context = std::move(context);
    if (relayout)
        clearCaches();
}

void MessageBubbleDelegate::clearCaches()
{
    // The documents were made for the old width and colours, so they go together with the heights
    // measured from them.
    m_texts.clear();
    // Heights are kept per list width, but the bubbles' widths follow the window's.
    m_model->forgetHeights();
}

// Built anew on each call, from the message and the displayed list. The row's message is
// dereferenced at once, so the row must be one the model holds.
RowView MessageBubbleDelegate::view(int row) const
{
    return describeRow(*m_model->message(row), m_model->displayed(), m_context, AppLocalizations::of());
}

int MessageBubbleDelegate::textWidth(int rowWidth) const
{
    // Within the row too: beside the bubble stand the avatar or the reply arrow and the opener.
    const int sideRoom = theme::kChatAvatarSize + theme::kChatActionSize + 2 * kGap;
    // The padding comes off after the limit, so maxBubbleWidth bounds the whole bubble and not its
    // text. The floor of 40 keeps the wrap width positive in a very narrow row, where the bubble
    // may then be wider than its share.
    return std::max(40, std::min(int(m_context.maxBubbleWidth), rowWidth - sideRoom) - 2 * kPad);
}

// Reads the left, top and width of rect but not its height, which is a result here;
// naturalHeight() can therefore pass a rect of height 0. The rectangles come back in the
// coordinates of rect, so paint() and hit() must pass the row's real position.
RowGeometry MessageBubbleDelegate::geometry(int row, const QRect &rect) const
{
    RowGeometry g;
    const RowView v = view(row);
    const Message &message = *m_model->message(row);
    const Mirror m{rect, QGuiApplication::layoutDirection() == Qt::RightToLeft};
    switch (v.kind) {
    case RowView::Kind::Nothing:
        return g;
    case RowView::Kind::Date:
        g.height = kDateHeight;
        g.content = QRect(rect.left(), rect.top(), rect.width(), kDateHeight);
        return g;
    case RowView::Kind::Seen:
        g.height = kSeenHeight;
        g.content = QRect(rect.left(), rect.top(), rect.width(), kSeenHeight);
        return g;
    case RowView::Kind::Fields: {
        // paint() and hit() ask for the field documents with this same limit of 600; a different
        // number in one of them would wrap the text differently from the rectangles measured here.
        const int width = std::min(rect.width(), 600);
        int y = rect.top() + kGap;
        const QString key = m_model->key(row);
        const QColor colour = theme::palette(m_context.dark).ink;
        for (int i = 0; i < v.fields.size(); ++i) {
            // Each field has its own document, under the row's key with "/f0", "/f1" and so on,
            // because one row holds several texts.
            QTextDocument *doc = m_texts.document(key + QStringLiteral("/f%1").arg(i),
                                          v.fields.at(i).first + QStringLiteral(": ") + v.fields.at(i).second, width,
                                          colour, linkColour(false, m_context.dark), Qt::AlignHCenter);
            const QSize size = doc->size().toSize();
            g.fieldValues << QRect(rect.left() + (rect.width() - size.width()) / 2, y, size.width(), size.height());
            y += size.height() + 4;
        }
        // Two fields of 20 px each: y starts 6 below the top, moves by 24 twice to 54, and the
        // closing gap makes the row 60 high.
        g.height = y - rect.top() + kGap;
        g.content = QRect(rect.left() + (rect.width() - width) / 2, rect.top(), width, g.height);
        return g;
    }
    case RowView::Kind::Bubble:
        break;
    }

    const int maxContent = textWidth(rect.width());
    int contentWidth = 0;
    int contentHeight = 0;
    switch (v.content) {
    case RowView::Content::Text: {
        // AlignAbsolute keeps the text at the physical right; with AlignRight alone, a
        // right-to-left layout would swap it to the left.
        QTextDocument *doc = m_texts.document(m_model->key(row), v.text, maxContent, bubbleText(v.visitorSide, m_context.dark),
                                      linkColour(v.visitorSide, m_context.dark), Qt::AlignRight | Qt::AlignAbsolute);
        // Rounded up, since a fraction cut off would leave the bubble narrower than its text:
        // 120.3 becomes 121.
        contentWidth = int(std::ceil(doc->textWidth()));
        contentHeight = int(std::ceil(doc->size().height()));
        break;
    }
    case RowView::Content::Voice:
        contentWidth = std::min(maxContent, int(voiceWidth(m_context.maxBubbleWidth, m_context.windowWidth)));
        contentHeight = PlayerWidget::kHeight;
        break;
    case RowView::Content::FileCard:
        contentWidth = std::min(maxContent, FileWidget::cardWidth(m_context.maxBubbleWidth));
        contentHeight = FileWidget::kCardHeight;
        break;
    case RowView::Content::Picture:
        contentWidth = std::min(maxContent, FileWidget::pictureWidth(m_context.maxBubbleWidth));
        // Uses the width after the limit, so the proportion holds in a narrow row too. The result
        // differs once the preview has arrived, and naturalHeight() keeps the earlier height until
        // the model forgets it.
        contentHeight = FileWidget::pictureHeight(FileWidget::previewAddress(v.file.url), contentWidth);
        break;
    case RowView::Content::Article: {
        const QFontMetrics fm(bubbleTextFont());
        // The wider of title and link text decides, but at least 60, plus 4 to spare: 150 and 80
        // give 154. A title beyond the limit is elided when painted.
        contentWidth = std::min(maxContent, std::max({fm.horizontalAdvance(v.text),
                                                      fm.horizontalAdvance(readArticleText(AppLocalizations::of())),
                                                      60}) + 4);
        contentHeight = 24 + 4 + 2 * fm.height() + 4;
        break;
    }
    }
    int replyWidth = 0;
    if (!v.reply.isEmpty()) {
        replyWidth = std::min(maxContent, ReplyWidget::width(message));
        // A quote wider than the content widens the bubble; a narrower one leaves it alone.
        contentWidth = std::max(contentWidth, replyWidth);
    }
    const int bubbleWidth = contentWidth + 2 * kPad;
    const int bubbleHeight = contentHeight + 2 * kPad + (v.reply.isEmpty() ? 0 : ReplyWidget::kHeight + kReplyGap);
    // A one-line bubble can be lower than the avatar or the button beside it; the row takes the
    // taller, so that neither runs into the row above.
    const int rowHeight = std::max(bubbleHeight, v.visitorSide ? theme::kChatActionSize : theme::kChatAvatarSize);
    const int top = rect.top() + kGap / 2;
    // Bubble, avatar and buttons all stand on this line, so beside a tall bubble the small parts
    // sit at its foot.
    const int bottom = top + rowHeight;
    const int action = theme::kChatActionSize;
    if (v.visitorSide) {
        // The visitor's bubble ends at the far edge of the row: in a row 400 wide, a bubble of 150
        // starts at 250, and the reply button ends 6 px before it. Mirrored, the bubble lies at
        // the left edge instead.
        const int x = rect.width() - bubbleWidth;
        g.bubble = m.place(x, bottom - bubbleHeight, bubbleWidth, bubbleHeight);
        g.replyButton = m.place(x - kGap - action, bottom - action, action, action);
    } else {
        const int avatar = theme::kChatAvatarSize;
        g.avatar = m.place(0, bottom - avatar, avatar, avatar);
        g.bubble = m.place(avatar + kGap, bottom - bubbleHeight, bubbleWidth, bubbleHeight);
        g.opener = m.place(avatar + kGap + bubbleWidth + kGap, bottom - action, action, action);
        if (v.notSent) {
            // Beside the mark, in the room the row keeps clear; a narrow row elides it.
            const int start = avatar + kGap + bubbleWidth + kGap + action + kGap / 2;
            const int room = std::max(0, rect.width() - start);
            // The 2 extra pixels keep rounding from eliding a note that fits; with no room left
            // the width is 0, not negative.
            const int wanted = QFontMetrics(smallFont()).horizontalAdvance(notSentText()) + 2;
            g.notSentNote = m.place(start, bottom - action, std::min(room, wanted), action);
        }
    }
    int y = g.bubble.top() + kPad;
    if (!v.reply.isEmpty()) {
        // Aligned to the reading start of the bubble.
        g.reply = m.rtl ? QRect(g.bubble.right() - kPad - replyWidth + 1, y, replyWidth, ReplyWidget::kHeight)
                        : QRect(g.bubble.left() + kPad, y, replyWidth, ReplyWidget::kHeight);
        y += ReplyWidget::kHeight + kReplyGap;
    }
    // The content starts at the same edge as the quote, also when the quote is the wider of the
    // two and leaves space beside it.
    const int cx = m.rtl ? g.bubble.right() - kPad - contentWidth + 1 : g.bubble.left() + kPad;
    g.content = QRect(cx, y, contentWidth, contentHeight);
    // top lies half a gap into the row, so adding a whole gap leaves the other half below.
    g.height = rowHeight + kGap;
    return g;
}

// A negative answer from the model means not measured yet, so a height of 0 counts as a cached
// one. The height depends on the width as well, through the wrapping, which is why both form the
// key.
int MessageBubbleDelegate::naturalHeight(int row, int width) const
{
    const int cached = m_model->cachedHeight(row, width);
    if (cached >= 0)
        return cached;
    const int h = geometry(row, QRect(0, 0, width, 0)).height;
    m_model->cacheHeight(row, width, h);
    return h;
}

// The width comes from option.rect, so the view has to fill it in before asking; the height is
// then the one paint() works with for that width.
QSize MessageBubbleDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return QSize(option.rect.width(), naturalHeight(index.row(), option.rect.width()));
}

void MessageBubbleDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int row = index.row();
    const RowView v = view(row);
    if (v.kind == RowView::Kind::Nothing)
        return;
    const QRect rect(option.rect.left(), option.rect.top(), option.rect.width(),
                     naturalHeight(row, option.rect.width()));
    const RowGeometry g = geometry(row, rect);
    QPainter &p = *painter;
    // Saved here and restored at the end, so that this row's font, pen and opacity do not carry
    // over to the next row drawn with the same painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QColor muted = theme::palette(m_context.dark).placeholder;
    switch (v.kind) {
    case RowView::Kind::Nothing:
        break;
    case RowView::Kind::Date:
        p.setFont(smallFont());
        p.setPen(muted);
        p.drawText(g.content, Qt::AlignCenter, v.text);
        break;
    case RowView::Kind::Seen: {
        p.setFont(smallFont());
        const QFontMetrics fm(p.font());
        const int textWidth = fm.horizontalAdvance(v.text);
        // Icon, gap and text are centred as one group. With 400 px and a text of 76 the total is
        // 100, so the eye starts at 150 and the text at 174; right to left, the eye comes on the
        // right.
        const int total = 18 + 6 + textWidth;
        const Mirror m{g.content, QGuiApplication::layoutDirection() == Qt::RightToLeft};
        const int start = (g.content.width() - total) / 2;
        paintLineIcon(p, LineIcon::Eye, m.place(start, g.content.center().y() - 9, 18, 18), muted);
        p.setPen(muted);
        p.drawText(m.place(start + 24, g.content.top(), textWidth + 2, g.content.height()), Qt::AlignCenter, v.text);
        break;
    }
    case RowView::Kind::Fields: {
        const QColor colour = theme::palette(m_context.dark).ink;
        for (int i = 0; i < v.fields.size() && i < g.fieldValues.size(); ++i) {
            const QString key = m_model->key(row) + QStringLiteral("/f%1").arg(i);
            // The field whose key is m_openTextKey is not drawn, but it keeps its place, so the
            // fields below it do not move.
            if (key == m_openTextKey)
                continue;
            QTextDocument *doc = m_texts.document(key, v.fields.at(i).first + QStringLiteral(": ") + v.fields.at(i).second,
                                          std::min(rect.width(), 600), colour, linkColour(false, m_context.dark), Qt::AlignHCenter);
            // A document draws from its own origin, so the painter is moved to the field and put
            // back before the next one.
            p.save();
            p.translate(g.fieldValues.at(i).topLeft());
            doc->drawContents(&p);
            p.restore();
        }
        break;
    }
    case RowView::Kind::Bubble: {
        const bool dark = m_context.dark;
        const QColor text = bubbleText(v.visitorSide, dark);
        // Radius 16, the corner towards the sender 3.
        QPainterPath path;
        // In a QRectF the right edge is left + width, one more than QRect::right(), so the path
        // covers the bubble's last pixel column and row.
        const QRectF b = g.bubble;
        const double r = theme::kBubbleRadius;
        const double tail = theme::kBubbleTailRadius;
        const double bl = v.visitorSide ? tail : r;
        const double br = v.visitorSide ? r : tail;
        // Runs clockwise from the top left. Each curve has the square corner as its control point
        // and begins and ends one radius away from it, so the lines between must stop short by
        // that corner's own radius.
        path.moveTo(b.left() + r, b.top());
        path.lineTo(b.right() - r, b.top());
        path.quadTo(b.right(), b.top(), b.right(), b.top() + r);
        path.lineTo(b.right(), b.bottom() - br);
        path.quadTo(b.right(), b.bottom(), b.right() - br, b.bottom());
        path.lineTo(b.left() + bl, b.bottom());
        path.quadTo(b.left(), b.bottom(), b.left(), b.bottom() - bl);
        path.lineTo(b.left(), b.top() + r);
        path.quadTo(b.left(), b.top(), b.left() + r, b.top());
        p.setPen(Qt::NoPen);
        p.setBrush(bubbleFill(v.visitorSide, dark));
        p.drawPath(path);
        // Set after the bubble is filled, so only the quote and the content fade on a row still
        // pending or not sent; the bubble keeps its full colour.
        if (v.pending || v.notSent)
            p.setOpacity(0.6);
        if (!v.reply.isEmpty())
            ReplyWidget::paint(p, g.reply, v.reply, dark, v.visitorSide);
        switch (v.content) {
        case RowView::Content::Text: {
            // Only the text is left out while it is the open one; the bubble and its quote are
            // already painted.
            if (m_model->key(row) == m_openTextKey)
                break;
            // Key, width and colours match those in geometry() and hit(), so the document drawn is
            // the one that was measured.
            QTextDocument *doc = m_texts.document(m_model->key(row), v.text, textWidth(rect.width()), text,
                                          linkColour(v.visitorSide, m_context.dark), Qt::AlignRight | Qt::AlignAbsolute);
            p.save();
            p.translate(g.content.topLeft());
            doc->drawContents(&p);
            p.restore();
            break;
        }
        case RowView::Content::Voice: {
            const Message &message = *m_model->message(row);
            if (PlayerWidget *player = m_model->existingPlayer(message.id)) {
                player->paint(p, g.content, v.visitorSide || dark);
            } else {
                // Without a player in the model, a temporary one draws the resting state with the
                // play icon. Painting thus adds no player to the model for a recording nobody has
                // started.
                PlayerWidget idle(message.id);
                idle.paint(p, g.content, v.visitorSide || dark);
            }
            break;
        }
        case RowView::Content::FileCard:
            FileWidget::paintCard(p, g.content, v.file, m_context.maxBubbleWidth, v.visitorSide || dark);
            break;
        case RowView::Content::Picture:
            FileWidget::paintPicture(p, g.content, FileWidget::previewAddress(v.file.url), v.file.name, dark);
            break;
        case RowView::Content::Article: {
            const QColor accent = theme::palette(dark).accent;
            paintLineIcon(p, LineIcon::Help, QRect(g.content.center().x() - 12, g.content.top(), 24, 24), accent);
            p.setFont(bubbleTextFont());
            const QFontMetrics fm(p.font());
            p.setPen(text);
            // Elided in the middle, so that both the beginning and the end of a long title stay
            // readable.
            p.drawText(QRect(g.content.left(), g.content.top() + 28, g.content.width(), fm.height()), Qt::AlignCenter,
                       fm.elidedText(v.text, Qt::ElideMiddle, g.content.width()));
            p.setPen(accent);
            p.drawText(QRect(g.content.left(), g.content.top() + 28 + fm.height(), g.content.width(), fm.height()),
                       Qt::AlignCenter, readArticleText(AppLocalizations::of()));
            break;
        }
        }
        // The avatar and the marks beside the bubble are drawn at full strength, even when the
        // content was faded.
        p.setOpacity(1.0);
        if (v.visitorSide) {
            // The icon is drawn 4 px inside its button, while hit() takes the whole button, so the
            // target is larger than the picture.
            paintLineIcon(p, LineIcon::Reply, g.replyButton.adjusted(4, 4, -4, -4), muted);
        } else {
            // The avatar: the operator's picture, "none" until it is in or when it cannot be had.
            const QUrl own = resolveRequestUrl(serverSettings().web, v.avatar);
            QPixmap avatar = PictureCache::instance().picture(own);
            if (avatar.isNull())
                avatar = PictureCache::instance().picture(
                    resolveRequestUrl(serverSettings().web, QStringLiteral("pictures/op/none.png")));
            QPainterPath circle;
            circle.addEllipse(QRectF(g.avatar));
            // The clip to the circle must end with the avatar, or the mark drawn next, which lies
            // outside the circle, would be cut away.
            p.save();
            p.setClipPath(circle);
            // With neither picture in the cache, a drawn placeholder fills the circle. Otherwise
            // the picture is scaled to device pixels, so on a screen of ratio 2 it has twice the
            // avatar's size and stays sharp.
            if (avatar.isNull())
                paintMissingPicture(p, circle, dark);
            else
                p.drawPixmap(g.avatar, avatar.scaled(g.avatar.size() * p.device()->devicePixelRatioF(),
                                                     Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
            p.restore();
            // Failure is tested first: a row that is both not sent and pending shows the red mark,
            // not the indicator.
            if (v.notSent) {
                p.setPen(Qt::NoPen);
                p.setBrush(theme::palette(dark).destructive);
                p.drawEllipse(g.opener.adjusted(3, 3, -3, -3));
                p.setPen(QPen(Qt::white, 2));
                // A short line and a point below it make the exclamation mark, placed by offsets
                // from the opener's edges.
                p.drawLine(QPoint(g.opener.center().x(), g.opener.top() + 8),
                           QPoint(g.opener.center().x(), g.opener.center().y() + 2));
                p.drawPoint(QPoint(g.opener.center().x(), g.opener.bottom() - 7));
                p.setFont(smallFont());
                p.setPen(theme::palette(dark).destructive);
                p.drawText(g.notSentNote, Qt::AlignVCenter | Qt::AlignLeading,
                           QFontMetrics(p.font()).elidedText(notSentText(), Qt::ElideRight, g.notSentNote.width()));
            } else if (v.pending) {
                // The small activity indicator, turning with the clock.
                static QElapsedTimer clock = [] { QElapsedTimer t; t.start(); return t; }();
                const int ticks = theme::kActivityIndicatorTicks;
                const int step = int(clock.elapsed() / theme::kActivityIndicatorStepMs) % ticks;
                const QPointF c = QRectF(g.opener).center();
                for (int i = 0; i < ticks; ++i) {
                    QColor tick = muted;
                    // The tick at the current step is the faintest and the one before it the
                    // strongest. With 8 ticks and step 2, tick 2 gets 0.25 and tick 1 gets 0.25 +
                    // 0.75 * 7 / 8, about 0.91. Adding ticks keeps the remainder from going
                    // negative when i is below step.
                    tick.setAlphaF(0.25 + 0.75 * ((i - step + ticks) % ticks) / double(ticks));
                    p.setPen(QPen(tick, 2, Qt::SolidLine, Qt::RoundCap));
                    const double a = 2 * M_PI * i / ticks;
                    // Each tick runs from 4 to 8 px from the centre, leaving the middle open.
                    p.drawLine(c + QPointF(std::cos(a) * 4, std::sin(a) * 4), c + QPointF(std::cos(a) * 8, std::sin(a) * 8));
                }
            } else {
                paintLineIcon(p, LineIcon::MoreDots, g.opener, muted);
            }
        }
        break;
    }
    }
    p.restore();
}

// Tells what lies under pos, which must be in the same coordinates as rect. Dates, seen marks and
// empty rows answer None. The link is written only when the answer is Link, and may be null when
// the caller does not need the address.
RowHit MessageBubbleDelegate::hit(int row, const QRect &rect, const QPoint &pos, QUrl *link) const
{
    const RowView v = view(row);
    if (v.kind != RowView::Kind::Bubble && v.kind != RowView::Kind::Fields)
        return RowHit::None;
    const RowGeometry g = geometry(row, QRect(rect.left(), rect.top(), rect.width(), naturalHeight(row, rect.width())));
    auto linkAt = [&](QTextDocument *doc, const QPoint &origin) {
        // The document wants a point relative to its own corner, the one paint() moves the painter
        // to: a press at (130, 54) on a text placed at (120, 50) is asked for as (10, 4).
        const QString anchor = doc->documentLayout()->anchorAt(pos - origin);
        if (anchor.isEmpty())
            return false;
        if (link)
            *link = QUrl(anchor);
        return true;
    };
    if (v.kind == RowView::Kind::Fields) {
        for (int i = 0; i < g.fieldValues.size(); ++i) {
            // The 4 px between two fields belong to neither, so a press there ends in None.
            if (!g.fieldValues.at(i).contains(pos))
                continue;
            QTextDocument *doc = m_texts.document(m_model->key(row) + QStringLiteral("/f%1").arg(i),
                                          v.fields.at(i).first + QStringLiteral(": ") + v.fields.at(i).second,
                                          std::min(rect.width(), 600),
                                          theme::palette(m_context.dark).ink, linkColour(false, m_context.dark),
                                          Qt::AlignHCenter);
            return linkAt(doc, g.fieldValues.at(i).topLeft()) ? RowHit::Link : RowHit::Text;
        }
        return RowHit::None;
    }
    // The buttons stand outside the bubble, so they are tested before the check that turns away
    // everything beyond it. A side without one of them leaves its rectangle empty, and that
    // contains no point.
    if (g.replyButton.contains(pos))
        return RowHit::ReplyButton;
    if (g.opener.contains(pos))
        return RowHit::Actions;
    if (!g.bubble.contains(pos))
        return RowHit::None;
    switch (v.content) {
    case RowView::Content::Text:
        // The padding and the quote are inside the bubble but outside the content, so a press on
        // them gives None.
        if (g.content.contains(pos)) {
            QTextDocument *doc = m_texts.document(m_model->key(row), v.text, textWidth(rect.width()),
                                          bubbleText(v.visitorSide, m_context.dark),
                                          linkColour(v.visitorSide, m_context.dark), Qt::AlignRight | Qt::AlignAbsolute);
            return linkAt(doc, g.content.topLeft()) ? RowHit::Link : RowHit::Text;
        }
        return RowHit::None;
    case RowView::Content::Voice:
        if (PlayerWidget::buttonRect(g.content).contains(pos))
            return RowHit::PlayButton;
        // The slider takes presses up to 6 px above and below its line, as it is thin to aim at;
        // the button is tested first and wins where the two meet.
        if (PlayerWidget::sliderRect(g.content).adjusted(0, -6, 0, 6).contains(pos))
            return RowHit::Slider;
        return RowHit::None;
    case RowView::Content::FileCard:
        return g.content.contains(pos) ? RowHit::FileCard : RowHit::None;
    case RowView::Content::Picture:
        return g.content.contains(pos) ? RowHit::Picture : RowHit::None;
    case RowView::Content::Article:
        return g.content.contains(pos) ? RowHit::Article : RowHit::None;
    }
    return RowHit::None;
}

}  // namespace lumeno
