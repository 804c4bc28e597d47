// The paper clip and the microphone: the files and voice messages the composer sends.
#include "ui/chat/composer.h"

#include "gen_l10n/app_localizations.h"
#include "server/codes.h"
#include "ui/chat/chat_screen_bloc.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/widgets/dialogs.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lumeno {

void Composer::releaseRecorder()
{
    m_recorder.reset();
}

// Sends a chosen file, or cancels a running recording instead. m_busy is held while a recorder
// stop or the file picker is awaited, so a second press returns at once. The composer can be
// destroyed during such a wait, hence the check of self before members are touched again.
QCoro::Task<> Composer::pressAttach()
{
    if (m_busy)
        co_return;
    QPointer<Composer> self = this;
    // While recording, the clip acts as cancel: the take is stopped, its file deleted, and no
    // picker opens.
    if (m_recording) {
        m_busy = true;
        if (m_recorder) {
            // The cancelled recording is dropped.
            const std::optional<QString> path = co_await m_recorder->stop();
            if (!self)
                co_return;
            if (path)
                QFile::remove(*path);
        }
        releaseRecorder();
        m_recording = false;
        m_busy = false;
        refresh();
        co_return;
    }
    const auto selector = platform::services().fileSelector;
    if (!selector || !m_state || !m_state->visitor)
        co_return;
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const QString errorTitle = pickText(l10n, "خطا", "Error");
    const QString ok = pickText(l10n, "تائید", "OK");
    // Without a known limit no file can go: said before a file is chosen for nothing.
    const std::optional<qint64> limit = uploadLimit(m_context.partnerWidgets, m_state->visitor->widgetAu);
    if (!limit) {
        m_busy = true;
        co_await oneBtnDialog(this, errorTitle, noUploadText(m_state->visitor->id == QLatin1String("operator"), l10n), ok);
        if (self)
            m_busy = false;
        co_return;
    }
    m_busy = true;
    const std::optional<QString> picked = co_await selector->pickFile(window(), QString(), QStringList());
    if (!self)
        co_return;
    m_busy = false;
    // A closed picker gives no path or an empty one; both end quietly.
    if (!picked || picked->isEmpty())
        co_return;
    // The size from the file system first: a huge file is refused unread.
    const QFileInfo info(*picked);
    if (exceedsUploadLimit(info.size(), *limit)) {
        co_await oneBtnDialog(this, errorTitle, uploadLimitText(*limit, l10n), ok);
        co_return;
    }
    QFile file(*picked);
    QByteArray bytes;
    // The one extra byte is enough to trip the second size check: for 4 MB at most 4194305 bytes
    // are read, and a file that fills them counts as too large without being read whole.
    const qint64 cap = *limit * 1048576 + 1;  // a file that grew since is caught below
    if (file.open(QIODevice::ReadOnly))
        bytes = file.read(cap);
    // No bytes from a file that had a size means the read failed; a file that is really empty goes
    // on.
    if (!file.isOpen() || (bytes.isEmpty() && info.size() > 0)) {
        co_await oneBtnDialog(this, errorTitle,
                              pickText(l10n, "فایل خوانده نشد", "The file could not be read."),
                              ok);
        co_return;
    }
    if (exceedsUploadLimit(bytes.size(), *limit)) {
        co_await oneBtnDialog(this, errorTitle, uploadLimitText(*limit, l10n), ok);
        co_return;
    }
    // The size is taken before the move, because the braces below are evaluated left to right and
    // bytes would already be given away.
    const qint64 size = bytes.size();
    m_bloc.add(ChatScreenSendFile{std::move(bytes), info.fileName(), size});
}

// Works as a switch: the first press starts a recording, the next one stops it and sends the take.
// Each failure after the recorder is created releases it, so the next press begins with a new one.
QCoro::Task<> Composer::pressMicrophone()
{
    if (m_busy)
        co_return;
    QPointer<Composer> self = this;
    if (m_recorder && m_recorder->isRecording()) {
        m_busy = true;
        const std::optional<QString> path = co_await m_recorder->stop();
        if (!self)
            co_return;
        // The recorder and the flags are reset before the result is looked at, so that the
        // composer leaves its recording look whether or not a file came out.
        releaseRecorder();
        m_recording = false;
        m_busy = false;
        refresh();
        if (!path) {
            // Nothing reached the file: the operator is told, not left to think it was sent.
            qWarning().noquote() << "mylog : the recording gave no file";
            co_await cannotRecord(pickText(this, "صدایی ضبط نشد؛ پیام صوتی فرستاده نشد.",
                                           "Nothing was recorded; no voice message was sent."));
            co_return;
        }
        QFile file(*path);
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning().noquote() << "mylog : the recording could not be read:" << *path;
            co_return;
        }
        QByteArray bytes = file.readAll();
        file.close();
        // The take is in memory now; the visitor's voice does not stay behind in the temporary folder.
        QFile::remove(*path);
        m_bloc.add(ChatScreenSendVoice{std::move(bytes)});
        qDebug().noquote() << *path;
        co_return;
    }
    const auto factory = platform::services().recorder;
    if (!factory)
        co_return;
    if (!m_recorder) {
        // Connected once for each new recorder. The handler acts only when a shown recording has
        // died by itself; while m_busy is set, the coroutine that is waiting settles the state.
        m_recorder = factory->create(nullptr);
        connect(m_recorder.get(), &platform::Recorder::failed, this, [this](const QString &reason) {
            qWarning().noquote() << "mylog : recording stopped:" << reason;
            if (m_recording && !m_busy && !(m_recorder && m_recorder->isRecording())) {
                releaseRecorder();
                m_recording = false;
                refresh();
            }
        });
    }
    const AppLocalizations &l10n = AppLocalizations::of(this);
    m_busy = true;
    if (!m_recorder->isAvailable()) {
        bool allowed = false;
        if (const auto permissions = platform::services().permissionHandler)
            allowed = co_await permissions->requestMicrophone();
        if (!self)
            co_return;
        // Permission alone is not enough: the recorder is asked again, since there may still be no
        // microphone.
        if (!allowed || !m_recorder || !m_recorder->isAvailable()) {
            releaseRecorder();
            co_await cannotRecord(pickText(l10n,
                                           "صدا ضبط نمی‌شود: میکروفونی در دسترس نیست یا اجازه استفاده از آن داده نشده است.",
                                           "No voice can be recorded: no microphone is available, or the console may not use it."));
            co_return;
        }
    }
    const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("voice-%1.m4a").arg(generateCode(10)));
    // Recording shows only once the recorder hears the microphone, so that
    // the operator does not speak into a recorder still starting.
    const bool started = co_await m_recorder->start(path);
    if (!self)
        co_return;
    if (!started) {
        // m_busy is still set here; cannotRecord clears it once the dialog is closed.
        releaseRecorder();
        co_await cannotRecord(pickText(l10n, "ضبط صدا شروع نشد.",
                                       "The recording could not start."));
        co_return;
    }
    // Only now does m_recording become true, which lets the clip cancel and the failed handler
    // react.
    m_busy = false;
    m_recording = true;
    refresh();
}

// Shows the reason and keeps the composer busy until the dialog closes. The text is taken by value
// so that it lives in the coroutine's frame across the wait. The composer may be gone afterwards,
// so callers return straight after awaiting this.
QCoro::Task<> Composer::cannotRecord(QString why)
{
    QPointer<Composer> self = this;
    const AppLocalizations &l10n = AppLocalizations::of(this);
    m_busy = true;
    co_await oneBtnDialog(this, pickText(l10n, "خطا", "Error"), why,
                          pickText(l10n, "تائید", "OK"));
    if (self)
        m_busy = false;
}

}  // namespace lumeno
