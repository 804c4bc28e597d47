/*
 * Fills the given services with the desktop implementations and notes each name in order; the
 * media factories only keep the module folder here and load the module later, on demand.
 */
#include "plugins/register_plugins.h"

#include "plugins/desktop_services.h"
#include "plugins/audio_players.h"
#include "plugins/emoji_picker.h"
#include "plugins/voice_recorder.h"

#include <QCoreApplication>

namespace lumeno::host {

void registerAllPlugins(platform::Services &s)
{
    auto record = [&s](const char *name) { s.registrationOrder << QString::fromLatin1(name); };
    // The media module is looked for beside the executable; the path is known only once the
    // QCoreApplication exists.
    const QString modules = QCoreApplication::applicationDirPath();
    // A second call starts the list again rather than adding the same names twice.
    s.registrationOrder.clear();
    s.audioPlayer1 = std::make_shared<LazyMediaPlayerFactory>(modules);
    record("audioPlayer1");
    s.emojiPicker = std::make_shared<GridEmojiPicker>();
    record("emojiPicker");
    s.fileSelector = std::make_shared<DialogFileSelector>();
    record("fileSelector");
    s.pushMessaging = std::make_shared<DesktopPushMessaging>();
    record("pushMessaging");
    s.audioPlayer2 = std::make_shared<LazyMediaPlayerFactory>(modules);
    record("audioPlayer2");
    s.permissionHandler = std::make_shared<DesktopPermissionHandler>();
    record("permissionHandler");
    s.recorder = std::make_shared<LazyRecorderFactory>(modules);
    record("recorder");
    s.urlLauncher = std::make_shared<BrowserUrlLauncher>();
    record("urlLauncher");
}

}  // namespace lumeno::host
