#pragma once

#include "data/source/credential_store.h"

#include <map>

namespace lumeno::test {

// The credential store in memory, for tests that must not touch the user's.
class MemoryCredentialStore final : public CredentialStore {
public:
    std::map<QString, QString> values;
    QCoro::Task<std::optional<QString>> read(const QString &name) override
    {
        const auto it = values.find(name);
        co_return it == values.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    QCoro::Task<void> write(const QString &name, const QString &value) override
    {
        values[name] = value;
        co_return;
    }
    QCoro::Task<void> remove(const QString &name) override
    {
        values.erase(name);
        co_return;
    }
};

}  // namespace lumeno::test
