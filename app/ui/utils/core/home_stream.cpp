/*
 * Passes items to one listener at a time and queues them while there is none. Attaching a listener
 * drains the queue in arrival order; closing empties it for good. The helpers read and write
 * entries as small ordered key-value lists.
 */
#include "ui/utils/core/home_stream.h"

namespace lumeno {

QString entryValue(const HomeStreamEntry &entry, const QString &key)
{
    for (const auto &[k, v] : entry)
        if (k == key)
            return v;
    return {};
}

void setEntryValue(HomeStreamEntry &entry, const QString &key, const QString &value)
{
    for (auto &[k, v] : entry)
        if (k == key) {
            v = value;
            return;
        }
    entry.append({key, value});
}

bool isControlItem(const HomeStreamItem &item, const char *control)
{
    return item.size() == 1 && entryValue(item.first(), QStringLiteral("au")) == QLatin1String(control);
}

HomeStream::HomeStream(QObject *parent) : QObject(parent) {}

void HomeStream::add(HomeStreamItem item)
{
    if (m_closed)
        return;
    if (!m_listener) {
        m_waiting.append(std::move(item));
        return;
    }
    // A copy: the listener may replace itself while it runs.
    auto listener = m_listener;
    listener(item);
}

void HomeStream::listen(Listener listener)
{
    // The conditions are read again on each turn because a listener may replace or cancel itself,
    // or close the stream, while it handles an item.
    m_listener = std::move(listener);
    while (m_listener && !m_closed && !m_waiting.isEmpty()) {
        auto item = m_waiting.takeFirst();
        auto l = m_listener;
        l(item);
    }
}

void HomeStream::cancelListener()
{
    m_listener = nullptr;
}

void HomeStream::close()
{
    if (m_closed)
        return;
    // Set before the signal, so a slot that calls close again returns early.
    m_closed = true;
    m_waiting.clear();
    m_listener = nullptr;
    Q_EMIT streamClosed();
}

}  // namespace lumeno
