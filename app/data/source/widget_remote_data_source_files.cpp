// The per-widget documents and the chat uploads of WidgetRemoteDataSource.
#include "data/source/widget_remote_data_source.h"

#include "data/source/remote_call.h"
#include "server/codes.h"

#include <QDebug>
#include <QIODevice>

namespace lumeno {

using json::Json;
using json::str;

namespace {

// Against caches: every read asks for a fresh address.
constexpr int kCacheBusterLength = 10;

// The type is tested first because get_ref demands that the value really is a string. Other types
// count as not empty.
bool isEmptyText(const Json &value)
{
    return value.is_string() && value.get_ref<const std::string &>().empty();
}

// The document itself, a JSON list; null or the empty text means the widget
// has none. Null elements are skipped.
template <class T, class Read>
std::optional<QList<T>> documentFrom(const ServerReply &reply, Read read)
{
    // A body that is not JSON is accepted only when it is empty, which means no document. Any
    // other text, such as an error page, throws and so is not taken for an empty document.
    if (!reply.isJson()) {
        if (reply.text().isEmpty())
            return std::nullopt;
        throw ReplyFormatError("the document is not JSON");
    }
    const Json &body = reply.json();
    if (body.is_null() || isEmptyText(body))
        return std::nullopt;
    if (!body.is_array())
        throw json::ParseError({}, "the document is not a list");
    // An empty list is still a document: [] and [null] both give a present list without entries,
    // while null gives none.
    QList<T> out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i].is_null())
            continue;
        // Reads each element under its index in the body, counting skipped nulls, so that an error
        // points to the right place in the document.
        out.append(json::within(json::indexKey({}, i), [&] {
            json::requireObject(body[i], {});
            return read(body[i]);
        }));
    }
    return out;
}

// A failed read is an empty list, told apart from a widget without the
// document (none).
template <class T, class Read>
QCoro::Task<std::optional<QList<T>>> readDocument(QString address, QCoro::Task<ServerReply> fetch, Read read)
{
    // Awaiting and parsing both stand inside the try, so a failed transfer and a malformed
    // document end the same way: logged, then answered with an empty list.
    try {
        const ServerReply reply = co_await std::move(fetch);
        co_return documentFrom<T>(reply, read);
    } catch (const std::exception &e) {
        qDebug().noquote() << "The document" << address << "could not be read:" << e.what();
    }
    co_return QList<T>{};
}

// As readDocument, with what went wrong kept: a missing file (404) is the
// widget's "nothing yet", any other failure is no answer at all.
template <class T, class Read>
QCoro::Task<DocumentRead<T>> readWhole(QString address, QCoro::Task<ServerReply> fetch, Read read)
{
    DocumentRead<T> out;
    try {
        const ServerReply reply = co_await std::move(fetch);
        auto items = documentFrom<T>(reply, read);
        // Set only after the parse succeeded. A body of null gives Empty, while [] gives Items
        // with an empty list, so found rather than the length tells whether the widget has a
        // document.
        out.found = items ? DocumentFound::Items : DocumentFound::Empty;
        out.items = items.value_or(QList<T>{});
    } catch (const HttpError &e) {
        // This handler stands before the general one because handlers are tried in order and only
        // HttpError carries a status. A 500 gives Failed, a 404 Missing.
        out.found = e.status() == 404 ? DocumentFound::Missing : DocumentFound::Failed;
        qDebug().noquote() << "The document" << address << "could not be read:" << e.what();
    } catch (const std::exception &e) {
        // Parse errors and other failures land here and leave found at the value DocumentRead
        // starts with.
        qDebug().noquote() << "The document" << address << "could not be read:" << e.what();
    }
    co_return out;
}

// Through the envelope's get form, the address as the query text.
template <class T, class Read>
QCoro::Task<std::optional<QList<T>>> enveloped(HttpClient &client, QString address, Read read)
{
    // Made in its own statement before address is moved below. Within a single call the order of
    // the arguments is not fixed, and the move could empty the address before the request used it.
    QCoro::Task<ServerReply> fetch =
        getServer(client, address, {{QStringLiteral("un"), generateCode(kCacheBusterLength)}});
    return readDocument<T>(std::move(address), std::move(fetch), read);
}

template <class T, class Read>
QCoro::Task<DocumentRead<T>> envelopedWhole(HttpClient &client, QString address, Read read)
{
    // The request is the same as in enveloped; only the reader differs, so failures are told apart
    // instead of becoming an empty list.
    QCoro::Task<ServerReply> fetch =
        getServer(client, address, {{QStringLiteral("un"), generateCode(kCacheBusterLength)}});
    return readWhole<T>(std::move(address), std::move(fetch), read);
}

// By a plain GET of the static file.
template <class T, class Read>
QCoro::Task<std::optional<QList<T>>> plain(HttpClient &client, QString address, Read read)
{
    // The query is joined by hand here: "php/qa/jsons/w1.json" becomes "php/qa/jsons/w1.json?un="
    // and a new code. The address handed to readDocument stays without it, so the log shows the
    // plain document name.
    QCoro::Task<ServerReply> fetch =
        client.get(address + QStringLiteral("?un=") + generateCode(kCacheBusterLength));
    return readDocument<T>(std::move(address), std::move(fetch), read);
}

template <class T, class Read>
QCoro::Task<DocumentRead<T>> plainWhole(HttpClient &client, QString address, Read read)
{
    // Both statements must keep this order for the same reason as in enveloped: address is used
    // first and moved afterwards.
    QCoro::Task<ServerReply> fetch =
        client.get(address + QStringLiteral("?un=") + generateCode(kCacheBusterLength));
    return readWhole<T>(std::move(address), std::move(fetch), read);
}

// For example, "hooks/jsons/" and the widget w1 give "hooks/jsons/w1.json". The prefix has to
// bring its own closing slash.
QString documentAddress(const char *prefix, const QString &wi)
{
    return QString::fromLatin1(prefix) + wi + QStringLiteral(".json");
}

// The document is stored as one string under "json" and is not parsed here, so a malformed text is
// not noticed before it is sent.
Json documentKeys(const QString &browser, const QString &widget, const QString &document)
{
    Json out = Json::object();
    out["browser"] = str(browser);
    out["widget"] = str(widget);
    out["json"] = str(document);
    return out;
}

QCoro::Task<bool> postDocument(HttpClient &client, QString path, Json keys)
{
    const Json reply = co_await remote::post(client, std::move(path), std::move(keys));
    co_return remote::isOk(reply);
}

// The address the server gave, only when it says it stored the file: an
// error text must not end up as a file address in a sent message.
std::optional<QString> storedAddress(const Json &reply)
{
    // Two conditions must hold: the server agreed, and the reply has a "data" member. Failing
    // either gives none, which callers can tell from an address.
    if (!remote::isOk(reply))
        return std::nullopt;
    const Json *data = json::member(reply, "data");
    if (!data)
        return std::nullopt;
    return json::textForm(*data);
}

// Holds the text fields common to files and voice messages; the overloads below add the content as
// the part "file".
MultipartForm chatUploadParts(const QString &browser, const QString &name)
{
    MultipartForm parts;
    parts.addText(QStringLiteral("browser"), browser).addText(QStringLiteral("name"), name);
    return parts;
}

// The only coroutine of the three overloads. It takes its arguments by value, so they live in its
// frame while the upload is under way.
QCoro::Task<std::optional<QString>> chatUpload(HttpClient &client, QString path, MultipartForm parts)
{
    const Json reply = co_await remote::upload(client, std::move(path), std::move(parts));
    co_return storedAddress(reply);
}

// Takes browser and name by reference, which works because this is a plain function: both are put
// into the form before it returns the task. As a coroutine it could outlive them.
QCoro::Task<std::optional<QString>> chatUpload(HttpClient &client, QString path, const QString &browser,
                                               const QString &name, QByteArray file)
{
    MultipartForm parts = chatUploadParts(browser, name);
    parts.addFile(QStringLiteral("file"), std::move(file));
    return chatUpload(client, std::move(path), std::move(parts));
}

QCoro::Task<std::optional<QString>> chatUpload(HttpClient &client, QString path, const QString &browser,
                                               const QString &name, std::unique_ptr<QIODevice> file)
{
    MultipartForm parts = chatUploadParts(browser, name);
    // Ownership of the device passes to the form, and with the form to the upload, so the caller
    // keeps no pointer to it.
    parts.addFile(QStringLiteral("file"), std::move(file));
    return chatUpload(client, std::move(path), std::move(parts));
}

// Handed to chatUpload by value, so the moves there empty a copy and leave these shared constants
// intact.
const QString kFileUpload = QStringLiteral("php/chat/upload-file.php");
const QString kVoiceUpload = QStringLiteral("php/chat/upload-voice-file.php");

}  // namespace

// ---- documents

QCoro::Task<std::optional<QList<HelpCat>>> WidgetRemoteDataSource::getHelpCenter(QString wi)
{
    // Help centers and hooks are fetched through getServer, while buttons and dialog flows are
    // fetched with a plain get and therefore name the "php/" directory in their address. The get
    // and read forms of a document must use the same address and element reader, or they would
    // disagree about one widget.
    return enveloped<HelpCat>(m_client, documentAddress("help-center/jsons/", wi), jsonToHelpCat);
}

QCoro::Task<DocumentRead<HelpCat>> WidgetRemoteDataSource::readHelpCenter(QString wi)
{
    return envelopedWhole<HelpCat>(m_client, documentAddress("help-center/jsons/", wi), jsonToHelpCat);
}

QCoro::Task<bool> WidgetRemoteDataSource::setHelpCenter(QString browser, QString widget, QString json)
{
    return postDocument(m_client, QStringLiteral("help-center/upload.php"), documentKeys(browser, widget, json));
}

QCoro::Task<std::optional<QList<Hook>>> WidgetRemoteDataSource::getHooks(QString wi)
{
    return enveloped<Hook>(m_client, documentAddress("hooks/jsons/", wi), jsonToHook);
}

QCoro::Task<DocumentRead<Hook>> WidgetRemoteDataSource::readHooks(QString wi)
{
    return envelopedWhole<Hook>(m_client, documentAddress("hooks/jsons/", wi), jsonToHook);
}

QCoro::Task<bool> WidgetRemoteDataSource::setHooks(QString browser, QString widget, QString json)
{
    // Without the envelope: a plain JSON body.
    const Json reply = co_await remote::plainPost(m_client, QStringLiteral("php/hooks/upload.php"),
                                                  documentKeys(browser, widget, json));
    co_return remote::isOk(reply);
}

QCoro::Task<std::optional<QList<MenuChat>>> WidgetRemoteDataSource::getQAButtons(QString wi)
{
    return plain<MenuChat>(m_client, documentAddress("php/qa/jsons/", wi), jsonToMenuChat);
}

QCoro::Task<bool> WidgetRemoteDataSource::setQAButton(QString browser, QString widget, QString json)
{
    return postDocument(m_client, QStringLiteral("qa/upload.php"), documentKeys(browser, widget, json));
}

QCoro::Task<std::optional<QList<MDialog>>> WidgetRemoteDataSource::getDialogFlow(QString wi)
{
    return plain<MDialog>(m_client, documentAddress("php/flows/jsons/", wi), MDialog::fromJson);
}

QCoro::Task<DocumentRead<MenuChat>> WidgetRemoteDataSource::readQAButtons(QString wi)
{
    // Must match getQAButtons in address and reader; only the way failures are reported differs.
    return plainWhole<MenuChat>(m_client, documentAddress("php/qa/jsons/", wi), jsonToMenuChat);
}

QCoro::Task<DocumentRead<MDialog>> WidgetRemoteDataSource::readDialogFlow(QString wi)
{
    return plainWhole<MDialog>(m_client, documentAddress("php/flows/jsons/", wi), MDialog::fromJson);
}

QCoro::Task<bool> WidgetRemoteDataSource::setDialogFlow(QString browser, QString widget, QString json)
{
    // Saves under a path without "php/", unlike the address from which the flows are read, since
    // this request goes through remote::post.
    return postDocument(m_client, QStringLiteral("flows/upload.php"), documentKeys(browser, widget, json));
}

// ---- chat uploads

QCoro::Task<std::optional<QString>> WidgetRemoteDataSource::sendFile(QString browser, QString name, QByteArray file)
{
    // name and browser are only lent to chatUpload, which copies them into the form before this
    // method returns.
    return chatUpload(m_client, kFileUpload, browser, name, std::move(file));
}

QCoro::Task<std::optional<QString>> WidgetRemoteDataSource::sendFile(QString browser, QString name,
                                                                     std::unique_ptr<QIODevice> file)
{
    return chatUpload(m_client, kFileUpload, browser, name, std::move(file));
}

QCoro::Task<std::optional<QString>> WidgetRemoteDataSource::sendVoice(QString browser, QString name, QByteArray file)
{
    return chatUpload(m_client, kVoiceUpload, browser, name, std::move(file));
}

QCoro::Task<std::optional<QString>> WidgetRemoteDataSource::sendVoice(QString browser, QString name,
                                                                      std::unique_ptr<QIODevice> file)
{
    // The same upload as sendFile with another server path; the answer is read by the same rules.
    return chatUpload(m_client, kVoiceUpload, browser, name, std::move(file));
}

}  // namespace lumeno
