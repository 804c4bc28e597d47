// A finished server reply as the client reads it, then as the repositories
// do. The input is "<status> <network error>\n<Content-Type>\n<body>". The
// roads that read long lists on several threads, taken in this build for
// lists of any length, must read what one thread reads: the body's parse,
// the records of a parsed list, and the conversation heads read from the
// body's text; and the client's reading of a long body on a reader thread.
#include "data/json.h"
#include "data/json_shared.h"
#include "data/message.h"
#include "data/operator.h"
#include "data/quick_reply.h"
#include "data/source/remote_call.h"
#include "data/visitor.h"
#include "data/widget.h"
#include "server/http_client.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <future>
#include <stdexcept>
#include <typeinfo>

using namespace lumeno;

namespace {

// A reading's records, or the kind and text of its failure.
template <class Read, class Show>
QStringList outcome(Read read, Show show)
{
    try {
        const auto records = read();
        if (!records)
            return {QStringLiteral("refused")};
        QStringList out;
        for (const auto &r : *records)
            out << show(r);
        return out;
    } catch (const std::exception &e) {
        return {QString::fromLatin1(typeid(e).name()), QString::fromUtf8(e.what())};
    }
}

QString shown(const VisitorPtr &v)
{
    const auto opt = [](const OptText &t) { return t ? QStringLiteral("'%1'").arg(*t) : QStringLiteral("none"); };
    return QStringList{v->id, v->au, v->widgetAu, opt(v->name), opt(v->phone), opt(v->mail), v->descr, v->tags, v->ip,
                       v->os, v->browser, v->activeOp, opt(v->lastMessageTs), opt(v->lastMessage), v->lastAction}
        .join(QLatin1Char('|'));
}

VisitorPtr readHead(const json::Json &element)
{
    json::requireObject(element, {});
    return Visitor::fromJson(element);
}

// The threaded roads against the plain ones, on every input.
void sharedRoadsReadAsOne(const net::HttpReplyData &reply)
{
    const std::string_view text(reply.body.constData(), std::size_t(reply.body.size()));
    if (!json::nestsDeeperThan(text, json::kMaxParseDepth)) {
        const json::Json plain = json::Json::parse(text.begin(), text.end(), nullptr, false);
        const json::Json shared = json::parseShared(text, 3);
        if (plain.is_discarded() != shared.is_discarded() || (!plain.is_discarded() && plain.dump() != shared.dump()))
            std::abort();
    }
    // The heads are read from the text of a reply the client has let through.
    try {
        checkServerReply(reply);
    } catch (const HttpError &) {
        return;
    }
    // Through the client, whose parse was checked against the plain one above.
    const QStringList tree = outcome(
        [&] {
            const json::Json whole = remote::takeReplyObject(readServerReply(reply));
            return remote::records<VisitorPtr>(whole, readHead);
        },
        shown);
    const QStringList inParts = outcome(
        [&] {
            const json::Json whole = remote::takeReplyObject(readServerReply(reply));
            return remote::recordsShared<VisitorPtr>(whole, readHead);
        },
        shown);
    const QStringList fromText = outcome(
        [&] {
            return remote::recordsFromText<VisitorPtr>(
                reply, Visitor::flatKeys(), [](json::FlatMembers &flat) { return Visitor::fromFlat(flat); }, readHead);
        },
        shown);
    if (inParts != tree || fromText != tree)
        std::abort();
}

// What the client's reading of a finished reply gives, as one text.
template <class Read>
QString replyRead(Read read)
{
    try {
        return read().text();
    } catch (const std::exception &e) {
        return QString::fromLatin1(typeid(e).name()) + u'|' + QString::fromUtf8(e.what());
    }
}

// A long body is read on a reader thread (in this build every one is), the
// event loop running meanwhile: it must read as on the event loop.
void asideReadsAsHere(const net::HttpReplyData &reply)
{
    const QString here = replyRead([&] { return readServerReply(reply); });
    if (!readsAside(reply))
        return;
    // What the client's reader thread runs, on a thread of its own.
    const QString aside = std::async(std::launch::async, [&] { return replyRead([&] { return readServerReply(reply); }); }).get();
    if (here != aside)
        std::abort();
}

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
    // A large reply's tree is freed later, from the event loop, as in the console.
    static int argc = 1;
    static char name[] = "fuzz_reply";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = new QCoreApplication(argc, argv);
    Q_UNUSED(app);
    QCoreApplication::processEvents();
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
    sharedRoadsReadAsOne(net::HttpReplyData{status, error, {}, contentType, body});
    asideReadsAsHere(net::HttpReplyData{status, error, {}, contentType, body});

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
