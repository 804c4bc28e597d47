#pragma once

#include "data/source/server_settings.h"

#include <QProcess>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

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
    // Stops the service and starts it again on the same port with the same
    // settings; its state (kept in a file) survives. False when it did not
    // come back.
    bool restart();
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
    // Makes an operation path answer with a fault: "refuse", "refuse-once"
    // (the next request only), "refuse-N" (the next N), "malformed", "drop" (connection closed),
    // "error" (HTTP 500), "missing" (HTTP 404, a file the server does not
    // have) or "hold" (no answer until the path's fault changes; the held
    // requests are then answered under the new one); "" clears it. The path
    // "socket.io" with "refuse" drops every socket and refuses new ones until
    // it is cleared.
    void fault(const QString &operationPath, const QString &kind);
    // The ping interval and time-out the socket server gives the sockets
    // that connect from now on; reset() brings back its defaults.
    void socketTiming(int pingIntervalMs, int pingTimeoutMs);
    void reset();

    // The scripted visitor, as his widget acts.
    struct Conversation {
        QString au;       // the new visitor's
        QString channel;  // of his conversation with the widget
    };
    // A new visitor on a widget with his first message (and, given a page,
    // his presence on it first).
    std::optional<Conversation> openConversation(const QString &widgetAu, const QString &firstText = {},
                                                 const QString &page = {}, const QString &title = {});
    // The visitor's presence: the page he views and whether he types.
    bool presence(const QString &visitorAu, const QString &page, const QString &title, bool typing,
                  const QString &typingText = {});
    // A change of the visitor's record (text fields such as "name" or "tags"),
    // published as the service publishes one.
    bool changeVisitor(const QString &visitorAu, const nlohmann::json &fields);
    struct Sent {
        QString id;
        QString time;
    };
    // A message of the visitor; `plain` publishes its record unciphered ("node": "true"); of
    // another type than "TEXT" (a "FILE" carries its JSON text).
    std::optional<Sent> visitorMessage(const QString &visitorAu, const QString &text, bool plain = false,
                                       const QString &type = QStringLiteral("TEXT"));
    // Many messages of the visitor in one call, published back to back; empty when refused.
    QList<Sent> visitorMessages(const QString &visitorAu, const QStringList &texts, bool plain = false);
    // "toAllMessage" to the given rooms, by default every widget's room.
    bool toAllMessage(const QStringList &rooms = {});

    // Every record published since the last start, restart or reset, in order:
    // {"rooms": [...], "record": {...}, "except": socket id or null}.
    nlohmann::json broadcasts() const;
    // The rooms of each connected socket, in connection order.
    QList<QStringList> socketRooms() const;
    // Each connected socket: {"id", "rooms", "joins", "joinedAt": [ms since the epoch, one per join]}.
    nlohmann::json sockets() const;
    // Each request answered since start, restart or reset, in order: {"path", "came": ms since the
    // epoch, "ms": the service's own time from its arrival to its reply}.
    nlohmann::json served() const;

private:
    bool launch(const QString &port);
    // POSTs a control with a JSON body; the answer, or null when refused.
    std::optional<nlohmann::json> command(const QString &name, const nlohmann::json &body) const;
    // A GET of a control, or a POST of `body` when there is one.
    QByteArray control(const QString &pathAndQuery, const QByteArray &body = {}) const;

    QTemporaryDir m_dir;
    QString m_dataFolder;
    QProcess m_process;
    quint16 m_port = 0;
    ServerSettings m_settings;
};

// What a started process writes until its first line ends, or until the
// time is up; how the stand-in and the test link say where they listen.
QByteArray firstOutputLine(QProcess &process, int timeoutMs);

}  // namespace lumeno::test
