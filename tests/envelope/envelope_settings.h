#pragma once

#include "data/source/server_settings.h"

// Settings for the tests. The field names sort in another order than the one
// the envelope must keep, so a sorting writer shows.
inline lumeno::ServerSettings testServerSettings(const QString &webRoot = QStringLiteral("https://web.test"))
{
    lumeno::ServerSettings s;
    s.web = QUrl(webRoot);
    s.socket = QUrl(QStringLiteral("wss://socket.test"));
    s.key = QByteArrayLiteral("Lq7#pX2!vR9@kM4$");
    s.iv = QByteArrayLiteral("Zt8&wN3*bH6^cJ1%");
    s.timeField = QStringLiteral("z");
    s.operationField = QStringLiteral("c");
    s.modeField = QStringLiteral("q");
    s.payloadField = QStringLiteral("a");
    s.path = QStringLiteral("php/in.php");
    return s;
}
