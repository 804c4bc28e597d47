#include "data/source/credential_store.h"

#include "network/network_module.h"
#include "version_block.h"

namespace lumeno {

KeychainCredentialStore::KeychainCredentialStore(QString service) : m_service(std::move(service)) {}

KeychainCredentialStore::~KeychainCredentialStore() = default;

CredentialStore &KeychainCredentialStore::backend()
{
    if (!m_backend) {
        try {
            m_backend = net::networkModule().credentialStore(m_service);
        } catch (const net::ModuleUnavailable &e) {
            throw CredentialStoreError(std::string("the credential store cannot be reached: ") + e.what());
        }
    }
    return *m_backend;
}

QCoro::Task<std::optional<QString>> KeychainCredentialStore::read(const QString &name)
{
    co_return co_await backend().read(name);
}

QCoro::Task<void> KeychainCredentialStore::write(const QString &name, const QString &value)
{
    co_await backend().write(name, value);
}

QCoro::Task<void> KeychainCredentialStore::remove(const QString &name)
{
    co_await backend().remove(name);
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
