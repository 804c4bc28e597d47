// The settings file: whatever it holds, the reader answers settings that
// keep its promises or an error that names the fault.
#include "data/source/server_settings.h"
#include "server/http_client.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace lumeno;

namespace {

// Both statics are made on the first call and last until exit, so every input overwrites one file
// in one directory, which QTemporaryDir removes at the end.
const QString &settingsFile()
{
    static QTemporaryDir dir(QFile::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm/lumeno-fuzz-XXXXXX")
                                                                      : QString());
    static const QString path = dir.filePath(QStringLiteral("lumeno.ini"));
    return path;
}

// Unlike assert, this still aborts in a build with NDEBUG, and the abort is what the fuzzer
// records as a finding.
void check(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    {
        // The inner scope closes the file, flushing QFile's buffer, before the loader opens it by
        // path.
        QFile file(settingsFile());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(bytes), qint64(size));
    }
    const SettingsResult result = loadServerSettings(settingsFile());
    // Refusing the input is a valid outcome, provided the error names a setting and a reason and
    // its message repeats that reason.
    if (const auto *error = std::get_if<SettingsError>(&result)) {
        check(!error->setting.isEmpty() && !error->reason.isEmpty());
        check(error->message().contains(error->reason));
        return 0;
    }
    const ServerSettings &s = std::get<ServerSettings>(result);
    check(s.key.size() == 16 && s.iv.size() == 16);
    check(!s.web.host().isEmpty() && !s.socket.host().isEmpty());
    check(s.web.scheme() == QLatin1String("http") || s.web.scheme() == QLatin1String("https"));
    // The set drops duplicates: names t, o, t, p would leave three entries and fail the count.
    const QSet<QString> fields{s.timeField, s.operationField, s.modeField, s.payloadField};
    check(fields.size() == 4);
    for (const QString &field : fields)
        check(field.size() == 1);
    check(!s.path.isEmpty());
    // Every request address is built from it.
    (void)resolveRequestUrl(s.web, s.path);
    (void)resolveRequestUrl(s.web, QStringLiteral("wi/get.php"));
    return 0;
}
