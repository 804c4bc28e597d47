#include "operator_fixture.h"

#include "data/repository/operator_repository.h"
#include "data/source/preference_store.h"
#include "server/http_client.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>

namespace lumeno::test {

OperatorRepository &repo()
{
    return OperatorRepository::instance();
}

QCoro::Task<std::optional<QString>> MemoryCredentialStore::read(const QString &name)
{
    const auto it = values.find(name);
    co_return it == values.end() ? std::nullopt : std::optional<QString>(it->second);
}

QCoro::Task<void> MemoryCredentialStore::write(const QString &name, const QString &value)
{
    values[name] = value;
    co_return;
}

QCoro::Task<void> MemoryCredentialStore::remove(const QString &name)
{
    values.erase(name);
    co_return;
}

namespace {

bool copyJsonFiles(const QString &from, const QString &to)
{
    const QDir source(from);
    for (const QString &name : source.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        // QFile::copy does not overwrite, so without this removal the second folder laid over the
        // first would fail on a file name both have.
        QFile::remove(to + QLatin1Char('/') + name);
        if (!QFile::copy(source.filePath(name), to + QLatin1Char('/') + name))
            return false;
    }
    return true;
}

QString valueText(const Json &value)
{
    return value.is_string() ? json::toQString(value) : json::dumpText(value);
}

// Decodes as UTF-8 and leaves a plus sign as it is.
QString decoded(const QString &part)
{
    return QUrl::fromPercentEncoding(part.toLatin1());
}

bool mentions(const QString &text, const QStringList &secrets)
{
    for (const QString &secret : secrets) {
        // An empty text is contained in every string, so an empty secret would count as found
        // everywhere.
        if (!secret.isEmpty() && text.contains(secret))
            return true;
    }
    return false;
}

}  // namespace

QString outcomeOf(const AccountCall &call)
{
    auto failed = [&](const char *kind, const char *what) {
        // The fixed text takes the place of the error kind, so the comparison fails without
        // printing the secret.
        if (mentions(QString::fromUtf8(what), call.secrets))
            return QStringLiteral("error text shows a secret");
        return QStringLiteral("error: ") + QLatin1String(kind);
    };
    try {
        return json::dumpText(waitForResult(call.run()));
    } catch (const HttpError &e) {
        // Status 0 is the case without an HTTP status, which the "drop" rows expect as "error:
        // dropped".
        return failed(e.status() == 0 ? "dropped" : "status", e.what());
    } catch (const ReplyFormatError &e) {
        return failed("malformed", e.what());
    } catch (const json::ParseError &e) {
        return failed("parse", e.what());
    }
}

void addAnswerRows(const AccountCalls &calls)
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("outcome");
    // Each call gives four rows, so a table of five calls gives twenty. The map is sorted, so rows
    // come by operation name and not in the order of the table.
    for (const auto &[name, call] : calls) {
        for (const char *outcome : {"ok", "refuse", "malformed", "drop"})
            QTest::addRow("%s %s", qPrintable(name), outcome) << name << QString::fromLatin1(outcome);
    }
}

void checkAnswer(AccountFixture &fixture, const AccountCalls &calls)
{
    QFETCH(QString, operation);
    QFETCH(QString, outcome);
    // The table must be the one the rows were made from, as at() throws for an unknown name.
    const AccountCall &call = calls.at(operation);
    if (outcome != QLatin1String("ok"))
        fixture.standIn().fault(call.faultPath, outcome);
    const std::map<QString, QString> expected{{QStringLiteral("ok"), call.okAnswer},
                                              {QStringLiteral("refuse"), call.refusedAnswer},
                                              {QStringLiteral("malformed"), QStringLiteral("error: malformed")},
                                              {QStringLiteral("drop"), QStringLiteral("error: dropped")}};
    // Capturing starts before the call, so lines logged while the request is sent are checked too.
    const LogCapture log;
    QCOMPARE(outcomeOf(call), expected.at(outcome));
    // This holds for the fault rows as well: the request must arrive in the same form whatever
    // answer follows.
    QCOMPARE(fixture.lastRequest(), fixture.withBrowser(call.request));
    QVERIFY(!log.mentionsAny(call.secrets));
}

bool AccountFixture::start()
{
    const QString data = m_dir.filePath(QStringLiteral("data"));
    const QString root = qEnvironmentVariable("LUMENO_SOURCE_DIR");
    // The order of the two copies matters: a file from the test's own folder replaces the sample
    // file of the same name.
    if (!QDir().mkpath(data) || !copyJsonFiles(root + QStringLiteral("/devserver/sample-data"), data)
        || !copyJsonFiles(root + QStringLiteral("/tests/repo_operator/data"), data))
        return false;
    // The preferences are redirected before the first write, so the mode lands in the temporary
    // folder and not in the user's settings.
    usePreferenceFile(m_dir.filePath(QStringLiteral("preferences.json")));
    preferences().setString(QStringLiteral("mode"), QStringLiteral("op"));
    auto store = std::make_unique<MemoryCredentialStore>();
    // The store is handed over below, so this pointer does not own it and is good only while that
    // store stays installed.
    m_credentials = store.get();
    setCredentialStore(std::move(store));
    return m_standIn.start(data);
}

// Needs a successful start(), since m_credentials is null until then.
void AccountFixture::reset()
{
    m_standIn.reset();
    m_credentials->values.clear();
    preferences().remove(modeKey(QStringLiteral("myAu")));
    preferences().remove(modeKey(QStringLiteral("firstStep")));
}

Json AccountFixture::received() const
{
    return m_standIn.receivedInOrder();
}

QStringList AccountFixture::lastRequest() const
{
    const Json all = received();
    // Gives a readable line instead of failing, so a comparison shows that no request came.
    if (!all.is_array() || all.empty())
        return {QStringLiteral("nothing received")};
    const Json &last = all.back();
    const std::string kind = last.value("kind", "");
    const QString path = json::toQString(last["path"]);
    QStringList out;
    if (kind == "envelope" && last["mode"] == "1") {
        out << QStringLiteral("EP ") + path;
        for (const auto &[key, value] : last["payload"].items())
            out << QString::fromStdString(key) + QLatin1Char('=') + valueText(value);
    } else if (kind == "envelope") {
        out << QStringLiteral("EG ") + path;
        const QString operation = json::toQString(last["operation"]);
        const qsizetype mark = operation.indexOf(QLatin1Char('?'));
        if (mark >= 0) {
            // Splitting comes before decoding, so an encoded ampersand stays in its value:
            // "a=1%262" becomes "a=1&2".
            for (const QString &item : operation.mid(mark + 1).split(QLatin1Char('&'))) {
                const qsizetype eq = item.indexOf(QLatin1Char('='));
                out << decoded(item.left(eq)) + QLatin1Char('=') + decoded(item.mid(eq + 1));
            }
        }
    } else if (kind == "upload") {
        out << QStringLiteral("MP ") + path;
        // Fields and files are kept apart in the record; only "order" tells how the parts followed
        // each other.
        for (const Json &name : last["order"]) {
            const std::string key = name.get<std::string>();
            if (last["files"].contains(key)) {
                const Json &file = last["files"][key];
                out << QString::fromStdString(key) + QStringLiteral("=") + json::toQString(file["filename"])
                           + QLatin1Char(' ') + QString::number(file["size"].get<qint64>()) + QStringLiteral(" bytes");
            } else {
                out << QString::fromStdString(key) + QLatin1Char('=') + valueText(last["fields"][key]);
            }
        }
    } else {
        out << json::toQString(last["method"]) + QLatin1Char(' ') + path;
    }
    return out;
}

QStringList AccountFixture::withBrowser(QStringList request) const
{
    const QString browser = OperatorRepository::instance().broswerId();
    for (QString &line : request)
        line.replace(QStringLiteral("{browser}"), browser);
    return request;
}

namespace {

// A Qt message handler is a plain function without user data, so the list and the earlier handler
// have to be reachable from here.
QStringList *g_lines = nullptr;
QtMessageHandler g_previous = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (g_lines)
        g_lines->append(message);
    if (g_previous)
        g_previous(type, context, message);
}

}  // namespace

LogCapture::LogCapture()
{
    // The list is shared, so a new capture drops the lines of the one before. Captures must not
    // overlap, because the end of one stops the collecting for both.
    lines().clear();
    g_lines = &lines();
    m_previous = qInstallMessageHandler(collect);
    g_previous = m_previous;
}

LogCapture::~LogCapture()
{
    // The earlier handler goes back in before the list is detached, so collect() is no longer
    // installed by then.
    qInstallMessageHandler(m_previous);
    g_lines = nullptr;
}

QStringList &LogCapture::lines()
{
    static QStringList all;
    return all;
}

bool LogCapture::mentionsAny(const QStringList &secrets) const
{
    for (const QString &line : lines()) {
        if (mentions(line, secrets))
            return true;
    }
    return false;
}

Json describeOperator(const std::optional<Operator> &op)
{
    if (!op)
        return nullptr;
    Json out = Json::object();
    out["au"] = json::str(op->au);
    out["mail"] = json::str(op->mail);
    out["firstStep"] = json::str(op->firstStep);
    return out;
}

QCoro::Task<Json> answerOf(QCoro::Task<bool> task)
{
    co_return Json(co_await std::move(task));
}

// No value becomes null, which keeps it apart from a real 0.
QCoro::Task<Json> answerOf(QCoro::Task<std::optional<int>> task)
{
    const std::optional<int> value = co_await std::move(task);
    co_return value ? Json(*value) : Json(nullptr);
}

}  // namespace lumeno::test
