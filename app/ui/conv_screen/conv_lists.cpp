#include "ui/conv_screen/conv_lists.h"

#include "ui/utils/dates.h"
#include "ui/utils/ownership.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>

namespace lumeno {

namespace {

const QString kSeparator = QString::fromLatin1(kLastMessageSeparator);
const QString kServerFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// A sort key for a server time: its digits yyyyMMddHHmmss as one number when
// the text has the server's form (then number order is time order), otherwise
// the parsed time's digits. -1 when it cannot be read.
qint64 timeKey(const QString &text)
{
    static constexpr int kDigits[] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18};
    const auto digitsOf = [](const QString &t) -> qint64 {
        qint64 key = 0;
        for (int i : kDigits) {
            const char16_t c = t.at(i).unicode();
            if (c < u'0' || c > u'9')
                return -1;
            key = key * 10 + (c - u'0');
        }
        return key;
    };
    if (text.size() == 19 && text.at(4) == u'-' && text.at(7) == u'-' && text.at(10) == u' ' && text.at(13) == u':' &&
        text.at(16) == u':') {
        if (const qint64 key = digitsOf(text); key >= 0)
            return key;
    }
    const auto parsed = parseServerTime(text);
    if (!parsed || !parsed->isValid())
        return -1;
    return digitsOf(parsed->toString(kServerFormat));
}

// Newest first; a key that could not be read goes first, as the pair that
// "compares as greater" does in the ascending order before it is reversed.
template <class KeyOf>
void sortNewestFirst(QList<VisitorPtr> &list, KeyOf keyOf)
{
    std::vector<std::pair<qint64, qsizetype>> keyed;
    keyed.reserve(std::size_t(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i)
        keyed.emplace_back(keyOf(*list.at(i)), i);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        if ((a.first < 0) != (b.first < 0))
            return a.first < 0;
        return a.first > b.first;
    });
    QList<VisitorPtr> sorted;
    sorted.reserve(list.size());
    for (const auto &[key, at] : keyed)
        sorted.append(std::move(list[at]));
    list = std::move(sorted);
}

}  // namespace

QString lastMessageSender(const Visitor &visitor)
{
    if (!visitor.lastMessage)
        return {};
    const qsizetype at = visitor.lastMessage->indexOf(kSeparator);
    return at < 0 ? *visitor.lastMessage : visitor.lastMessage->left(at);
}

QString lastMessageData(const Visitor &visitor)
{
    if (!visitor.lastMessage)
        return {};
    const QString &text = *visitor.lastMessage;
    const qsizetype first = text.indexOf(kSeparator);
    if (first < 0)
        return {};
    const qsizetype start = first + kSeparator.size();
    const qsizetype next = text.indexOf(kSeparator, start);
    return next < 0 ? text.mid(start) : text.mid(start, next - start);
}

ConvLists computeConvLists(const ConvScreenValueUpdate &state)
{
    ConvLists out;
    QHash<QString, const MWidget *> widgetOf;
    for (const MWidget &w : state.widgets)
        if (!widgetOf.contains(w.au))
            widgetOf.insert(w.au, &w);

    const qint64 now = timeKey(QDateTime::currentDateTime().toString(kServerFormat));
    QList<VisitorPtr> closed;
    QList<VisitorPtr> blocked;
    // Ownership depends only on the active-op text and the widget, and most
    // conversations share a handful of texts: each pair is read once.
    struct Owner {
        bool me = false;
        bool waiting = false;
        bool other = false;
    };
    QHash<std::pair<QString, const MWidget *>, Owner> owners;
    for (const VisitorPtr &v : state.visitors) {
        const MWidget *widget = widgetOf.value(v->widgetAu);
        if (!widget)
            continue;
        // Also rewrites "closed" and "waiting" in place, as every ownership test does.
        const bool isClosed = thisVisitorClosed(*v);
        if (state.op) {
            const auto key = std::make_pair(v->activeOp, widget);
            auto it = owners.constFind(key);
            if (it == owners.constEnd()) {
                Visitor probe;
                probe.activeOp = v->activeOp;
                Owner o;
                o.me = thisVisitorOnMe(*state.op, probe, *widget);
                o.waiting = thisVisitorOnWait(*state.op, probe, *widget);
                o.other = thisVisitorOnOther(*state.op, probe, *widget);
                it = owners.insert(key, o);
            }
            const bool fromVisitor = v->unread && lastMessageSender(*v) == v->au && v->au != v->widgetAu;
            if (it->me) {
                out.chat[0].append(v);
                if (fromVisitor)
                    ++out.meBadge;
            }
            if (it->waiting) {
                out.chat[1].append(v);
                if (fromVisitor)
                    ++out.waitingBadge;
            }
            if (it->other)
                out.chat[2].append(v);
        }
        if (isClosed && v->lastMessageTs)
            closed.append(v);
        // Only a text that names the block can be one.
        if (v->activeOp.contains(u"blocked") && thisVisitorBlocked(*v))
            blocked.append(v);
    }
    const auto lastMessageKey = [&now](const Visitor &v) { return v.lastMessageTs ? timeKey(*v.lastMessageTs) : now; };
    for (auto &segment : out.chat)
        sortNewestFirst(segment, lastMessageKey);

    const auto lastActionKey = [](const Visitor &v) { return timeKey(v.lastAction.trimmed()); };
    out.closed = deleteDuplicates(closed);
    sortNewestFirst(out.closed, lastActionKey);
    out.blocked = deleteDuplicates(blocked);
    sortNewestFirst(out.blocked, lastActionKey);

    if (state.visits) {
        out.visits = *state.visits;
        sortNewestFirst(out.visits, [](const Visitor &v) {
            return v.visits && !v.visits->isEmpty() ? timeKey(v.visits->last().time) : qint64(-1);
        });
    }

    QHash<QString, VisitorPtr> lastByAu;
    const bool anyVisitorOnline = std::any_of(state.presence.cbegin(), state.presence.cend(), [](const auto &e) {
        return entryValue(e, QStringLiteral("t")) == u"vi";
    });
    if (anyVisitorOnline) {
        lastByAu.reserve(state.visitors.size());
        for (const VisitorPtr &v : state.visitors)
            lastByAu.insert(v->au, v);
    }
    for (const HomeStreamEntry &entry : state.presence) {
        const QString t = entryValue(entry, QStringLiteral("t"));
        const QString au = entryValue(entry, QStringLiteral("au"));
        if (t == u"vi") {
            ++out.onlineVisitors;
            out.onlineVisitorAus.insert(au);
            if (VisitorPtr v = lastByAu.value(au))
                out.onlineUsers.append(v);
        } else if (t == u"op") {
            ++out.onlineOperators;
            out.onlineOperatorAus.insert(au);
        }
    }
    return out;
}

}  // namespace lumeno
