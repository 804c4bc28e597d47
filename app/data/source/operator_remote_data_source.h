#pragma once

#include "data/analytics.h"
#include "data/invoice.h"
#include "data/operator.h"
#include "data/visitor.h"
#include "server/http_client.h"

#include <QByteArray>
#include <QList>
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

    // ---- signing in

    QCoro::Task<std::optional<Operator>> login(QString browser, QString mail, QString password);
    // 1 when the server took the new account.
    QCoro::Task<std::optional<int>> signup(QString browser, QString name, QString mail, QString password);
    QCoro::Task<bool> sendForgetPassMail(QString mail);
    QCoro::Task<bool> setPasswordByCode(QString rp, QString pass);

    // ---- the operator and his widgets

    QCoro::Task<std::optional<Operator>> getOp(QString browser, QString au);
    // The widgets the operator belongs to; nullopt on a refusal, apart from
    // an accepted empty list.
    QCoro::Task<std::optional<QList<Di>>> getDi(QString browser, QString au);
    QCoro::Task<std::optional<Operator>> changeOp(QString browser, QString au, QString name, QString post);
    // The head of the conversation of two operators; null on a refusal.
    QCoro::Task<VisitorPtr> opClicked(QString browser, QString channel);
    // `pass` is empty when the account already exists.
    QCoro::Task<bool> createOp(QString browser, QString widget, QString mail, QString pass);
    // Whether an account with that mail exists.
    QCoro::Task<std::optional<bool>> checkDi(QString browser, QString widget, QString mail);
    QCoro::Task<bool> deleteDi(QString browser, QString op, QString widget);

    // ---- credit and invoices

    QCoro::Task<std::optional<Invoice>> getRemaning(QString browser, QString au);
    // `au` is the widget's: its AI credit.
    QCoro::Task<std::optional<Invoice>> getAIRemaning(QString browser, QString au);
    // Empty on a refusal; an element that is no invoice is an error.
    QCoro::Task<QList<Invoice>> getInvoices(QString browser, QString au);
    QCoro::Task<bool> makeFree(QString browser, QString au);
    QCoro::Task<bool> addInvoice(QString browser, Invoice invoice);
    // Tomans per dollar; 0 on a refusal.
    QCoro::Task<qint64> getDollarPrice();

    // ---- statistics and pictures

    // `st` and `et` in epoch seconds.
    QCoro::Task<std::optional<OpAnalyticsModel>> getAnalytics(QString browser, QString au, QString wi, qint64 st,
                                                              qint64 et);
    // No file removes the picture ("none" as `newp`); `au` "itswidget" is a widget's logo.
    QCoro::Task<bool> setProfilePhoto(QString browser, std::optional<QByteArray> file, QString newp, QString lastp,
                                      QString au);
    // The address of the stored picture. The server names it: "zx" is sent
    // whatever `newp` holds.
    QCoro::Task<std::optional<QString>> uploadLandingPhoto(QString browser, QByteArray file, QString newp,
                                                           QString wiau);

private:
    HttpClient &m_client;
};

}  // namespace lumeno
