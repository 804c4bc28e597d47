#pragma once

#include <QString>
#include <QStringList>

namespace lumeno {

// The channel of a conversation of two ids: an id that already is a channel
// (holds "-") wins, a before b; otherwise both, in ascending code order,
// joined by "-". A visitor conversation is channelIdMaker(visitor au, widget au).
QString channelIdMaker(const QString &a, const QString &b);
// The same with "aannnnnnddd" as mark and joiner: the pair id of two operators.
QString channelIdMaker2(const QString &a, const QString &b);

// The presence rooms of the given widget aus: each with "onlineLi" appended.
QStringList addEndToKeys(const QStringList &keys);

}  // namespace lumeno
