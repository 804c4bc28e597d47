/*
 * Turns one message into a plain description of what its row shows, without drawing anything or
 * changing the message. describeRow first settles the kinds that are no bubble and returns early
 * for them; for a bubble it asks the helpers for side, avatar and editability, then chooses the
 * content. The side comes first because an avatar is looked up only for rows off the visitor's
 * side.
 */
#include "ui/chat/message_row_view.h"

#include "ui/utils/core/dates.h"
#include "ui/utils/core/ownership.h"
#include "ui/utils/core/persian_text.h"
#include "ui/utils/core/shown_text.h"

namespace lumeno {

namespace {

const QString kBot = QStringLiteral("BOT");

QString textOf(const OptText &t)
{
    return t ? *t : QString();
}

}  // namespace

bool onVisitorSide(const Message &message, const Visitor &visitor, const Operator &op, const QList<Di> &wiOperators)
{
    const QString from = textOf(message.from);
    // The sender must be the visitor's au, and neither a listed operator nor the bot. A visitor
    // record with the id "operator" is a case of its own: when the sender is also op.au, the
    // message stands on the operator's side although it matches the visitor.
    return (visitor.id != QLatin1String("operator") || from != op.au) && from == visitor.au &&
           !diAuCheck(wiOperators, from) && from != kBot;
}

QString avatarPath(const Message &message, const Operator &op, const QList<Di> &wiOperators)
{
    static const QString none = QStringLiteral("pictures/op/none.png");
    const QString from = textOf(message.from);
    if (from == kBot)
        return none;
    if (from == op.au)
        return QStringLiteral("pictures/op/") + op.picture + QStringLiteral(".png");
    // The first entry with this au decides; one without an opObj gives the "none" picture and the
    // search goes no further.
    for (const Di &di : wiOperators) {
        if (di.opAu == from)
            return di.opObj ? QStringLiteral("pictures/op/") + di.opObj->picture + QStringLiteral(".png") : none;
    }
    return none;
}

double voiceWidth(double maxBubbleWidth, double windowWidth)
{
    // With a maximum of 400, a window of 948 or more gives 240 and one of 947 gives 320. NaN needs
    // its own test, since comparing it is false and would choose 0.8.
    return maxBubbleWidth * (std::isnan(windowWidth) || windowWidth >= 948 ? 0.6 : 0.8);
}

bool editEnabledFor(const Message &message)
{
    return message.type != QLatin1String("FILE") && message.type != QLatin1String("VOICE") &&
           message.type != QLatin1String("article");
}

const HelpQustion *articleFor(const QString &code, const QList<HelpQustion> &questions)
{
    // Searching from the back lets the last of several equal codes win. The pointer leads into the
    // caller's list and holds only while that list lives unchanged.
    for (auto it = questions.crbegin(); it != questions.crend(); ++it) {
        if (it->code == code)
            return &*it;
    }
    return nullptr;
}

const MWidget *widgetFor(const QString &widgetAu, const QList<MWidget> &widgets)
{
    for (auto it = widgets.crbegin(); it != widgets.crend(); ++it) {
        if (it->au == widgetAu)
            return &*it;
    }
    return nullptr;
}

RowView describeRow(const Message &message, const QList<MessagePtr> &displayed, const BubbleContext &context,
                    const AppLocalizations &l10n)
{
    RowView v;
    const QString &type = message.type;
    if (type == QLatin1String("TOOLTIP")) {
        v.kind = RowView::Kind::Date;
        v.text = message.data;
        return v;
    }
    if (type == QLatin1String("DELETE") || type == QLatin1String("EDIT") || type == QLatin1String("closed"))
        return v;
    if (type == QLatin1String("seen")) {
        // Compared by address: newestSeen must point at the very object passed here, as an equal
        // copy would leave the row as Nothing.
        if (&message != context.newestSeen)
            return v;
        const auto time = message.time ? parseServerTime(*message.time) : std::nullopt;
        v.kind = RowView::Kind::Seen;
        v.text = time ? timeAgoFull(time->toMSecsSinceEpoch()) : QString();
        return v;
    }
    if (type == QLatin1String("fields")) {
        v.kind = RowView::Kind::Fields;
        v.fields = message.fields;
        return v;
    }
    v.kind = RowView::Kind::Bubble;
    static const Visitor noVisitor;
    const Visitor &visitor = context.visitor ? *context.visitor : noVisitor;
    v.visitorSide = onVisitorSide(message, visitor, context.op, context.wiOperators);
    v.avatar = v.visitorSide ? QString() : avatarPath(message, context.op, context.wiOperators);
    v.pending = message.id.contains(QLatin1String("sending"));
    v.notSent = v.pending && context.isNotSent && context.isNotSent(message);
    v.editEnabled = editEnabledFor(message);
    // A time that cannot be converted costs only the tooltip; the row is still described.
    try {
        v.tooltip = message.time ? timeStringToPersianDateString(*message.time) : QString();
    } catch (const std::exception &) {
    }
    // An article on the visitor's side goes on to the last branch below and shows message.data as
    // plain text.
    if (type == QLatin1String("article") && !v.visitorSide) {
        v.content = RowView::Content::Article;
        const HelpQustion *q = articleFor(message.data, context.helpQuestions);
        v.text = QStringLiteral("\"%1\"").arg(q ? shownLine(q->title) : QString());
        return v;
    }
    v.reply = ReplyWidget::previewText(message, displayed, l10n);
    if (type == QLatin1String("VOICE")) {
        v.content = RowView::Content::Voice;
    } else if (type == QLatin1String("FILE")) {
        v.file = FileWidget::read(message);
        v.content = v.file.picture ? RowView::Content::Picture : RowView::Content::FileCard;
    } else {
        v.content = RowView::Content::Text;
        v.text = message.data;
    }
    return v;
}

}  // namespace lumeno
