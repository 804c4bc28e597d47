#pragma once

#include "data/in_parts.h"
#include "data/json.h"
#include "data/json_shared.h"
#include "base/on_thread.h"
#include "data/release_later.h"
#include "server/http_client.h"
#include "server/server_envelope.h"

#include <QCoro/QCoroTask>


#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

// The shapes every remote data source uses to reach the web server: the
// enveloped post and get, the multipart upload and the plain requests, and
// the one test of a reply ("status_message" is exactly "Ok").
namespace lumeno::remote {

using json::Json;

// The reply as a JSON object; anything else is an error at the caller.
const Json &replyObject(const ServerReply &reply);
// The same, taken out of the reply: a list of thousands of conversations is not copied.
Json takeReplyObject(ServerReply &&reply);

// Whether the reply object's "status_message" is exactly "Ok".
bool isOk(const Json &reply);

// "data" of a reply; a reply without it fails like a record parse would.
const Json &data(const Json &reply);

// Enveloped post of the keys in the order the caller built them ("browser" first).
QCoro::Task<Json> post(HttpClient &client, QString path, Json payload);
// The same, the reply's body left for the caller to read.
QCoro::Task<net::HttpReplyData> postUnread(HttpClient &client, QString path, Json payload);
// Enveloped get of the keys, joined in the given order.
QCoro::Task<Json> get(HttpClient &client, QString path, QueryItems query);
// Multipart upload; the caller's parts end with the file part "file".
QCoro::Task<Json> upload(HttpClient &client, QString path, MultipartForm form);
// Plain GET, no envelope.
QCoro::Task<Json> plainGet(HttpClient &client, QString path);
// Plain POST of a JSON object as the body (UTF-8, said so in its content
// type), no envelope.
QCoro::Task<Json> plainPost(HttpClient &client, QString path, Json body);

// On "Ok", one record read from "data"; otherwise nullopt.
template <class T, class Read>
std::optional<T> record(const Json &reply, Read read)
{
    if (!isOk(reply))
        return std::nullopt;
    return json::within("data", [&] { return read(data(reply)); });
}

// On "Ok", a list of records read from the "data" list; otherwise nullopt.
template <class T, class Read>
std::optional<QList<T>> records(const Json &reply, Read read)
{
    if (!isOk(reply))
        return std::nullopt;
    const Json &list = data(reply);
    if (!list.is_array())
        throw json::ParseError("data", "is not a list");
    QList<T> out;
    out.reserve(qsizetype(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i)
        out.append(json::within(json::indexKey("data", i), [&] { return read(list[i]); }));
    return out;
}

// The same for a long list whose reader touches nothing but its element:
// the elements are read on several threads, and the first element that
// fails fails the call, as one after the other.
template <class T, class Read>
std::optional<QList<T>> recordsShared(const Json &reply, Read read)
{
#ifdef LUMENO_SHARE_ANY_SIZE
    constexpr std::size_t kSharedFrom = 0;  // the fuzz build: lists of any length take the threaded road
#else
    constexpr std::size_t kSharedFrom = 2000;
#endif
    if (!isOk(reply))
        return std::nullopt;
    const Json &list = data(reply);
    if (!list.is_array())
        throw json::ParseError("data", "is not a list");
    const std::size_t threads = std::size_t(partThreads());
    if (list.size() < kSharedFrom || threads < 2)
        return records<T>(reply, read);
    std::vector<T> out(list.size());
    std::vector<std::exception_ptr> failures(threads);
    const auto work = [&](std::size_t part) {
        const std::size_t end = list.size() * (part + 1) / threads;
        for (std::size_t i = list.size() * part / threads; i < end; ++i) {
            try {
                out[i] = json::within(json::indexKey("data", i), [&] { return read(list[i]); });
            } catch (...) {
                failures[part] = std::current_exception();
                return;
            }
        }
    };
    runInParts(threads, work);
    for (const std::exception_ptr &failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
    return QList<T>(std::make_move_iterator(out.begin()), std::make_move_iterator(out.end()));
}

// The records of a reply's long "data" list read from its text, without
// its tree: `fast` makes a record of an element's `keys` members, or null
// when only `read` can judge the element, which then gets its tree. The
// answer and the failure are those of recordsShared on the parsed reply; a
// reply of another shape is read just so.
template <class T, class Fast, class Read>
std::optional<QList<T>> recordsFromText(const net::HttpReplyData &reply, const std::vector<std::string_view> &keys,
                                        Fast fast, Read read)
{
    const std::string_view text(reply.body.constData(), std::size_t(reply.body.size()));
    const std::size_t threads = std::size_t(partThreads());
    std::optional<json::CutList> cut;
    if (threads >= 2 && holdsJsonText(reply) && !json::nestsDeeperThan(text, json::kMaxParseDepth))
        cut = json::cutLongList(text);
    if (!cut || cut->rest.is_discarded() || cut->key != "data" || !isOk(cut->rest)) {
        Json whole = takeReplyObject(readServerReply(reply));
        std::optional<QList<T>> out = recordsShared<T>(whole, read);
        releaseLater(std::move(whole));
        return out;
    }
    const std::vector<std::string_view> &elements = cut->elements;
    const std::size_t n = elements.size();
    std::vector<T> out(n);
    std::vector<char> unreadable(threads, 0);
    std::vector<std::exception_ptr> failures(threads);
    const auto work = [&](std::size_t part) {
        json::FlatMembers flat;
        const std::size_t end = n * (part + 1) / threads;
        for (std::size_t i = n * part / threads; i < end; ++i) {
            // Every element is still checked: a text that is no JSON fails the
            // reply before any record does.
            if (!json::readFlat(elements[i], keys, flat)) {
                unreadable[part] = 1;
                return;
            }
            if (failures[part])
                continue;
            out[i] = fast(flat);
            if (out[i])
                continue;
            const Json element = json::parseElement(elements[i]);
            try {
                out[i] = json::within(json::indexKey("data", i), [&] { return read(element); });
            } catch (...) {
                failures[part] = std::current_exception();
            }
        }
    };
    runInParts(threads, work);
    if (std::find(unreadable.begin(), unreadable.end(), 1) != unreadable.end())
        throw unreadableJsonReply();
    for (const std::exception_ptr &failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
    return QList<T>(std::make_move_iterator(out.begin()), std::make_move_iterator(out.end()));
}

// What read makes of a reply's body: here, or on a reader thread with the
// event loop running meanwhile when the body is long (readsAside). The body
// is freed later, with what the reading threads left in their heaps.
template <class Read>
QCoro::Task<std::invoke_result_t<Read, const net::HttpReplyData &>> readAside(net::HttpReplyData reply, Read read)
{
    using Result = std::invoke_result_t<Read, const net::HttpReplyData &>;
    const auto held = std::make_shared<net::HttpReplyData>(std::move(reply));
    std::optional<Result> out;
    std::exception_ptr failure;
    try {
        if (readsAside(*held)) {
            std::function<Result()> job = [held, read] { return read(*held); };
            out = co_await onPool(std::move(job));
        } else {
            out = read(*held);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    releaseLater(std::move(held->body));
    if (failure)
        std::rethrow_exception(failure);
    co_return std::move(*out);
}

}  // namespace lumeno::remote
