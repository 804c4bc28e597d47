/*
 * Plays the server and the token store for the sign-in tests, and turns a LoginState into text.
 * Server requests go through one private coroutine that notes the call, may wait and may throw,
 * before the operation returns the answer set by the test. Reading and saving the token go around
 * that path and have switches of their own.
 */
#pragma once

#include "data/source/credential_store.h"
#include "ui/login/login_bloc.h"

#include <QObject>
#include <QStringList>
#include <QCoro/QCoroSignal>

#include <cxxabi.h>
#include <stdexcept>
#include <typeinfo>

namespace lumeno::test {

// The sign-in operations as a test sets them: answers, failures, and requests
// held until the test lets them go.
class FakeLoginOperations : public QObject, public LoginOperations {
    Q_OBJECT
public:
    std::optional<QString> token;
    bool tokenUnreadable = false;
    std::optional<Operator> loginAnswer;  // nullopt: refused
    std::optional<int> signupAnswer = 1;
    bool forgetAnswer = true;
    bool resetAnswer = true;
    bool fail = false;        // server requests fail without an answer
    bool hold = false;        // server requests wait for release()
    bool holdSave = false;    // the token store waits for release()
    QList<QStringList> calls;  // operation name, then its arguments
    QStringList saved;

    // Wakes the requests and saves that are waiting at this moment. It leaves hold and holdSave
    // set, so a later call waits for another release().
    void release() { Q_EMIT released(); }

    static Operator operatorWithAu(const QString &au)
    {
        Operator op;
        op.au = au;
        op.mail = QStringLiteral("sara@example.test");
        return op;
    }

    QCoro::Task<std::optional<QString>> getLogin() override
    {
        calls << (QStringList() << QStringLiteral("getLogin"));
        // Thrown inside the coroutine, so the caller meets it on awaiting the task, not on
        // calling.
        if (tokenUnreadable)
            throw CredentialStoreError("the store is locked");
        co_return token;
    }
    QCoro::Task<std::optional<Operator>> login(QString mail, QString password) override
    {
        co_await request(QStringList() << QStringLiteral("login") << mail << password);
        // Read only after the wait, so a test may still change the answer of a held request.
        co_return loginAnswer;
    }
    QCoro::Task<bool> saveLogin(QString value) override
    {
        if (holdSave)
            co_await qCoro(this, &FakeLoginOperations::released);
        saved << value;
        co_return true;
    }
    QCoro::Task<std::optional<int>> signup(QString name, QString mail, QString password) override
    {
        co_await request(QStringList() << QStringLiteral("signup") << name << mail << password);
        co_return signupAnswer;
    }
    QCoro::Task<bool> sendForgetPassMail(QString mail) override
    {
        co_await request(QStringList() << QStringLiteral("forget") << mail);
        co_return forgetAnswer;
    }
    QCoro::Task<bool> setPasswordByCode(QString rp, QString pass) override
    {
        co_await request(QStringList() << QStringLiteral("reset") << rp << pass);
        co_return resetAnswer;
    }

Q_SIGNALS:
    void released();

private:
    QCoro::Task<> request(QStringList call)
    {
        // Noted before the wait, so a held or failing request still shows in calls.
        calls << call;
        if (hold)
            co_await qCoro(this, &FakeLoginOperations::released);
        if (fail)
            throw std::runtime_error("connection refused");
    }
};

// A state as "LoginOpenForget(OpNotFound)", for readable comparisons.
inline QString describe(const LoginState &state)
{
    return std::visit(
        [](const auto &s) {
            int status = 0;
            // The demangled name is a malloc buffer, or null on failure, when the raw name serves
            // instead; hence the free below, which accepts null.
            char *name = abi::__cxa_demangle(typeid(s).name(), nullptr, nullptr, &status);
            QString text = QString::fromLatin1(name ? name : typeid(s).name()).remove(QStringLiteral("lumeno::"));
            std::free(name);
            using T = std::decay_t<decltype(s)>;
            // States outside these branches print as the bare type name; a failure of part 2 gives
            // "LoginConnectionFailed(2)".
            if constexpr (std::is_same_v<T, LoginOpenForget> || std::is_same_v<T, LoginOpenRpScreen>)
                text += u'(' + s.msg + u')';
            else if constexpr (std::is_same_v<T, LoginSignupEmailSent>)
                text += u'(' + s.mail + u')';
            else if constexpr (std::is_same_v<T, LoginConnectionFailed>)
                text += u'(' + QString::number(int(s.part)) + u')';
            return text;
        },
        state);
}

}  // namespace lumeno::test
