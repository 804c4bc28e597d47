#pragma once

#include "data/operator.h"
#include "server/http_client.h"

#include <QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace lumeno {

// The operator's application settings on the web server.
class AppRemoteDataSource {
public:
    explicit AppRemoteDataSource(HttpClient &client) : m_client(client) {}

    // Sends the operator's settings; the operator as the server then holds
    // him, or none on a refusal.
    QCoro::Task<std::optional<Operator>> setAppSettings(QString browser, Operator op);

private:
    HttpClient &m_client;
};

}  // namespace lumeno
