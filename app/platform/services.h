#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QWidget;

namespace lumeno::platform {

// What the application needs of the machine. The host program registers one
// implementation of each at start (registerAllPlugins); the application reads
// them through services(). Nothing here is created until first used.

// Plays one sound or voice message from a URL.
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void play(const QUrl &source) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;
    virtual void seek(qint64 positionMs) = 0;
    virtual qint64 position() const = 0;
    virtual qint64 duration() const = 0;
    virtual bool isPlaying() const = 0;

Q_SIGNALS:
    void positionChanged(qint64 positionMs);
    void durationChanged(qint64 durationMs);
    void playingChanged(bool playing);
    void finished();
    void failed(const QString &reason);
};

class AudioPlayerFactory {
public:
    virtual ~AudioPlayerFactory() = default;
    virtual std::unique_ptr<AudioPlayer> create(QObject *parent = nullptr) = 0;
};

// The emoji grid of the composer.
class EmojiPicker {
public:
    virtual ~EmojiPicker() = default;
    virtual bool isAvailable() const = 0;
    // A picker that calls onPicked with each chosen emoji and onBackspace
    // for its backspace key; nullptr when not available.
    virtual QWidget *create(QWidget *parent, std::function<void(const QString &)> onPicked,
                            std::function<void()> onBackspace) = 0;
};

// Choosing files and images to send or upload.
class FileSelector {
public:
    virtual ~FileSelector() = default;
    // The chosen file's path, or nullopt when the operator cancelled.
    virtual QCoro::Task<std::optional<QString>> pickFile(QWidget *parent, const QString &title,
                                                         const QStringList &nameFilters) = 0;
    virtual QCoro::Task<std::optional<QString>> pickImage(QWidget *parent, const QString &title) = 0;
};

// Thrown where a platform service cannot do what was asked.
class Unavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A push message as the background handler sees it.
struct RemoteMessage {
    QString messageId;
};

// Push messaging: app initialisation and this device's token.
class PushMessaging {
public:
    using BackgroundHandler = std::function<void(const RemoteMessage &)>;

    virtual ~PushMessaging() = default;
    // The device token; throws Unavailable where the platform has none.
    virtual QCoro::Task<QString> deviceToken() = 0;
    // What runs for a message that arrives while the console is in the background.
    virtual void onBackgroundMessage(BackgroundHandler handler) { m_backgroundHandler = std::move(handler); }
    const BackgroundHandler &backgroundHandler() const { return m_backgroundHandler; }

private:
    BackgroundHandler m_backgroundHandler;
};

class PermissionHandler {
public:
    virtual ~PermissionHandler() = default;
    virtual QCoro::Task<bool> requestMicrophone() = 0;
};

// Records voice messages to a file.
class Recorder : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Whether there is a microphone to record from.
    virtual bool isAvailable() const = 0;
    // Starts recording into the file and finishes once sound is being
    // written, so that nothing said after it is lost; false when recording
    // cannot start (`failed` tells why).
    virtual QCoro::Task<bool> start(const QString &filePath) = 0;
    // Stops once what was recorded up to now is in the file, and answers
    // the file; nullopt when it holds nothing.
    virtual QCoro::Task<std::optional<QString>> stop() = 0;
    virtual bool isRecording() const = 0;

Q_SIGNALS:
    void failed(const QString &reason);
};

class RecorderFactory {
public:
    virtual ~RecorderFactory() = default;
    virtual std::unique_ptr<Recorder> create(QObject *parent = nullptr) = 0;
};

// Opens pages in the default browser.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    virtual bool open(const QUrl &url) = 0;
};

struct Services {
    std::shared_ptr<AudioPlayerFactory> audioPlayer1;
    std::shared_ptr<EmojiPicker> emojiPicker;
    std::shared_ptr<FileSelector> fileSelector;
    std::shared_ptr<PushMessaging> pushMessaging;
    std::shared_ptr<AudioPlayerFactory> audioPlayer2;
    std::shared_ptr<PermissionHandler> permissionHandler;
    std::shared_ptr<RecorderFactory> recorder;
    std::shared_ptr<UrlLauncher> urlLauncher;
    // Names in the order they were registered.
    QStringList registrationOrder;
};

// The process-wide registry the host fills and the application reads.
Services &services();

}  // namespace lumeno::platform
