/*
 * Posts the operator's settings as one JSON object and reads the reply as an operator record; the
 * object is built in a plain function, and only operatorOf, which awaits the request, is a
 * coroutine.
 */
#include "data/source/app_remote_data_source.h"

#include "data/source/remote_call.h"

namespace lumeno {

namespace {

QCoro::Task<std::optional<Operator>> operatorOf(QCoro::Task<json::Json> request)
{
    co_return remote::record<Operator>(co_await std::move(request), &Operator::fromJson);
}

}  // namespace

QCoro::Task<std::optional<Operator>> AppRemoteDataSource::setAppSettings(QString browser, Operator op)
{
    json::Json keys = json::Json::object();
    keys["browser"] = json::str(browser);
    keys["au"] = json::str(op.au);
    keys["settings"] = json::dump(op.settings.toJson());
    return operatorOf(remote::post(m_client, QStringLiteral("op/set-settings.php"), std::move(keys)));
}

}  // namespace lumeno
