#include "data/source/credential_store.h"

#include "base/on_thread.h"
#include "network/network_module.h"
#include "version_block.h"

#include <QCoreApplication>
#include <QThread>

namespace lumeno {

namespace {

// The system store's libraries load, and its exchanges with the service run,
// on a thread of their own: at a start with a stored sign-in the window and
// the shell are prepared while the store answers, not after.
class StoreThread {
public:
    static QObject *context() { return &instance().m_context; }

private:
    static StoreThread &instance()
    {
        static StoreThread *thread = new StoreThread;  // its loop ends with the application object
        return *thread;
    }

    StoreThread()
    {
        m_thread.setObjectName(QStringLiteral("credential store"));
        m_context.moveToThread(&m_thread);
        m_thread.start();
        qAddPostRoutine(&StoreThread::end);
    }

    static void end()
    {
        QThread &thread = instance().m_thread;
        thread.quit();
        // A store that hangs does not hold the program's end.
        thread.wait(QDeadlineTimer(2000));
    }

    QThread m_thread;
    QObject m_context;
};

}  // namespace

// What the store thread alone touches: the backend is made there at the first use.
struct KeychainCredentialStore::Backend {
    QString service;
    std::unique_ptr<CredentialStore> store;

    CredentialStore &get()
    {
        if (!store) {
            try {
                store = net::networkModule().credentialStore(service);
            } catch (const net::ModuleUnavailable &e) {
                throw CredentialStoreError(std::string("the credential store cannot be reached: ") + e.what());
            }
        }
        return *store;
    }
};

KeychainCredentialStore::KeychainCredentialStore(QString service)
    : m_backend(std::make_shared<Backend>(Backend{std::move(service), nullptr}))
{
}

KeychainCredentialStore::~KeychainCredentialStore() = default;

// Each job is a named value, not a temporary of the awaited call: the
// compiler mishandles such temporaries in a co_await.
QCoro::Task<std::optional<QString>> KeychainCredentialStore::read(const QString &name)
{
    std::function<QCoro::Task<std::optional<QString>>()> job = [backend = m_backend, name] {
        return backend->get().read(name);
    };
    co_return co_await onThread(StoreThread::context(), std::move(job));
}

QCoro::Task<void> KeychainCredentialStore::write(const QString &name, const QString &value)
{
    std::function<QCoro::Task<void>()> job = [backend = m_backend, name, value] {
        return backend->get().write(name, value);
    };
    co_await onThread(StoreThread::context(), std::move(job));
}

QCoro::Task<void> KeychainCredentialStore::remove(const QString &name)
{
    std::function<QCoro::Task<void>()> job = [backend = m_backend, name] { return backend->get().remove(name); };
    co_await onThread(StoreThread::context(), std::move(job));
}

namespace {

std::unique_ptr<CredentialStore> &slot()
{
    static std::unique_ptr<CredentialStore> store;
    return store;
}

}  // namespace

CredentialStore &credentialStore()
{
    auto &store = slot();
    if (!store)
        store = std::make_unique<KeychainCredentialStore>(QString::fromLatin1(version::kProduct));
    return *store;
}

void setCredentialStore(std::unique_ptr<CredentialStore> store)
{
    slot() = std::move(store);
}

}  // namespace lumeno
