#include "ui/conv_screen/conv_lists.h"

#include "data/quick_text.h"
#include "ui/utils/core/dates.h"
#include "ui/utils/core/ownership.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <deque>
#include <numeric>
#include <optional>
#include <unordered_map>

namespace lumeno {

namespace {

const QString kSeparator = QString::fromLatin1(kLastMessageSeparator);
const QString kServerFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// A sort key for a server time: its digits yyyyMMddHHmmss as one number when
// the text has the server's form (then number order is time order), otherwise
// the parsed time's digits. -1 when it cannot be read.
qint64 timeKey(QStringView text)
{
    const auto digitsOf = [](QStringView t) -> qint64 {
        if (t.size() != 19)
            return -1;
        static constexpr int kDigits[] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18};
        const char16_t *c = t.utf16();
        qint64 key = 0;
        for (int i : kDigits) {
            const unsigned d = unsigned(c[i]) - u'0';
            if (d > 9)
                return -1;
            key = key * 10 + d;
        }
        return key;
    };
    if (text.size() == 19 && text[4] == u'-' && text[7] == u'-' && text[10] == u' ' && text[13] == u':' &&
        text[16] == u':') {
        if (const qint64 key = digitsOf(text); key >= 0)
            return key;
    }
    const auto parsed = parseServerTime(text.toString());
    if (!parsed || !parsed->isValid())
        return -1;
    return digitsOf(parsed->toString(kServerFormat));
}

// The visitors at `places` of `from`, newest first; a key that could not be
// read goes first, as the pair that "compares as greater" does in the
// ascending order before it is reversed; equal keys keep their order. Each
// entry is sorted as one number: its rank (0 for no key, then newest first)
// above its place.
template <class KeyOf>
QList<VisitorPtr> newestFirst(const QList<VisitorPtr> &from, const std::vector<qsizetype> &places, KeyOf keyOf)
{
    constexpr int kPlaceBits = 17;
    constexpr qint64 kKeyLimit = qint64(1) << 47;  // above every 14-digit key
    const std::size_t n = places.size();
    QList<VisitorPtr> sorted;
    sorted.reserve(qsizetype(n));
    if (n < (std::size_t(1) << kPlaceBits)) {
        std::vector<quint64> keyed;
        keyed.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            const qint64 key = keyOf(*from.at(places[i]));
            const quint64 rank = key < 0 ? 0 : quint64(kKeyLimit - std::min(key, kKeyLimit - 1));
            keyed.push_back(rank << kPlaceBits | quint64(i));
        }
        std::sort(keyed.begin(), keyed.end());
        for (const quint64 k : keyed)
            sorted.append(from.at(places[std::size_t(k & ((quint64(1) << kPlaceBits) - 1))]));
    } else {
        std::vector<std::pair<qint64, qsizetype>> keyed;
        keyed.reserve(n);
        for (const qsizetype at : places)
            keyed.emplace_back(keyOf(*from.at(at)), at);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
            if ((a.first < 0) != (b.first < 0))
                return a.first < 0;
            return a.first > b.first;
        });
        for (const auto &[key, at] : keyed)
            sorted.append(from.at(at));
    }
    return sorted;
}

// The places whose visitor is the first of his au among them, in order.
std::vector<qsizetype> firstOfEachAu(const QList<VisitorPtr> &from, const std::vector<qsizetype> &places)
{
    std::vector<qsizetype> kept;
    kept.reserve(places.size());
    QuickTextSet seen(qsizetype(places.size()));
    for (const qsizetype at : places)
        if (seen.insert(from.at(at)->au))
            kept.push_back(at);
    return kept;
}

}  // namespace

namespace {

// lastMessageSender(visitor) == au, without a copy of the sender.
bool lastMessageIsFrom(const Visitor &visitor, const QString &au)
{
    if (!visitor.lastMessage)
        return au.isEmpty();
    const QStringView text(*visitor.lastMessage);
    const qsizetype at = quickIndexOf(text, kSeparator);
    return (at < 0 ? text : text.first(at)) == au;
}

// Ownership depends only on the active-op text and the widget, and most
// conversations share a handful of texts: each pair is read once. Keys view
// the texts kept alive in `texts`.
struct OwnerKey {
    QStringView text;
    const MWidget *widget = nullptr;
    bool operator==(const OwnerKey &o) const { return widget == o.widget && sameText(text, o.text); }
};
struct OwnerKeyHash {
    std::size_t operator()(const OwnerKey &k) const noexcept
    {
        return quickTextHash(k.text) ^ (std::hash<const void *>()(k.widget) * 0x9E3779B97F4A7C15ull);
    }
};
struct Owner {
    bool me = false;
    bool waiting = false;
    bool other = false;
};

class OwnerCache {
public:
    explicit OwnerCache(const Operator &me) : m_me(me) { m_few.reserve(kFew); }

    const Owner &of(const QString &activeOp, const MWidget &widget)
    {
        // A handful of pairs is looked through in turn, quicker than hashing.
        for (const Few &f : m_few)
            if (f.widget == &widget && sameText(f.text, activeOp))
                return f.owner;
        if (m_few.size() < kFew) {
            m_few.push_back({activeOp, &widget, read(activeOp, widget)});
            return m_few.back().owner;
        }
        const auto it = m_many.find(OwnerKey{activeOp, &widget});
        if (it != m_many.end())
            return it->second;
        m_texts.push_back(activeOp);
        return m_many.emplace(OwnerKey{m_texts.back(), &widget}, read(activeOp, widget)).first->second;
    }

private:
    static constexpr std::size_t kFew = 8;
    struct Few {
        QString text;
        const MWidget *widget;
        Owner owner;
    };

    Owner read(const QString &activeOp, const MWidget &widget) const
    {
        Visitor probe;
        probe.activeOp = activeOp;
        Owner o;
        o.me = thisVisitorOnMe(m_me, probe, widget);
        o.waiting = thisVisitorOnWait(m_me, probe, widget);
        o.other = thisVisitorOnOther(m_me, probe, widget);
        return o;
    }

    const Operator &m_me;
    std::vector<Few> m_few;  // reserved: its owners are handed out by reference
    std::deque<QString> m_texts;
    std::unordered_map<OwnerKey, Owner, OwnerKeyHash> m_many;
};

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
    // The first widget of each au; the keys view the state's texts.
    std::unordered_map<QStringView, const MWidget *, QuickTextHash, SameText> widgetOf;
    for (const MWidget &w : state.widgets)
        widgetOf.emplace(QStringView(w.au), &w);

    const qint64 now = timeKey(QDateTime::currentDateTime().toString(kServerFormat));
    // Places in state.visitors; each list is copied once, sorted.
    std::array<std::vector<qsizetype>, 3> chat;
    std::vector<qsizetype> closed;
    std::vector<qsizetype> blocked;
    std::optional<OwnerCache> owners;
    if (state.op)
        owners.emplace(*state.op);
    static constexpr QStringView kBlocked = u"blocked";
    for (qsizetype at = 0; at < state.visitors.size(); ++at) {
        const VisitorPtr &v = state.visitors.at(at);
        const auto found = widgetOf.find(QStringView(v->widgetAu));
        if (found == widgetOf.end())
            continue;
        const MWidget *widget = found->second;
        // Also rewrites "closed" and "waiting" in place, as every ownership test does.
        const bool isClosed = thisVisitorClosed(*v);
        if (owners) {
            const Owner &owner = owners->of(v->activeOp, *widget);
            const auto fromVisitor = [&] {
                return v->unread && v->au != v->widgetAu && lastMessageIsFrom(*v, v->au);
            };
            if (owner.me) {
                chat[0].push_back(at);
                if (fromVisitor())
                    ++out.meBadge;
            }
            if (owner.waiting) {
                chat[1].push_back(at);
                if (fromVisitor())
                    ++out.waitingBadge;
            }
            if (owner.other)
                chat[2].push_back(at);
        }
        if (isClosed && v->lastMessageTs)
            closed.push_back(at);
        // Only a text that names the block can be one.
        if (quickIndexOf(v->activeOp, kBlocked) >= 0 && thisVisitorBlocked(*v))
            blocked.push_back(at);
    }
    const auto lastMessageKey = [&now](const Visitor &v) { return v.lastMessageTs ? timeKey(*v.lastMessageTs) : now; };
    for (std::size_t segment = 0; segment < chat.size(); ++segment)
        out.chat[segment] = newestFirst(state.visitors, chat[segment], lastMessageKey);

    const auto lastActionKey = [](const Visitor &v) { return timeKey(QStringView(v.lastAction).trimmed()); };
    out.closed = newestFirst(state.visitors, firstOfEachAu(state.visitors, closed), lastActionKey);
    out.blocked = newestFirst(state.visitors, firstOfEachAu(state.visitors, blocked), lastActionKey);

    if (state.visits) {
        std::vector<qsizetype> all(std::size_t(state.visits->size()));
        std::iota(all.begin(), all.end(), qsizetype(0));
        out.visits = newestFirst(*state.visits, all, [](const Visitor &v) {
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
