#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <variant>

namespace lumeno {

// Where the service lives and how its request envelope is keyed. Shared with
// the server, so they come from the settings file, never from the code.
struct ServerSettings {
    QUrl web;                // base address of the web server
    QUrl socket;             // the real-time socket server
    QByteArray key;          // cipher key, 16 bytes
    QByteArray iv;           // cipher vector, 16 bytes
    QString timeField;       // one-character keys of the envelope
    QString operationField;
    QString modeField;
    QString payloadField;
    QString path;            // the envelope's path on the web server
};

// What went wrong, for the alert: which setting, in which file.
struct SettingsError {
    QString setting;  // "[server] web", or "settings file" when the file itself is the fault
    QString file;
    QString reason;
    QString message() const;
};

using SettingsResult = std::variant<ServerSettings, SettingsError>;

// The settings file looked at: $LUMENO_SETTINGS, else lumeno.ini beside the
// executable, else lumeno.ini in the per-user configuration folder.
QString settingsFilePath();
SettingsResult loadServerSettings(const QString &filePath);

// The process-wide settings, installed once at start.
const ServerSettings &serverSettings();
void setServerSettings(ServerSettings settings);

}  // namespace lumeno
