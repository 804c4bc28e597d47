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

Json payload(Keys keys)
{
    Json out = Json::object();
    for (const auto &[key, value] : keys)
        out[key] = json::str(value);
    return out;
}

QCoro::Task<bool> okOf(QCoro::Task<Json> request)
{
    co_return remote::isOk(co_await std::move(request));
}

QCoro::Task<std::optional<int>> oneOnOk(QCoro::Task<Json> request)
{
    co_return remote::isOk(co_await std::move(request)) ? std::optional<int>(1) : std::nullopt;
}

template <class T, class Read>
QCoro::Task<std::optional<T>> recordOf(QCoro::Task<Json> request, Read read)
{
    co_return remote::record<T>(co_await std::move(request), read);
}

}  // namespace

QCoro::Task<std::optional<Operator>> OperatorRemoteDataSource::login(QString browser, QString mail, QString password)
{
    return recordOf<Operator>(remote::get(m_client, QStringLiteral("sign/in.php"),
                                          query({{"browser", browser}, {"mail", mail}, {"password", password}})),
                              &Operator::fromJson);
}

QCoro::Task<std::optional<int>> OperatorRemoteDataSource::signup(QString browser, QString name, QString mail,
                                                                 QString password)
{
    return oneOnOk(remote::post(m_client, QStringLiteral("sign/up.php"),
                                payload({{"browser", browser}, {"name", name}, {"mail", mail}, {"password", password}})));
}

QCoro::Task<bool> OperatorRemoteDataSource::sendForgetPassMail(QString mail)
{
    return okOf(remote::get(m_client, QStringLiteral("sign/forget.php"), query({{"mail", mail}})));
}

QCoro::Task<bool> OperatorRemoteDataSource::setPasswordByCode(QString rp, QString pass)
{
    return okOf(remote::get(m_client, QStringLiteral("sign/reset-pass.php"), query({{"rp", rp}, {"pass", pass}})));
}

}  // namespace lumeno
