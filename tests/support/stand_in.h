#pragma once

#include "data/source/server_settings.h"

#include <QProcess>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <memory>

namespace lumeno::test {

// The stand-in service on a free loopback port, with random cipher settings
// of its own, installed as the process's server settings while it runs.
class StandIn {
public:
    StandIn();
    ~StandIn();

    // Starts node with the sample data of a folder (the repository's sample
    // data by default); false when it did not come up.
    bool start(const QString &dataFolder = {});
    quint16 port() const { return m_port; }
    const ServerSettings &settings() const { return m_settings; }
    QString settingsFile() const;

    // What the service received since start or the last reset, in order.
    nlohmann::json received() const;
    // The same with every object's keys in the order they arrived.
    nlohmann::ordered_json receivedInOrder() const;
    // Its current state.
    nlohmann::json state() const;
    // Replaces top-level parts of the state with those of `parts` (an object).
    void patchState(const nlohmann::ordered_json &parts);
    // Makes an operation path answer with a fault: "refuse", "malformed",
    // "drop" (connection closed) or "error" (HTTP 500); "" clears it.
    void fault(const QString &operationPath, const QString &kind);
    void reset();

private:
    // A GET of a control, or a POST of `body` when there is one.
    QByteArray control(const QString &pathAndQuery, const QByteArray &body = {}) const;

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    ServerSettings m_settings;
};

}  // namespace lumeno::test
