#pragma once

#include "data/operator.h"
#include "data/source/app_remote_data_source.h"
#include "data/source/sp_data_sources.h"
#include "server/http_client.h"

#include <QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace lumeno {

// The application's settings: dark mode here, the operator's settings on
// the server. Process-wide, created on first use, never released.
class AppRepository {
public:
    static AppRepository &instance();

    AppRemoteDataSource &remote() { return m_remote; }
    AppSpDataSource &sp() { return m_sp; }

    bool dark(std::optional<bool> value = std::nullopt) { return m_sp.dark(value); }
    // `browser` is the installation id, which the caller holds.
    QCoro::Task<std::optional<Operator>> setAppSettings(QString browser, Operator op)
    {
        return m_remote.setAppSettings(std::move(browser), std::move(op));
    }

private:
    AppRepository() : m_remote(m_client) {}

    HttpClient m_client;
    AppRemoteDataSource m_remote;
    AppSpDataSource m_sp;
};

}  // namespace lumeno
