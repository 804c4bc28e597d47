#pragma once

#include "data/json.h"
#include "data/operator.h"
#include "data/source/credential_store.h"
#include "stand_in.h"
#include "wait_for.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QCoro/QCoroTask>

#include <functional>
#include <map>

namespace lumeno {
class OperatorRepository;
}

namespace lumeno::test {

OperatorRepository &repo();

using json::Json;

// The sample cast.
inline const QString kSara = QStringLiteral("opsara0001");
inline const QString kJohn = QStringLiteral("opjohn0002");
inline const QString kShop = QStringLiteral("wishop0001");
inline const QString kBlog = QStringLiteral("wiblog0002");
inline const QString kSaraMail = QStringLiteral("sara@example.test");
inline const QString kSaraPass = QStringLiteral("sarapass1");
inline const QString kJohnMail = QStringLiteral("john@example.test");
inline const QString kJohnPass = QStringLiteral("johnpass2");

// The login token kept in memory, away from the user's credential store.
class MemoryCredentialStore final : public CredentialStore {
public:
    std::map<QString, QString> values;
    QCoro::Task<std::optional<QString>> read(const QString &name) override;
    QCoro::Task<void> write(const QString &name, const QString &value) override;
    QCoro::Task<void> remove(const QString &name) override;
};

// One account operation as a test row sees it: how to call it, where a
// fault is injected, what the server must receive and what comes back.
struct AccountCall {
    QString faultPath;
    // The request as describeRequest() writes it; "{browser}" stands for
    // this installation's id.
    QStringList request;
    std::function<QCoro::Task<Json>()> run;
    QString okAnswer;       // compact JSON of the answer on "Ok"
    QString refusedAnswer;  // compact JSON of the failure answer
    QStringList secrets;    // texts that must reach no log and no error text
};

using AccountCalls = std::map<QString, AccountCall>;

// The answer of an operation as a compact JSON text, or "error: <kind>"
// when it failed; secrets found in an error text fail the test.
QString outcomeOf(const AccountCall &call);

// The stand-in with the repository's sample data overlaid by this folder's
// data/, preferences in a file of the test's own and the login token in memory.
class AccountFixture {
public:
    bool start();
    StandIn &standIn() { return m_standIn; }
    // Back to the seeded state, no faults, nothing received, no stored sign-in.
    void reset();

    // Everything received since the last reset, keys in the order they came.
    Json received() const;
    // The last request, as: "<form> <path>" then "key=value" in order.
    // Forms: EP, EG (values percent-decoded), MP (file parts as
    // "file=<name> <size> bytes"), GET and POST.
    QStringList lastRequest() const;
    QStringList withBrowser(QStringList request) const;

private:
    QTemporaryDir m_dir;
    StandIn m_standIn;
    MemoryCredentialStore *m_credentials = nullptr;
};

// Rows "<operation> <outcome>" for every call and each way the server can
// answer: "ok", "refuse", "malformed", "drop".
void addAnswerRows(const AccountCalls &calls);
// The row's call against its answer: what the server received, what the
// repository made of it, and no secret in a log line or an error text.
void checkAnswer(AccountFixture &fixture, const AccountCalls &calls);

// Collects every log line while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    static QStringList &lines();
    bool mentionsAny(const QStringList &secrets) const;

private:
    QtMessageHandler m_previous;
};

// The answers of the repository as compact JSON: records by the fields the
// tests look at, none as null.
template <typename T, typename Describe>
QCoro::Task<Json> answerOf(QCoro::Task<T> task, Describe describe)
{
    co_return describe(co_await std::move(task));
}

Json describeOperator(const std::optional<Operator> &op);

QCoro::Task<Json> answerOf(QCoro::Task<bool> task);
QCoro::Task<Json> answerOf(QCoro::Task<std::optional<int>> task);

}  // namespace lumeno::test
