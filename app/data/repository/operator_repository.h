#pragma once

#include "data/operator.h"
#include "data/source/operator_remote_data_source.h"
#include "data/source/sp_data_sources.h"
#include "server/http_client.h"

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

    // Stores the fetched operator's first-step flag, whoever he is.
    QCoro::Task<std::optional<Operator>> getOp(QString au);
    // nullopt when the server refused; an empty list is an answer.
    QCoro::Task<std::optional<QList<Di>>> getDi(QString au);
    QCoro::Task<std::optional<Operator>> changeOp(QString au, QString name, QString post);
    QCoro::Task<VisitorPtr> opClicked(QString channel);
    QCoro::Task<bool> createOp(QString widget, QString mail, QString pass);
    QCoro::Task<std::optional<bool>> checkDi(QString widget, QString mail);
    QCoro::Task<bool> deleteDi(QString op, QString widget);

    QCoro::Task<std::optional<Invoice>> getRemaning(QString au);
    QCoro::Task<std::optional<Invoice>> getAIRemaning(QString au);
    QCoro::Task<QList<Invoice>> getInvoices(QString au);
    QCoro::Task<bool> makeFree(QString au);
    QCoro::Task<bool> addInvoice(Invoice invoice);
    QCoro::Task<qint64> getDollarPrice();

    QCoro::Task<std::optional<OpAnalyticsModel>> getAnalytics(QString au, QString wi, qint64 st, qint64 et);
    QCoro::Task<bool> setProfilePhoto(std::optional<QByteArray> file, QString newp, QString lastp, QString au);
    QCoro::Task<std::optional<QString>> uploadLandingPhoto(QByteArray file, QString newp, QString wiau);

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
