/*
 * Finds the settings file, parses it into a flat map and turns that map into either a full
 * ServerSettings or a single SettingsError. Parsing stops at the first malformed line, while the
 * checks on the values run to the end and keep the earliest fault. The caller passes an accepted
 * result to setServerSettings, which puts it in one object for the whole process, and
 * serverSettings returns a reference to that object. Until then the reference shows
 * default-constructed settings. Nothing here locks the object, so it has to be installed before
 * other threads read it.
 */
#include "server/server_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

namespace lumeno {

namespace {

constexpr char kFileName[] = "lumeno.ini";
constexpr char kWholeFile[] = "settings file";

// A deliberately small INI reader: "[section]", "key=value", comments with ';'
// or '#'. Values are taken verbatim after trimming, so a key or vector may
// hold any character QSettings would reinterpret (',', '%', quotes).
using Ini = QHash<QString, QString>;  // "section/key" -> value

// On failure `reason` receives a predicate such as "does not exist", which
// SettingsError::message() puts after the file name to form a sentence.
std::optional<Ini> readIni(const QString &path, QString *reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = file.exists() ? QStringLiteral("cannot be read") : QStringLiteral("does not exist");
        return std::nullopt;
    }
    Ini ini;
    QString section;
    int lineNo = 0;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        // Counted before blank lines and comments are skipped, so the number in an error matches
        // what an editor shows.
        ++lineNo;
        // The split is at '\n' alone; trimming also removes the '\r' of files with Windows line
        // ends.
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']'))) {
                *reason = QStringLiteral("line %1 is not a section header").arg(lineNo);
                return std::nullopt;
            }
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // Refuses a line without '=' (-1) and one with an empty key (0). Only the first '='
        // separates: "key=a=b" gives the value "a=b".
        if (eq <= 0) {
            *reason = QStringLiteral("line %1 is not \"key=value\"").arg(lineNo);
            return std::nullopt;
        }
        // A repeated key replaces the earlier value. A key ahead of any header is stored as
        // "/key", which no lookup below asks for.
        ini.insert(section + QLatin1Char('/') + line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return ini;
}

QString settingName(const QString &section, const QString &key)
{
    return QStringLiteral("[%1] %2").arg(section, key);
}

}  // namespace

QString SettingsError::message() const
{
    const QString where = QDir::toNativeSeparators(file);
    if (setting == QLatin1String(kWholeFile))
        return QStringLiteral("The settings file %1 %2.").arg(where, reason);
    return QStringLiteral("The setting %1 in %2 %3.").arg(setting, where, reason);
}

QString settingsFilePath()
{
    // A path from the environment is returned without a look at the disk, so a wrong one ends in
    // "does not exist" instead of quietly falling back to another file.
    const QString fromEnv = qEnvironmentVariable("LUMENO_SETTINGS");
    if (!fromEnv.isEmpty())
        return fromEnv;
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kFileName));
    if (QFileInfo::exists(beside))
        return beside;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QLatin1String(kFileName));
}

SettingsResult loadServerSettings(const QString &filePath)
{
    QString reason;
    const auto ini = readIni(filePath, &reason);
    if (!ini)
        return SettingsError{QLatin1String(kWholeFile), filePath, reason};

    std::optional<SettingsError> error;
    // Absent and empty values count alike as missing. This fault is recorded before the caller's
    // own check runs, so an empty cipher key is reported as "is missing" and not as having the
    // wrong length.
    auto text = [&](const char *section, const char *key) -> QString {
        const QString name = settingName(QLatin1String(section), QLatin1String(key));
        const QString value = ini->value(QLatin1String(section) + QLatin1Char('/') + QLatin1String(key));
        if (!error && value.isEmpty())
            error = SettingsError{name, filePath, QStringLiteral("is missing")};
        return value;
    };
    auto fail = [&](const char *section, const char *key, const QString &why) {
        if (!error)
            error = SettingsError{settingName(QLatin1String(section), QLatin1String(key)), filePath, why};
    };
    auto address = [&](const char *key, const QStringList &schemes) {
        const QUrl url(text("server", key), QUrl::StrictMode);
        if (!url.isValid() || !schemes.contains(url.scheme()) || url.host().isEmpty())
            fail("server", key, QStringLiteral("is not an address (%1)").arg(schemes.join(QLatin1Char('/'))));
        return url;
    };
    auto bytes16 = [&](const char *key) {
        const QByteArray value = text("envelope", key).toUtf8();
        // Measured in UTF-8 bytes, so a character outside ASCII counts as two or more.
        if (value.size() != 16)
            fail("envelope", key, QStringLiteral("must be 16 characters long"));
        return value;
    };

    ServerSettings s;
    const QStringList web{QStringLiteral("http"), QStringLiteral("https")};
    s.web = address("web", web);
    s.socket = address("socket", web + QStringList{QStringLiteral("ws"), QStringLiteral("wss")});
    s.key = bytes16("key");
    s.iv = bytes16("iv");
    const std::pair<const char *, QString *> fields[] = {{"timeField", &s.timeField},
                                                         {"operationField", &s.operationField},
                                                         {"modeField", &s.modeField},
                                                         {"payloadField", &s.payloadField}};
    QStringList seen;
    for (const auto &[key, target] : fields) {
        *target = text("envelope", key);
        // The four names become keys of one envelope object, so two equal names would make its
        // entries collide.
        if (target->size() != 1)
            fail("envelope", key, QStringLiteral("must be one character"));
        else if (seen.contains(*target))
            fail("envelope", key, QStringLiteral("repeats another field name"));
        seen << *target;
    }
    s.path = text("envelope", "path");
    // Checked only once everything has been read, so partly filled settings never leave this
    // function.
    if (error)
        return *error;
    return s;
}

namespace {
ServerSettings &current()
{
    // Built on first use, so a caller that runs during static initialisation still finds a
    // constructed object.
    static ServerSettings settings;
    return settings;
}
}  // namespace

const ServerSettings &serverSettings()
{
    return current();
}

void setServerSettings(ServerSettings settings)
{
    current() = std::move(settings);
}

}  // namespace lumeno
