#pragma once

#include "data/operator.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace lumeno {

// The channel of a conversation of two ids: an id that already is a channel
// (holds "-") wins, a before b; otherwise both, in ascending code order,
// joined by "-". A visitor conversation is channelIdMaker(visitor au, widget au).
QString channelIdMaker(const QString &a, const QString &b);
// The same with "aannnnnnddd" as mark and joiner: the pair id of two operators.
QString channelIdMaker2(const QString &a, const QString &b);

// The socket rooms of my conversations with fellow operators: for each
// membership, in order, the pair id of its operator and me, then the channel
// of that pair id and "operatorsChat".
QStringList getChannelsFromPartnerDis(const QList<Di> &memberships, const QString &myAu);

// The presence rooms of the given widget aus: each with "onlineLi" appended.
QStringList addEndToKeys(const QStringList &keys);

}  // namespace lumeno
