#pragma once

#include "data/source/sp_data_sources.h"

namespace lumeno {

// Process-wide, created on first use.
class OperatorRepository {
public:
    static OperatorRepository &instance();

    QString broswerId() { return m_sp.broswerId(); }
    QCoro::Task<bool> saveLogin(const QString &token) { return m_sp.saveLogin(token); }
    QCoro::Task<std::optional<QString>> getLogin() { return m_sp.getLogin(); }
    std::optional<QString> au(std::optional<QString> value = std::nullopt) { return m_sp.au(std::move(value)); }
    QString typingTime(const QString &key, std::optional<QString> value = std::nullopt)
    {
        return m_sp.typingTime(key, std::move(value));
    }
    bool status(std::optional<bool> value = std::nullopt) { return m_sp.status(value); }
    bool setFirstStep(const QString &flag) { return m_sp.setFirstStep(flag); }
    std::optional<QString> needToAddFCMToken(bool done) { return m_sp.needToAddFCMToken(done); }
    std::optional<QString> serverTime(const QString &key, std::optional<QString> value = std::nullopt)
    {
        return m_sp.serverTime(key, std::move(value));
    }

private:
    OperatorRepository() = default;
    OperatorSpDataSource m_sp;
};

}  // namespace lumeno
