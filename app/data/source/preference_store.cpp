/*
 * Keeps the preferences as a JSON object in memory and mirrors it to one file. Setters change the
 * object, mark it dirty and start a zero-length timer, so a burst of changes in one turn of the
 * event loop becomes one write on a pool thread. Each state handed out gets a rising number; the
 * Writer, shared under its lock, remembers the newest one taken up, so a late job cannot put an
 * older state over a newer one. flush() writes on the calling thread under the same lock. The text
 * index and the number table are caches derived from the object.
 */
#include "data/source/preference_store.h"

#include "data/clock.h"
#include "data/owner_only.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>

#include <memory>

namespace lumeno {

namespace {

std::string prefixed(const QString &key)
{
    return std::string(PreferenceStore::kKeyPrefix) + key.toStdString();
}

}  // namespace

// The Writer is shared, not a plain member, because a queued job may still need its lock after the
// store is gone.
PreferenceStore::PreferenceStore(QString filePath, QObject *parent)
    : QObject(parent), m_filePath(std::move(filePath)), m_writer(std::make_shared<Writer>())
{
    m_writeTimer.setSingleShot(true);
    m_writeTimer.setInterval(0);
    connect(&m_writeTimer, &QTimer::timeout, this, &PreferenceStore::writeInBackground);
}

PreferenceStore::~PreferenceStore()
{
    flush();
}

QString PreferenceStore::defaultFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("preferences.json"));
}

bool PreferenceStore::open()
{
    {
        // A write handed out before stays out: what is read now holds.
        const QMutexLocker held(&m_writer->lock);
        // With the last state numbered 4 and its job still queued, this sets both numbers to 5;
        // the job then finds 4 <= 5 and writes nothing.
        m_writer->written = ++m_snapshot;
        m_writer->lastFailed = false;
    }
    m_open = true;
    m_refused = false;
    m_numbersBuilt = false;
    const QFileInfo info(m_filePath);
    if (!info.exists())
        return true;
    // Whatever cannot be read is never written over: the installation id and
    // the operator's choices live in it.
    if (!info.isFile())
        return refuse(QStringLiteral("it is not a file"));
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(file.errorString());
    const QByteArray bytes = file.readAll();
    // readAll() reports no failure itself. Without this test a half-read file would look broken
    // and be moved aside.
    if (file.error() != QFileDevice::NoError)
        return refuse(file.errorString());
    // Closed before the rename below, which Windows refuses for a file still open.
    file.close();
    // The last argument turns exceptions off: bad or empty text gives a discarded value. That and
    // valid JSON of another kind, such as a list, both fail the object test.
    auto parsed = nlohmann::ordered_json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (parsed.is_object()) {
        m_values = std::move(parsed);
        m_indexed = false;
        return true;
    }
    // A broken file is kept for whoever wants to look at it; start afresh.
    const QString aside = m_filePath + QStringLiteral(".unreadable-") + QString::number(nowMillis());
    if (!QFile::rename(m_filePath, aside))
        return refuse(QStringLiteral("it is broken and could not be kept aside"));
    qWarning().noquote() << "mylog : the preference file was unreadable and is kept as" << aside;
    return true;
}

// Rebuilds the index only when it is stale. Booleans and keys without the prefix are left out of
// it but stay in m_values, so they are written back with the rest.
void PreferenceStore::index() const
{
    if (m_indexed)
        return;
    m_strings.clear();
    const std::string prefix(kKeyPrefix);
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        if (it->is_string() && it.key().compare(0, prefix.size(), prefix) == 0)
            m_strings.insert(QString::fromStdString(it.key().substr(prefix.size())),
                             QString::fromStdString(it->get<std::string>()));
    m_indexed = true;
}

bool PreferenceStore::refuse(const QString &reason)
{
    m_refused = true;
    qWarning().noquote() << "mylog : the preference file cannot be read and will not be written:" << reason;
    return false;
}

std::optional<QString> PreferenceStore::getString(const QString &key) const
{
    index();
    const auto it = m_strings.constFind(key);
    if (it == m_strings.constEnd())
        return std::nullopt;
    return *it;
}

namespace {

// Takes the whole text or nothing: "12" gives 12, while "", "1.5" and a number beyond 64 bits give
// nullopt.
std::optional<qint64> numberOf(const QString &text)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

}  // namespace

// The reference is to the one cached table: asking for another suffix refills it, and setters
// change it, so callers should not keep it. For suffix "_7" the key "seen_7" is listed as "seen".
const PreferenceStore::Numbers &PreferenceStore::numbersEndingWith(const QString &suffix) const
{
    if (m_numbersBuilt && m_numbersSuffix == suffix)
        return m_numbers;
    index();
    m_numbers.clear();
    m_numbersSuffix = suffix;
    for (auto it = m_strings.constBegin(); it != m_strings.constEnd(); ++it)
        if (it.key().endsWith(suffix))
            m_numbers.insert_or_assign(it.key().chopped(suffix.size()), numberOf(it.value()));
    m_numbersBuilt = true;
    return m_numbers;
}

// A null value means that the key no longer holds a text, so its entry goes.
void PreferenceStore::keepNumber(const QString &key, const QString *value)
{
    if (!m_numbersBuilt || !key.endsWith(m_numbersSuffix))
        return;
    QString rest = key.chopped(m_numbersSuffix.size());
    if (value)
        m_numbers.insert_or_assign(std::move(rest), numberOf(*value));
    else
        m_numbers.erase(rest);
}

std::optional<bool> PreferenceStore::getBool(const QString &key) const
{
    const auto it = m_values.find(prefixed(key));
    if (it == m_values.end() || !it->is_boolean())
        return std::nullopt;
    return it->get<bool>();
}

void PreferenceStore::setString(const QString &key, const QString &value)
{
    m_values[prefixed(key)] = value.toStdString();
    // A stale index needs no insert, as index() rebuilds it from m_values at the next read.
    if (m_indexed)
        m_strings.insert(key, value);
    keepNumber(key, &value);
    scheduleWrite();
}

void PreferenceStore::setBool(const QString &key, bool value)
{
    m_values[prefixed(key)] = value;
    // The key may have held a text before; left in the index, getString would still return it.
    m_strings.remove(key);
    keepNumber(key, nullptr);
    scheduleWrite();
}

void PreferenceStore::remove(const QString &key)
{
    m_strings.remove(key);
    keepNumber(key, nullptr);
    if (m_values.erase(prefixed(key)) > 0)
        scheduleWrite();
}

void PreferenceStore::scheduleWrite()
{
    m_dirty = true;
    m_writeTimer.start();
}

namespace {

// The whole file, atomically; an empty text when it is written, else why not.
QString writeWhole(const QString &path, const std::string &text)
{
    makeOwnerOnlyFolder(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // It holds the operator's au, his login token: his eyes only, also for a file of earlier versions.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerOnlyFile)
        || file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.commit()) {
        const QString reason = file.errorString();
        // An empty text means success to the callers, so a failure without a message must be given
        // one.
        return reason.isEmpty() ? QStringLiteral("unknown error") : reason;
    }
    return {};
}

}  // namespace

std::string PreferenceStore::text() const
{
    // Invalid UTF-8 is replaced by a substitute character; the default handler would throw and the
    // write would be lost.
    return m_values.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void PreferenceStore::writeInBackground()
{
    if (!m_dirty)
        return;
    // A refused store has only a failure to report, and without an application object a job could
    // not post its result back, so both go through flush().
    if (m_refused || !QCoreApplication::instance()) {
        flush();
        return;
    }
    // Number and text are taken here, on the store's thread; the job works on its own copy and
    // never touches m_values.
    const quint64 snapshot = ++m_snapshot;
    m_dirty = false;
    QPointer<PreferenceStore> self(this);
    QThreadPool::globalInstance()->start(
        [writer = m_writer, path = m_filePath, state = std::make_shared<const std::string>(text()), snapshot, self] {
            QString failure;
            {
                const QMutexLocker held(&writer->lock);
                if (snapshot <= writer->written)
                    return;  // a newer state is on disk, or the file was read again
                // Recorded before the outcome is known, so the number alone does not prove that
                // the state is on disk; lastFailed tells flush() that.
                writer->written = snapshot;
                failure = writeWhole(path, *state);
                writer->lastFailed = !failure.isEmpty();
            }
            if (failure.isEmpty())
                return;
            // Posted to the application object because the store may be gone by now; self is
            // tested only once back on that thread.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, failure, snapshot] {
                    if (!self)
                        return;
                    qWarning().noquote() << "mylog : the preference file cannot be written:" << failure;
                    // If a newer state has been handed out meanwhile, its job carries these
                    // changes too and no retry is needed.
                    if (snapshot == self->m_snapshot)
                        self->m_dirty = true;  // the next write tries again
                    Q_EMIT self->writeFailed(failure);
                },
                Qt::QueuedConnection);
        });
}

bool PreferenceStore::flush()
{
    m_writeTimer.stop();
    // Lives outside the locked block so that writeFailed is emitted after the lock is released: a
    // slot calling flush() would otherwise block on the non-recursive mutex.
    QString failure;
    {
        // Waits for a write under way; one handed out and not yet begun is
        // then left out, as this one holds what it held.
        const QMutexLocker held(&m_writer->lock);
        // A clean store may still have a job waiting: with state 5 queued and 4 written, this goes
        // on, writes the state as 6, and the job later drops out.
        if (!m_dirty && m_writer->written >= m_snapshot && !m_writer->lastFailed)
            return true;
        if (m_refused) {
            failure = QStringLiteral("the preference file could not be read");
        } else {
            m_writer->written = ++m_snapshot;
            failure = writeWhole(m_filePath, text());
            m_writer->lastFailed = !failure.isEmpty();
            if (failure.isEmpty()) {
                m_dirty = false;
                return true;
            }
            qWarning().noquote() << "mylog : the preference file cannot be written:" << failure;
        }
        m_dirty = true;
    }
    // Changes stay in memory for this run only, unless a later write succeeds.
    Q_EMIT writeFailed(failure);
    return false;
}

namespace {

std::unique_ptr<PreferenceStore> &storeSlot()
{
    static std::unique_ptr<PreferenceStore> store;
    return store;
}

}  // namespace

PreferenceStore &preferences()
{
    auto &store = storeSlot();
    if (!store) {
        store = std::make_unique<PreferenceStore>(PreferenceStore::defaultFilePath());
        store->open();
    }
    return *store;
}

void usePreferenceFile(const QString &filePath)
{
    auto &store = storeSlot();
    // The old store goes first, as its destructor flushes: its changes are on disk before the new
    // one reads, even from the same path. References from preferences() end here.
    store.reset();
    store = std::make_unique<PreferenceStore>(filePath);
    store->open();
}

}  // namespace lumeno
