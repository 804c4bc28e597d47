#pragma once

#include "data/operator.h"
#include "ui/utils/http_client.h"

#include <QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace lumeno {

// The account operations on the web server. Each takes the installation id
// where the server wants one; a refusal gives the operation's failure answer,
// every other fault reaches the caller.
class OperatorRemoteDataSource {
public:
    explicit OperatorRemoteDataSource(HttpClient &client) : m_client(client) {}

    QCoro::Task<std::optional<Operator>> login(QString browser, QString mail, QString password);
    // 1 when the server took the new account.
    QCoro::Task<std::optional<int>> signup(QString browser, QString name, QString mail, QString password);
    QCoro::Task<bool> sendForgetPassMail(QString mail);
    QCoro::Task<bool> setPasswordByCode(QString rp, QString pass);

private:
    HttpClient &m_client;
};

}  // namespace lumeno
