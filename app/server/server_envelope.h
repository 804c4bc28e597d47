#pragma once

#include "server/http_client.h"

#include <QList>
#include <QString>
#include <QCoro/QCoroTask>

#include <nlohmann/json.hpp>

#include <utility>

namespace lumeno {

using QueryItems = QList<std::pair<QString, QString>>;

// The operation text of a get-form request: the script path, "?" and the
// items joined by "&". Keys and values are percent-encoded (unreserved
// characters kept), so a value holding "&", "=", "#" or "?" stays one value;
// the program's own ids come out unchanged.
QString getOperation(const QString &path, const QueryItems &query);

// The JSON text of a request envelope, its entries in this order: time (a
// number), operation, mode, payload. The field names are the server
// settings'. `payload` is an object in the caller's key order, or, for the
// get form, the empty string; null counts as an empty object.
QByteArray envelopeJson(qint64 timeMillis, const QString &operation, const QString &mode,
                        const nlohmann::ordered_json &payload);
// The POST body: Base64 of the enciphered envelope JSON.
QByteArray envelopeBody(qint64 timeMillis, const QString &operation, const QString &mode,
                        const nlohmann::ordered_json &payload);

// Post form (mode "1"): `operation` is the script path, `payload` the
// request keys in the order the caller built them. Returns the reply as the
// client decoded it; failures are the client's errors.
QCoro::Task<ServerReply> postServer(HttpClient &client, QString operation, nlohmann::ordered_json payload);
// The same, the reply's body left unread (its status checked).
QCoro::Task<net::HttpReplyData> postServerUnread(HttpClient &client, QString operation,
                                                 nlohmann::ordered_json payload);
// Get form (mode "0"): the operation is `path` with its query, payload "".
QCoro::Task<ServerReply> getServer(HttpClient &client, QString path, QueryItems query = {});

}  // namespace lumeno
