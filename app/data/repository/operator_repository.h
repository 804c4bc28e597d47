#pragma once

#include "data/operator.h"
#include "data/source/operator_remote_data_source.h"
#include "data/source/sp_data_sources.h"
#include "ui/utils/http_client.h"

#include <QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace lumeno {

// The operator's account: server operations (each sends this installation's
// id, read here) and the operator's preferences. Process-wide, created on
// first use, never released.
class OperatorRepository {
public:
    static OperatorRepository &instance();

    OperatorRemoteDataSource &remote() { return m_remote; }
    OperatorSpDataSource &sp() { return m_sp; }

    // On success the operator's first-step flag, then his au, are stored
    // before he is returned; the login token is the caller's to store.
    QCoro::Task<std::optional<Operator>> login(QString mail, QString password);
    QCoro::Task<std::optional<int>> signup(QString name, QString mail, QString password);
    QCoro::Task<bool> sendForgetPassMail(QString mail);
    QCoro::Task<bool> setPasswordByCode(QString rp, QString pass);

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
    OperatorRepository() : m_remote(m_client) {}

    HttpClient m_client;
    OperatorRemoteDataSource m_remote;
    OperatorSpDataSource m_sp;
};

}  // namespace lumeno
