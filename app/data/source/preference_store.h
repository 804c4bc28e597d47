#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QTimer>

#include "data/quick_text.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace lumeno {

// The small per-user settings and stamps: one JSON object in one file, every
// key behind a fixed prefix, values texts or booleans. Reads come from the
// in-memory copy, so a read after a write sees it at once; the file is
// written right after, atomically, on a pool thread: the event loop never
// waits for the disk (a sync can take a tenth of a second on a busy one).
class PreferenceStore : public QObject {
    Q_OBJECT
public:
    static constexpr char kKeyPrefix[] = "lumeno.";

    explicit PreferenceStore(QString filePath, QObject *parent = nullptr);
    ~PreferenceStore() override;

    // The file in the per-user application-data folder (roaming on Windows,
    // the XDG data folder on Linux), under the company and product names.
    static QString defaultFilePath();

    // Reads the file. A missing file is an empty store; a broken one is kept
    // aside under another name. One that cannot be read (or kept aside) is
    // refused: false, and the store then never writes it.
    bool open();
    bool isRefused() const { return m_refused; }
    bool isOpen() const { return m_open; }
    const QString &filePath() const { return m_filePath; }

    std::optional<QString> getString(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    void setString(const QString &key, const QString &value);
    void setBool(const QString &key, bool value);
    void remove(const QString &key);

    // The texts of the keys that end in `suffix`, read as whole numbers, by
    // the rest of each key; a text that is no number maps to nullopt. Kept
    // in step with every change and reload: the conversation list reads one
    // stamp per conversation of the signed-in operator at every refresh, and
    // joining and parsing keys there cost more than the rest of its work.
    using Numbers = std::unordered_map<QString, std::optional<qint64>, QuickTextHash, SameText>;
    const Numbers &numbersEndingWith(const QString &suffix) const;

    // Writes pending changes now, and waits for a write under way; false
    // when the file could not be written.
    bool flush();

Q_SIGNALS:
    void writeFailed(const QString &reason);

private:
    void scheduleWrite();
    void writeInBackground();
    std::string text() const;
    bool refuse(const QString &reason);

    QString m_filePath;
    nlohmann::ordered_json m_values = nlohmann::ordered_json::object();
    // The texts by key: the JSON object looks keys up one by one, and the
    // conversation list reads one stamp per conversation.
    void index() const;
    mutable QHash<QString, QString> m_strings;
    mutable bool m_indexed = false;
    // One suffix at a time: the signed-in operator's.
    void keepNumber(const QString &key, const QString *value);
    mutable Numbers m_numbers;
    mutable QString m_numbersSuffix;
    mutable bool m_numbersBuilt = false;
    QTimer m_writeTimer;
    // Shared with the pool thread that writes: each write carries the number
    // of its state, and one older than the file's is left out.
    struct Writer {
        QMutex lock;  // held while the file is written
        quint64 written = 0;
        bool lastFailed = false;
    };
    std::shared_ptr<Writer> m_writer;
    quint64 m_snapshot = 0;
    bool m_open = false;
    bool m_dirty = false;
    bool m_refused = false;
};

// The process-wide store, opened at start.
PreferenceStore &preferences();
// Tests point the process-wide store at a file of their own.
void usePreferenceFile(const QString &filePath);

}  // namespace lumeno
