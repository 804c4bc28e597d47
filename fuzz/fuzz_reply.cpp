// A finished server reply as the client reads it, then as the repositories
// do. The input is "<status> <network error>\n<Content-Type>\n<body>".
#include "data/json.h"
#include "data/message.h"
#include "data/operator.h"
#include "data/quick_reply.h"
#include "data/source/remote_call.h"
#include "data/visitor.h"
#include "data/widget.h"
#include "server/http_client.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

using namespace lumeno;

namespace {

template <class Read>
void asRepositoriesDo(const json::Json &reply, Read read)
{
    try {
        (void)remote::record<decltype(read(reply))>(reply, read);
    } catch (const std::exception &) {
        // refused as the repositories refuse it
    }
    try {
        (void)remote::records<decltype(read(reply))>(reply, read);
    } catch (const std::exception &) {
        // refused as the repositories refuse it
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(bytes), qsizetype(size));
    const qsizetype firstEnd = input.indexOf('\n');
    const qsizetype secondEnd = firstEnd < 0 ? -1 : input.indexOf('\n', firstEnd + 1);
    if (secondEnd < 0)
        return 0;
    const QList<QByteArray> head = input.left(firstEnd).split(' ');
    const int status = head.value(0).toInt();
    // Some of the errors a finished reply may carry.
    static const QNetworkReply::NetworkError errors[] = {
        QNetworkReply::NoError, QNetworkReply::RemoteHostClosedError, QNetworkReply::TimeoutError,
        QNetworkReply::OperationCanceledError, QNetworkReply::ContentNotFoundError,
        QNetworkReply::InternalServerError, QNetworkReply::UnknownContentError};
    const auto error = errors[uint(head.value(1).toInt()) % std::size(errors)];
    const QString contentType = QString::fromUtf8(input.mid(firstEnd + 1, secondEnd - firstEnd - 1));
    const QByteArray body = input.mid(secondEnd + 1);

    ServerReply reply;
    try {
        reply = readServerReply(status, error, contentType, body);
    } catch (const HttpError &e) {
        // A failure is never a reply: only 2xx without a network error passes.
        if (status >= 200 && status <= 299 && error == QNetworkReply::NoError)
            std::abort();
        return 0;
    } catch (const ReplyFormatError &) {
        return 0;
    }
    if (status < 200 || status > 299 || error != QNetworkReply::NoError)
        std::abort();
    (void)reply.text();
    const json::Json *object = nullptr;
    try {
        object = &remote::replyObject(reply);
    } catch (const ReplyFormatError &) {
        return 0;
    }
    (void)remote::isOk(*object);
    asRepositoriesDo(*object, Message::fromJson);
    asRepositoriesDo(*object, Visitor::fromJson);
    asRepositoriesDo(*object, QuickReply::fromJson);
    asRepositoriesDo(*object, Operator::fromJson);
    asRepositoriesDo(*object, MWidget::fromJson);
    return 0;
}
