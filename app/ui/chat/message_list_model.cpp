/*
 * Turns stored messages into the rows of the chat list and holds them as a Qt model with their
 * keys, fade times, measured heights and voice players. chatListRows picks and sorts the messages,
 * keyedRows gives each row a unique key, and setRows compares such a list with the standing rows
 * by key. A row that is gone stays in m_rows with a leaving time until finishLeaving removes it,
 * so the model can hold more rows than displayed() lists. Fades are not stored as steps: presence
 * works them out from the row's times and m_clock whenever it is asked.
 */
#include "ui/chat/message_list_model.h"

#include "ui/chat/content_views.h"
#include "ui/utils/core/dates.h"
#include "ui/utils/core/message_display.h"

#include <QEasingCurve>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumeno {

// Outside the narrow layout, 280 is taken off twice and 60% of the rest is used: a window of 1560
// gives (1560 - 560) * 0.6 = 600. A result above 900 is scaled once more, so 2160 gives 960 and
// then 576.
double maxBubbleWidthFor(double windowWidth)
{
    double width = isNarrowWidth(windowWidth) ? windowWidth - 151.0 : (windowWidth - 280.0 - 280.0) * 0.6;
    if (width > 900.0)
        width *= 0.6;
    return width;
}

QList<MessagePtr> chatListRows(const QList<MessagePtr> &messages, const QString &teamCode,
                               const AppLocalizations &l10n)
{
    // The time is parsed once per message and kept here, so the sort compares plain numbers.
    struct Entry {
        MessagePtr message;
        qint64 time;
    };
    std::vector<Entry> kept;
    kept.reserve(messages.size());
    // Walked backwards so that, of equal times, the later box entry comes first.
    for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
        const MessagePtr &m = *it;
        // Null entries and messages without a department drop out here, which lets the later steps
        // dereference each message unchecked.
        if (!m || !m->department || (*m->department != teamCode && *m->department != QLatin1String("all")))
            continue;
        const auto time = m->time ? serverTimeMillis(*m->time) : std::nullopt;
        kept.push_back({m, time.value_or(std::numeric_limits<qint64>::min())});
    }
    // The sort has to be stable to keep the backward order among equal times. Box entries A(10),
    // B(10), C(5) are collected as C, B, A and come out as B, A, C.
    std::stable_sort(kept.begin(), kept.end(), [](const Entry &a, const Entry &b) { return a.time > b.time; });
    QList<MessagePtr> sorted;
    sorted.reserve(qsizetype(kept.size()));
    for (const Entry &e : kept)
        sorted << e.message;
    return listMessageTabeling(sorted, l10n);
}

// An empty list gives true as well, since all_of holds for no elements.
bool showsEmptyState(const QList<MessagePtr> &rows)
{
    static const QSet<QString> quiet{QStringLiteral("TEXT"), QStringLiteral("FILE"), QStringLiteral("fields"),
                                     QStringLiteral("article")};
    return std::all_of(rows.cbegin(), rows.cend(), [](const MessagePtr &m) { return quiet.contains(m->type); });
}

// Keys must be unique because setRows finds rows by key alone. Two records with id 7 become "m:7"
// and "m:7#1"; a date row takes its text plus the id of the row before it, or "-" when it stands
// first.
QList<ChatRow> keyedRows(const QList<MessagePtr> &rows)
{
    QList<ChatRow> out;
    out.reserve(rows.size());
    QHash<QString, int> seen;
    seen.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const MessagePtr &m = rows.at(i);
        QString key;
        if (m->type == QLatin1String("TOOLTIP"))
            key = QStringLiteral("date:%1|%2").arg(m->data, i > 0 ? rows.at(i - 1)->id : QStringLiteral("-"));
        else
            key = QStringLiteral("m:") + m->id;
        // Two records with one id (a stored duplicate) must not share a key either.
        const int n = seen[key]++;
        if (n > 0)
            key += QStringLiteral("#%1").arg(n);
        out.push_back({key, m});
    }
    return out;
}

MessageListModel::MessageListModel(QObject *parent) : QAbstractListModel(parent)
{
    // Row times count from here and are never negative, which leaves -1 free to mean "not set".
    m_clock.start();
}

// Defined here rather than in the header because destroying the player map needs the complete
// PlayerWidget type, which the header only declares.
MessageListModel::~MessageListModel() = default;

int MessageListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MessageListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &r = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return r.message->data;
    case KeyRole:
        return r.key;
    case MessageRole:
        // A bare pointer that owns nothing: it is good only while something, such as the row,
        // still holds the message.
        return QVariant::fromValue(static_cast<void *>(r.message.get()));
    default:
        return {};
    }
}

int MessageListModel::rowOf(const QString &key) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).key == key)
            return i;
    }
    return -1;
}

// The key of the newest "seen" row that stays (rows are newest first).
template <class Rows>
static QString newestSeenKey(const Rows &rows)
{
    for (const auto &r : rows) {
        if (r.leavingSince < 0 && r.message->type == QLatin1String("seen"))
            return r.key;
    }
    return {};
}

static bool sameContent(const Message &a, const Message &b)
{
    return a.type == b.type && a.data == b.data && a.reply == b.reply && a.from == b.from && a.time == b.time;
}

QList<ChatRow> MessageListModel::stableKeys(const QList<ChatRow> &rows)
{
    // A pending copy turns into the server's message in place, taking its
    // id: the same object keeps the key it came with, so it stays one row
    // rather than one fading out while the other fades in. The objects are
    // those of the rows shown, alive while looked up.
    QHash<const Message *, QString> keyOf;
    keyOf.reserve(rows.size());
    QList<ChatRow> out = rows;
    QSet<QString> used;
    for (ChatRow &r : out) {
        if (r.message->type == QLatin1String("TOOLTIP"))
            continue;
        // Say a copy was shown as "m:sending1" and its object now has id 42: keyedRows calls it
        // "m:42", and the lookup by object brings "m:sending1" back. A key already taken by an
        // earlier row is not reused.
        const auto before = m_keyOf.constFind(r.message.get());
        if (before != m_keyOf.constEnd() && *before != r.key && !used.contains(*before))
            r.key = *before;
        used.insert(r.key);
        keyOf.insert(r.message.get(), r.key);
    }
    // A date row is keyed by the row beside it.
    for (int i = 0; i < out.size(); ++i) {
        // This waits until the message keys are settled. Built from the new id instead, the date
        // row would change its key and fade out and in beside a message that stayed.
        if (out.at(i).message->type == QLatin1String("TOOLTIP") && i > 0)
            out[i].key = QStringLiteral("date:%1|%2").arg(out.at(i).message->data, out.at(i - 1).key);
    }
    // Replaced as a whole, so no address of a message that has gone stays behind to match a later
    // object placed at the same address.
    m_keyOf = std::move(keyOf);
    return out;
}

void MessageListModel::setRows(const QList<ChatRow> &given, bool animate)
{
    const QList<ChatRow> rows = stableKeys(given);
    m_displayed.clear();
    m_displayed.reserve(rows.size());
    for (const ChatRow &r : rows)
        m_displayed << r.message;

    if (!animate) {
        beginResetModel();
        m_rows.clear();
        m_rows.reserve(rows.size());
        // enteredAt stays -1, so presence gives 1 at once and nothing fades in.
        for (const ChatRow &r : rows)
            m_rows.push_back(Row{r.key, r.message});
        endResetModel();
        dropUnusedPlayers();
        return;
    }

    // Read before m_rows changes, as invalidateSeen compares it with the state afterwards.
    const QString newestSeenBefore = newestSeenKey(m_rows);
    const qint64 now = m_clock.elapsed();
    if (insertInFront(rows, now)) {
        invalidateSeen(newestSeenBefore);
        return;
    }
    QHash<QString, int> target;
    target.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        target.insert(rows.at(i).key, i);

    // Rows that are gone stay, fading, after the nearest earlier row that remains.
    QHash<QString, QList<Row>> leavingAfter;
    QString anchor;
    for (Row &r : m_rows) {
        if (target.contains(r.key)) {
            anchor = r.key;
            continue;
        }
        // A row already fading keeps its first leaving time; otherwise each new list would start
        // its fade again.
        if (r.leavingSince < 0)
            r.leavingSince = now;
        leavingAfter[anchor].push_back(r);
    }

    // The kept rows must stand in the same order as before; otherwise (a time
    // changed) the list is laid anew.
    int last = -1;
    bool sameOrder = true;
    for (const Row &r : m_rows) {
        const auto it = target.constFind(r.key);
        if (it == target.constEnd())
            continue;
        if (*it < last) {
            sameOrder = false;
            break;
        }
        last = *it;
    }

    QHash<QString, int> current;
    current.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i)
        current.insert(m_rows.at(i).key, i);

    QList<Row> combined;
    combined.reserve(rows.size() + m_rows.size());
    // Leaving rows with no kept row before them were filed under the empty key, so they go in
    // front.
    combined += leavingAfter.value(QString());
    for (const ChatRow &r : rows) {
        const auto it = current.constFind(r.key);
        Row row{r.key, r.message, now};
        if (it != current.constEnd()) {
            const Row &old = m_rows.at(*it);
            // A row that comes back while fading out enters anew; a row that merely stays keeps
            // its time and does not fade in again.
            row.enteredAt = old.leavingSince >= 0 ? now : old.enteredAt;
            if (old.message == r.message || sameContent(*old.message, *r.message)) {
                row.heightWidth = old.heightWidth;
                row.height = old.height;
            }
        }
        combined.push_back(row);
        combined += leavingAfter.value(r.key);
    }

    if (!sameOrder) {
        // The combined rows carry their old times over, so fades under way continue after the
        // reset.
        beginResetModel();
        m_rows = combined;
        endResetModel();
        dropUnusedPlayers();
        return;
    }

    // Kept rows stay in place; only the new ones are inserted, run by run.
    int i = 0;
    // Here the keys of m_rows appear in combined in the same order, so one pass over both is
    // enough. With old rows A, B, C and new rows A, D, C, combined is A, B (leaving), D, C: A and
    // B match, D is inserted at 2, then C matches.
    int j = 0;
    while (j < combined.size()) {
        if (i < m_rows.size() && m_rows.at(i).key == combined.at(j).key) {
            const bool changed = m_rows.at(i).height != combined.at(j).height ||
                                 m_rows.at(i).message != combined.at(j).message ||
                                 m_rows.at(i).leavingSince != combined.at(j).leavingSince;
            m_rows[i] = combined.at(j);
            if (changed)
                Q_EMIT dataChanged(index(i), index(i));
            ++i;
            ++j;
            continue;
        }
        int run = 0;
        while (j + run < combined.size() &&
               !(i < m_rows.size() && m_rows.at(i).key == combined.at(j + run).key))
            ++run;
        beginInsertRows({}, i, i + run - 1);
        for (int k = 0; k < run; ++k)
            m_rows.insert(i + k, combined.at(j + k));
        endInsertRows();
        i += run;
        j += run;
    }
    invalidateSeen(newestSeenBefore);
}

bool MessageListModel::insertInFront(const QList<ChatRow> &rows, qint64 now)
{
    // The usual change, a message come in: new rows before the rows as they
    // stand, nothing leaving. Keys are unique, so a match is the old list.
    const qsizetype front = rows.size() - m_rows.size();
    if (front < 0)
        return false;
    // All keys are checked before anything is altered, so a false return leaves m_rows untouched
    // for the full comparison in setRows.
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).leavingSince >= 0 || m_rows.at(i).key != rows.at(front + i).key)
            return false;
    }
    // Replaced messages are announced before the insertion, while i is still the row's index in
    // the model.
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        Row &old = m_rows[i];
        const MessagePtr &message = rows.at(front + i).message;
        if (old.message == message)
            continue;
        if (!sameContent(*old.message, *message)) {
            old.heightWidth = -1;
            old.height = -1;
        }
        old.message = message;
        Q_EMIT dataChanged(index(int(i)), index(int(i)));
    }
    if (front > 0) {
        beginInsertRows({}, 0, int(front) - 1);
        // Prepending from the last new row to the first leaves rows.at(0) at row 0.
        for (qsizetype i = front - 1; i >= 0; --i)
            m_rows.prepend(Row{rows.at(i).key, rows.at(i).message, now});
        endInsertRows();
    }
    return true;
}

void MessageListModel::invalidateSeen(const QString &newestSeenBefore)
{
    // A newer "seen" hides the older ones: their rows change size. Without
    // one the seen rows stay as they were measured.
    if (newestSeenKey(m_rows) == newestSeenBefore)
        return;
    for (int k = 0; k < m_rows.size(); ++k) {
        if (m_rows.at(k).message->type == QLatin1String("seen")) {
            // Clearing the height alone is enough: cachedHeight then returns -1 even for a
            // matching width.
            m_rows[k].height = -1;
            Q_EMIT dataChanged(index(k), index(k));
        }
    }
}

// Leaving wins over entering. Halfway through either fade the cubic curve gives 0.875: 275 ms into
// an entry as 1 - 0.5^3, and 500 ms into a removal as 1 - 0.5^3.
double MessageListModel::presence(int row) const
{
    const Row &r = m_rows.at(row);
    const qint64 now = m_clock.elapsed();
    if (r.leavingSince >= 0) {
        const double t = std::clamp(double(now - r.leavingSince) / kRemoveMs, 0.0, 1.0);
        return 1.0 - QEasingCurve(QEasingCurve::InCubic).valueForProgress(t);
    }
    if (r.enteredAt < 0)
        return 1.0;
    const double t = std::clamp(double(now - r.enteredAt) / kInsertMs, 0.0, 1.0);
    return QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
}

bool MessageListModel::animating() const
{
    const qint64 now = m_clock.elapsed();
    // A leaving row counts however long ago it began, so the answer stays true until finishLeaving
    // has removed it.
    return std::any_of(m_rows.cbegin(), m_rows.cend(), [now](const Row &r) {
        return r.leavingSince >= 0 || (r.enteredAt >= 0 && now - r.enteredAt < kInsertMs);
    });
}

void MessageListModel::finishLeaving()
{
    const qint64 now = m_clock.elapsed();
    bool dropped = false;
    // Runs from the end so that a removal does not shift the rows still to be checked.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (m_rows.at(i).leavingSince >= 0 && now - m_rows.at(i).leavingSince >= kRemoveMs) {
            beginRemoveRows({}, i, i);
            m_rows.removeAt(i);
            endRemoveRows();
            dropped = true;
        }
    }
    if (dropped)
        dropUnusedPlayers();
}

// The model owns the player. The pointer holds until dropUnusedPlayers finds no row with this id,
// so look it up again rather than keep it.
PlayerWidget *MessageListModel::player(const QString &messageId)
{
    auto &slot = m_players[messageId.toStdString()];
    if (!slot)
        slot = std::make_unique<PlayerWidget>(messageId);
    return slot.get();
}

PlayerWidget *MessageListModel::existingPlayer(const QString &messageId) const
{
    const auto it = m_players.find(messageId.toStdString());
    return it == m_players.end() ? nullptr : it->second.get();
}

// Leaving rows still count, so a player outlives its message until the fade is over and the row is
// removed.
void MessageListModel::dropUnusedPlayers()
{
    QSet<QString> ids;
    for (const Row &r : m_rows)
        ids.insert(r.message->id);
    for (auto it = m_players.begin(); it != m_players.end();) {
        if (ids.contains(QString::fromStdString(it->first)))
            ++it;
        else
            it = m_players.erase(it);
    }
}

int MessageListModel::cachedHeight(int row, int width) const
{
    const Row &r = m_rows.at(row);
    return r.heightWidth == width ? r.height : -1;
}

// Const because measuring happens while drawing; the two height fields are mutable for this. One
// width is remembered per row, so a new width overwrites the last.
void MessageListModel::cacheHeight(int row, int width, int height) const
{
    const Row &r = m_rows.at(row);
    r.heightWidth = width;
    r.height = height;
}

}  // namespace lumeno

namespace lumeno {

// No real width equals -1, so resetting the width makes each cached height miss.
void MessageListModel::forgetHeights()
{
    for (const Row &r : m_rows)
        r.heightWidth = -1;
}

}  // namespace lumeno
