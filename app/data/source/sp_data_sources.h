#pragma once

#include <QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace lumeno {

class PreferenceStore;

// Preference-backed data sources. Accessors taking an optional value read when
// it is absent and write otherwise, answering the value written.

class AppSpDataSource {
public:
    bool dark(std::optional<bool> value = std::nullopt);
};

class OperatorSpDataSource {
public:
    // The installation id sent with every request: created once, never changed.
    QString broswerId();

    // The login token lives in the credential store, never in the preference file.
    QCoro::Task<bool> saveLogin(const QString &token);
    QCoro::Task<std::optional<QString>> getLogin();

    std::optional<QString> au(std::optional<QString> value = std::nullopt);
    QString typingTime(const QString &key, std::optional<QString> value = std::nullopt);
    bool status(std::optional<bool> value = std::nullopt);
    bool setFirstStep(const QString &flag);
    std::optional<QString> needToAddFCMToken(bool done);
    std::optional<QString> serverTime(const QString &key, std::optional<QString> value = std::nullopt);
};

class VisitoreSpDataSource {
public:
    static constexpr char kNoWatermark[] = "1970-01-01 12:00:00";

    // The time of the last message stored from the server for a channel.
    QString after(const QString &channel, std::optional<QString> time = std::nullopt);
    QString data(const QString &key, std::optional<QString> value = std::nullopt);
    void setLastVisitorChecked(const QString &visitorAu, const QString &operatorAu);
    QString getLastVisitorChecked(const QString &visitorAu, const QString &operatorAu);
    // The same stamp read as milliseconds: 0 when there is none, nullopt
    // when the stored text is no number.
    std::optional<qint64> lastVisitorCheckedMillis(const QString &visitorAu, const QString &operatorAu);
};

// Keys built from "mode": "op" on the desktop, so "op" + "BrowserId".
QString modeKey(const QString &rest);

}  // namespace lumeno
