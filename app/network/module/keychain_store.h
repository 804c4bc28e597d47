/*
 * Declares the credential store that the network module hands out, with one qtkeychain job for
 * each call.
 */
#pragma once

#include "network/credential_store.h"

namespace lumeno::net {

// The system's store through qtkeychain.
class SystemKeychain final : public CredentialStore {
public:
    explicit SystemKeychain(QString service);
    QCoro::Task<std::optional<QString>> read(const QString &name) override;
    QCoro::Task<void> write(const QString &name, const QString &value) override;
    QCoro::Task<void> remove(const QString &name) override;

private:
    // Passed to each job, so entries are read back under the service they were written with.
    QString m_service;
};

}  // namespace lumeno::net
