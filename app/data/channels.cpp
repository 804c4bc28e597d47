/*
 * Builds channel and room names from ids by joining text. The two-id names come out the same
 * whichever id is given first, as long as neither holds the joiner.
 */
#include "data/channels.h"

namespace lumeno {

namespace {

QString joinSorted(const QString &a, const QString &b, const QString &joiner)
{
    // With "-" as joiner, "x-y" and "z" give "x-y": the other id is dropped.
    if (a.contains(joiner))
        return a;
    if (b.contains(joiner))
        return b;
    // QString orders by UTF-16 code units, as the server and the widget do.
    return b < a ? b + joiner + a : a + joiner + b;
}

}  // namespace

QString channelIdMaker(const QString &a, const QString &b)
{
    return joinSorted(a, b, QStringLiteral("-"));
}

QString channelIdMaker2(const QString &a, const QString &b)
{
    return joinSorted(a, b, QStringLiteral("aannnnnnddd"));
}

QStringList getChannelsFromPartnerDis(const QList<Di> &memberships, const QString &myAu)
{
    QStringList rooms;
    rooms.reserve(memberships.size() * 2);
    for (const Di &d : memberships) {
        const QString pair = channelIdMaker2(d.opAu, myAu);
        // The pair id is itself sorted against the fixed word: one starting with "3" comes before
        // "operatorsChat", one starting with "z" after it.
        rooms << pair << channelIdMaker(pair, QStringLiteral("operatorsChat"));
    }
    return rooms;
}

QStringList addEndToKeys(const QStringList &keys)
{
    QStringList rooms;
    rooms.reserve(keys.size());
    for (const QString &key : keys)
        rooms << key + QStringLiteral("onlineLi");
    return rooms;
}

}  // namespace lumeno
