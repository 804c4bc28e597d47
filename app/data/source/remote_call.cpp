/*
 * Sends one request, waits for the reply and hands it on as a JSON object. The enveloped calls go
 * through postServer, postServerUnread and getServer, while the others use the client directly.
 * Except in postUnread, the reply ends in takeReplyObject, so a body that is no object throws;
 * "status_message" is left for the caller to test with isOk.
 */
#include "data/source/remote_call.h"

namespace lumeno::remote {

QCoro::Task<Json> post(HttpClient &client, QString path, Json payload)
{
    ServerReply reply = co_await postServer(client, std::move(path), std::move(payload));
    co_return takeReplyObject(std::move(reply));
}

QCoro::Task<net::HttpReplyData> postUnread(HttpClient &client, QString path, Json payload)
{
    // Nothing has tested this reply yet: a body that is no JSON object fails only when the caller
    // reads it, as recordsFromText does.
    co_return co_await postServerUnread(client, std::move(path), std::move(payload));
}

QCoro::Task<Json> get(HttpClient &client, QString path, QueryItems query)
{
    ServerReply reply = co_await getServer(client, std::move(path), std::move(query));
    co_return takeReplyObject(std::move(reply));
}

QCoro::Task<Json> upload(HttpClient &client, QString path, MultipartForm form)
{
    ServerReply reply = co_await client.post(std::move(path), std::move(form));
    co_return takeReplyObject(std::move(reply));
}

QCoro::Task<Json> plainGet(HttpClient &client, QString path)
{
    ServerReply reply = co_await client.get(std::move(path));
    co_return takeReplyObject(std::move(reply));
}

QCoro::Task<Json> plainPost(HttpClient &client, QString path, Json body)
{
    const std::string text = json::dump(body);
    ServerReply reply = co_await client.post(std::move(path), QByteArray::fromStdString(text),
                                                   QByteArrayLiteral("application/json; charset=utf-8"));
    co_return takeReplyObject(std::move(reply));
}

}  // namespace lumeno::remote
