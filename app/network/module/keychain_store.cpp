/*
 * Reads, writes and removes credentials by running one qtkeychain job per call. Each method sets
 * up a job in its own coroutine frame, waits for it in finish and turns an error into
 * CredentialStoreError.
 */
#include "network/module/keychain_store.h"

#include <qt6keychain/keychain.h>

#include <QCoro/QCoroSignal>
#include <QTimer>

#include <chrono>

namespace lumeno::net {

namespace {

using namespace std::chrono_literals;

// A store that is not unlocked can leave a job waiting forever.
constexpr auto kJobTimeout = 15s;

// Runs the job to its end; the error it ended with.
QCoro::Task<QKeychain::Error> finish(QKeychain::Job *job, const char *what)
{
    // The job is a local of the calling coroutine, and its error and text are read after it
    // finishes, so it must not delete itself.
    job->setAutoDelete(false);
    job->start();
    // The result is empty when the 15 seconds pass without the finished signal.
    const auto done = co_await qCoro(job, &QKeychain::Job::finished, kJobTimeout);
    if (!done)
        throw CredentialStoreError(std::string("the credential store did not answer a ") + what);
    co_return job->error();
}

[[noreturn]] void refused(const QKeychain::Job &job, const char *what)
{
    throw CredentialStoreError(std::string("the credential store refused a ") + what + ": "
                               + job.errorString().toStdString());
}

}  // namespace

SystemKeychain::SystemKeychain(QString service) : m_service(std::move(service)) {}

QCoro::Task<std::optional<QString>> SystemKeychain::read(const QString &name)
{
    QKeychain::ReadPasswordJob job(m_service);
    // The name is a reference and is used only before the first co_await; the caller's string may
    // be gone after it.
    job.setKey(name);
    const auto error = co_await finish(&job, "read");
    if (error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (error != QKeychain::NoError)
        refused(job, "read");
    co_return job.textData();
}

QCoro::Task<void> SystemKeychain::write(const QString &name, const QString &value)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(name);
    job.setTextData(value);
    const auto error = co_await finish(&job, "write");
    if (error != QKeychain::NoError)
        refused(job, "write");
}

QCoro::Task<void> SystemKeychain::remove(const QString &name)
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(name);
    const auto error = co_await finish(&job, "removal");
    // An entry that is already absent counts as removed, so removing twice succeeds.
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
        refused(job, "removal");
}

}  // namespace lumeno::net
