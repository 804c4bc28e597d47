#include "data/source/remote_call.h"

namespace lumeno::remote {

QCoro::Task<Json> post(HttpClient &client, QString path, Json payload)
{
    const ServerReply reply = co_await postServer(client, std::move(path), std::move(payload));
    co_return replyObject(reply);
}

QCoro::Task<Json> get(HttpClient &client, QString path, QueryItems query)
{
    const ServerReply reply = co_await getServer(client, std::move(path), std::move(query));
    co_return replyObject(reply);
}

QCoro::Task<Json> upload(HttpClient &client, QString path, MultipartForm form)
{
    const ServerReply reply = co_await client.post(std::move(path), std::move(form));
    co_return replyObject(reply);
}

QCoro::Task<Json> plainGet(HttpClient &client, QString path)
{
    const ServerReply reply = co_await client.get(std::move(path));
    co_return replyObject(reply);
}

QCoro::Task<Json> plainPost(HttpClient &client, QString path, Json body)
{
    const std::string text = json::dump(body);
    const ServerReply reply = co_await client.post(std::move(path), QByteArray::fromStdString(text),
                                                   QByteArrayLiteral("application/json; charset=utf-8"));
    co_return replyObject(reply);
}

}  // namespace lumeno::remote
