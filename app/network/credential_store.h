#pragma once

#include <QString>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <stdexcept>

namespace lumeno {

class CredentialStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The user's protected credential storage (the operating system's credential
// manager or Secret Service). Holds the login token; values never reach the
// log, the preference file or an error text.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // nullopt when there is no entry; throws CredentialStoreError when the store fails.
    virtual QCoro::Task<std::optional<QString>> read(const QString &name) = 0;
    virtual QCoro::Task<void> write(const QString &name, const QString &value) = 0;
    virtual QCoro::Task<void> remove(const QString &name) = 0;
};

// The system's store under the given service ("lumeno" for the console).
// Its implementation is in the network module, reached at the first use: a
// signed-out start never touches it. A module that cannot be loaded fails
// each call with CredentialStoreError. The calls run on a thread of the
// store's own and are answered on the caller's.
class KeychainCredentialStore final : public CredentialStore {
public:
    explicit KeychainCredentialStore(QString service);
    ~KeychainCredentialStore() override;
    QCoro::Task<std::optional<QString>> read(const QString &name) override;
    QCoro::Task<void> write(const QString &name, const QString &value) override;
    QCoro::Task<void> remove(const QString &name) override;

private:
    struct Backend;
    std::shared_ptr<Backend> m_backend;
};

CredentialStore &credentialStore();
void setCredentialStore(std::unique_ptr<CredentialStore> store);  // for tests

}  // namespace lumeno
