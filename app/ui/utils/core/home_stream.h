#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <utility>

namespace lumeno {

// One entry of the home stream: text keys and values in the order they were set
// ("t", "au", "lat" for presence; "au" alone for a control item).
using HomeStreamEntry = QList<std::pair<QString, QString>>;
// One item: a presence list, or a control list of exactly one entry.
using HomeStreamItem = QList<HomeStreamEntry>;

// The value under `key`, or an empty text.
QString entryValue(const HomeStreamEntry &entry, const QString &key);
void setEntryValue(HomeStreamEntry &entry, const QString &key, const QString &value);

// Control items, told apart from presence lists by the "au" of the first entry.
inline constexpr char kMoveMode[] = "MoveMode";
inline constexpr char kMoveModeCanceled[] = "MoveModeCanceled";
inline constexpr char kClosedNow[] = "closedNow";
bool isControlItem(const HomeStreamItem &item, const char *control);

// The single-listener stream from the session controller to the conversation
// list. Items added before the listener attaches wait for it; nothing is
// delivered after close.
class HomeStream : public QObject {
    Q_OBJECT
public:
    using Listener = std::function<void(const HomeStreamItem &)>;
    explicit HomeStream(QObject *parent = nullptr);

    void add(HomeStreamItem item);
    // Replaces the listener; the waiting items go to it at once.
    void listen(Listener listener);
    void cancelListener();
    bool hasListener() const { return bool(m_listener); }
    void close();
    bool isClosed() const { return m_closed; }

Q_SIGNALS:
    void streamClosed();

private:
    Listener m_listener;
    QList<HomeStreamItem> m_waiting;
    bool m_closed = false;
};

}  // namespace lumeno
