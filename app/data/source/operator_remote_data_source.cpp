/*
 * Turns each account operation into one remote call and the reply into a typed answer. The public
 * methods are plain functions, not coroutines: they build the query, JSON body or form, start the
 * call and hand its task to a small coroutine such as okOf or recordOf. The choice of that
 * coroutine decides what a refusal looks like to the caller: false, nullopt, an empty list, a null
 * pointer or 0. Errors thrown by the awaited call or by a reader are not caught here and surface
 * where the caller awaits. The HTTP client is held by reference and must outlive this object.
 */
#include "data/source/operator_remote_data_source.h"

#include "data/source/remote_call.h"


#include <initializer_list>
#include <utility>

namespace lumeno {

namespace {

using json::Json;
using Keys = std::initializer_list<std::pair<const char *, QString>>;

// Requests are built outside the coroutines below: g++ 12 cannot keep a
// braced list alive across a suspension.
QueryItems query(Keys keys)
{
    QueryItems items;
    for (const auto &[key, value] : keys)
        items.append({QString::fromLatin1(key), value});
    return items;
}

// Every value goes out as a JSON text, numbers included, so callers convert them first. A key
// given twice keeps its last value here, while query() would send both.
Json payload(Keys keys)
{
    Json out = Json::object();
    for (const auto &[key, value] : keys)
        out[key] = json::str(value);
    return out;
}

MultipartForm form(Keys keys, const std::optional<QByteArray> &file)
{
    MultipartForm parts;
    for (const auto &[key, value] : keys)
        parts.addText(QString::fromLatin1(key), value);
    // The test is for a file being given, not for its size: an empty byte array still adds a file
    // part, and only nullopt leaves it out.
    if (file)
        parts.addFile(QStringLiteral("file"), *file);
    return parts;
}

// The request task is taken by value so that it lives in this coroutine's frame until the reply is
// there. The rest of the reply is dropped.
QCoro::Task<bool> okOf(QCoro::Task<Json> request)
{
    co_return remote::isOk(co_await std::move(request));
}

QCoro::Task<std::optional<int>> oneOnOk(QCoro::Task<Json> request)
{
    co_return remote::isOk(co_await std::move(request)) ? std::optional<int>(1) : std::nullopt;
}

// T cannot be deduced and must be named at the call. The reader is taken by value because it is
// used after the suspension, when the caller's expression is long gone.
template <class T, class Read>
QCoro::Task<std::optional<T>> recordOf(QCoro::Task<Json> request, Read read)
{
    co_return remote::record<T>(co_await std::move(request), read);
}

// A refusal gives the empty list.
template <class T, class Read>
QCoro::Task<QList<T>> listOf(QCoro::Task<Json> request, Read read)
{
    co_return remote::records<T>(co_await std::move(request), read).value_or(QList<T>());
}

// A refusal gives nullopt, apart from an accepted empty list.
template <class T, class Read>
QCoro::Task<std::optional<QList<T>>> optionalListOf(QCoro::Task<Json> request, Read read)
{
    co_return remote::records<T>(co_await std::move(request), read);
}

Operator readOperator(const Json &data)
{
    return Operator::fromJson(data);
}

// The credit record comes as an object and is read in its text form.
Invoice readRemaining(const Json &data)
{
    return *createInvoiceFromData(json::str(json::dumpText(data)));
}

// An unreadable element throws instead of being skipped, so that an invoice cannot vanish from the
// list unnoticed.
Invoice readListedInvoice(const Json &element)
{
    std::optional<Invoice> invoice = createInvoiceFromData(element);
    if (!invoice)
        throw json::ParseError({}, "is neither an invoice object nor its text");
    return *invoice;
}

// Strict on purpose of the type: a reply of 1 or "true" is an error, not a yes, and so cannot be
// mistaken for an answer.
bool readFlag(const Json &data)
{
    if (!data.is_boolean())
        throw json::ParseError({}, "is not true or false");
    return data.get<bool>();
}

QString readText(const Json &data)
{
    if (!data.is_string())
        throw json::ParseError({}, "is not a text");
    return json::toQString(data);
}

// A refusal gives 0, so a caller must test the price before dividing by it. An accepted reply must
// carry the number under "data".
QCoro::Task<qint64> priceOf(QCoro::Task<Json> request)
{
    const Json reply = co_await std::move(request);
    co_return remote::isOk(reply) ? json::reqInt(reply, "data") : 0;
}

}  // namespace

// ---- signing in

QCoro::Task<std::optional<Operator>> OperatorRemoteDataSource::login(QString browser, QString mail, QString password)
{
    return recordOf<Operator>(remote::get(m_client, QStringLiteral("sign/in.php"),
                                          query({{"browser", browser}, {"mail", mail}, {"password", password}})),
                              readOperator);
}

QCoro::Task<std::optional<int>> OperatorRemoteDataSource::signup(QString browser, QString name, QString mail,
                                                                 QString password)
{
    // The answer is 1 or nullopt, never 0, so testing whether it holds a value is enough.
    return oneOnOk(
        remote::post(m_client, QStringLiteral("sign/up.php"),
                     payload({{"browser", browser}, {"name", name}, {"mail", mail}, {"password", password}})));
}

QCoro::Task<bool> OperatorRemoteDataSource::sendForgetPassMail(QString mail)
{
    // True means that the server accepted the request; it says nothing about the mail having
    // arrived.
    return okOf(remote::get(m_client, QStringLiteral("sign/forget.php"), query({{"mail", mail}})));
}

// No installation id is sent here: the request carries the code and the new password alone.
QCoro::Task<bool> OperatorRemoteDataSource::setPasswordByCode(QString rp, QString pass)
{
    return okOf(remote::get(m_client, QStringLiteral("sign/reset-pass.php"), query({{"rp", rp}, {"pass", pass}})));
}

// ---- the operator and his widgets

QCoro::Task<std::optional<Operator>> OperatorRemoteDataSource::getOp(QString browser, QString au)
{
    return recordOf<Operator>(
        remote::get(m_client, QStringLiteral("op/get-op.php"), query({{"browser", browser}, {"au", au}})),
        readOperator);
}

QCoro::Task<std::optional<QList<Di>>> OperatorRemoteDataSource::getDi(QString browser, QString au)
{
    return optionalListOf<Di>(
        remote::get(m_client, QStringLiteral("op/get-di.php"), query({{"browser", browser}, {"au", au}})),
        &Di::fromJson);
}

// Both name and post are sent at every call, so a caller that changes one passes the current value
// of the other along with it.
QCoro::Task<std::optional<Operator>> OperatorRemoteDataSource::changeOp(QString browser, QString au, QString name,
                                                                        QString post)
{
    return recordOf<Operator>(remote::post(m_client, QStringLiteral("op/change-op.php"),
                                           payload({{"browser", browser}, {"au", au}, {"name", name}, {"post", post}})),
                              readOperator);
}

namespace {

// Folds the optional pointer into a plain one, so that callers have a single null to test for.
QCoro::Task<VisitorPtr> headOf(QCoro::Task<Json> request)
{
    co_return remote::record<VisitorPtr>(co_await std::move(request), &Visitor::fromJson).value_or(nullptr);
}

}  // namespace

// The wiAu item is fixed for conversations between operators; the channel alone picks which one.
QCoro::Task<VisitorPtr> OperatorRemoteDataSource::opClicked(QString browser, QString channel)
{
    return headOf(remote::get(
        m_client, QStringLiteral("chat/op-chat-click.php"),
        query({{"browser", browser}, {"channel", channel}, {"wiAu", QStringLiteral("operatorsChat")}})));
}

QCoro::Task<bool> OperatorRemoteDataSource::createOp(QString browser, QString widget, QString mail, QString pass)
{
    // An empty pass is still sent as a key of the body, not left out.
    return okOf(remote::post(m_client, QStringLiteral("op/create.php"),
                             payload({{"browser", browser}, {"widget", widget}, {"mail", mail}, {"pass", pass}})));
}

// Three answers: nullopt for a refusal, false when the server accepted the question and said no,
// true when it said yes. Testing only for a value would take the no for a yes.
QCoro::Task<std::optional<bool>> OperatorRemoteDataSource::checkDi(QString browser, QString widget, QString mail)
{
    return recordOf<bool>(remote::post(m_client, QStringLiteral("op/check-di.php"),
                                       payload({{"browser", browser}, {"widget", widget}, {"mail", mail}})),
                          readFlag);
}

// Takes op before widget, unlike createOp and checkDi, where the widget comes second. Both are
// texts, so swapped arguments still compile.
QCoro::Task<bool> OperatorRemoteDataSource::deleteDi(QString browser, QString op, QString widget)
{
    return okOf(remote::post(m_client, QStringLiteral("op/delete-di.php"),
                             payload({{"browser", browser}, {"widget", widget}, {"op", op}})));
}

// ---- credit and invoices

QCoro::Task<std::optional<Invoice>> OperatorRemoteDataSource::getRemaning(QString browser, QString au)
{
    return recordOf<Invoice>(
        remote::get(m_client, QStringLiteral("invoice/get-remaining.php"), query({{"browser", browser}, {"au", au}})),
        readRemaining);
}

// Differs from getRemaning in the endpoint and in whose au is passed; the reply has the same form
// and goes through the same reader.
QCoro::Task<std::optional<Invoice>> OperatorRemoteDataSource::getAIRemaning(QString browser, QString au)
{
    return recordOf<Invoice>(remote::get(m_client, QStringLiteral("invoice/get-ai-remaining.php"),
                                         query({{"browser", browser}, {"au", au}})),
                             readRemaining);
}

// A refusal and an account without invoices look alike here; getDi shows the form that keeps them
// apart.
QCoro::Task<QList<Invoice>> OperatorRemoteDataSource::getInvoices(QString browser, QString au)
{
    return listOf<Invoice>(
        remote::get(m_client, QStringLiteral("invoice/get-invoices.php"), query({{"browser", browser}, {"au", au}})),
        readListedInvoice);
}

// Gives only whether the server agreed; the credit itself has to be fetched again with
// getRemaning.
QCoro::Task<bool> OperatorRemoteDataSource::makeFree(QString browser, QString au)
{
    return okOf(remote::get(m_client, QStringLiteral("invoice/free.php"), query({{"browser", browser}, {"au", au}})));
}

// The account comes from the invoice itself, not from a separate argument. The invoice's data
// travels as JSON text within a single query item.
QCoro::Task<bool> OperatorRemoteDataSource::addInvoice(QString browser, Invoice invoice)
{
    return okOf(remote::get(m_client, QStringLiteral("invoice/add.php"),
                            query({{"browser", browser},
                                   {"au", invoice.account},
                                   {"code", invoice.code},
                                   {"data", json::dumpText(invoice.dataJson())}})));
}

// Goes through plainGet and sends neither installation id nor account, so it needs no signed-in
// operator.
QCoro::Task<qint64> OperatorRemoteDataSource::getDollarPrice()
{
    return priceOf(remote::plainGet(m_client, QStringLiteral("php/bot/dollar-price.php")));
}

// ---- statistics and pictures

QCoro::Task<std::optional<OpAnalyticsModel>> OperatorRemoteDataSource::getAnalytics(QString browser, QString au,
                                                                                     QString wi, qint64 st, qint64 et)
{
    // payload() takes texts only, so the two times are sent as decimal digits: 1700000000 becomes
    // "1700000000".
    return recordOf<OpAnalyticsModel>(
        remote::post(m_client, QStringLiteral("analytics/op.php"),
                     payload({{"browser", browser},
                              {"au", au},
                              {"wi", wi},
                              {"st", QString::number(st)},
                              {"et", QString::number(et)}})),
        &OpAnalyticsModel::fromJson);
}

QCoro::Task<bool> OperatorRemoteDataSource::setProfilePhoto(QString browser, std::optional<QByteArray> file,
                                                            QString newp, QString lastp, QString au)
{
    // newp goes out as given: leaving out the file does not set it to "none", the caller has to
    // pass that too.
    return okOf(remote::upload(m_client, QStringLiteral("php/op/upload-profile-photo.php"),
                               form({{"browser", browser}, {"newp", newp}, {"lastp", lastp}, {"au", au}}, file)));
}

QCoro::Task<std::optional<QString>> OperatorRemoteDataSource::uploadLandingPhoto(QString browser, QByteArray file,
                                                                                 QString /*newp*/, QString wiau)
{
    // The file is always part of the form, even when it is empty, as a byte array turned into an
    // optional holds a value. The reply must be a text, else readText throws.
    return recordOf<QString>(
        remote::upload(m_client, QStringLiteral("php/wi/upload-landing-photo.php"),
                       form({{"browser", browser}, {"newp", QStringLiteral("zx")}, {"wiau", wiau}}, file)),
        readText);
}

}  // namespace lumeno
