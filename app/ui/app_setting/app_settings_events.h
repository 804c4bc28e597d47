/*
 * Plain messages from the screen to its bloc, gathered in one variant: a sound event carries the
 * number picked or the silent value, a switch event the position wanted, and loading and saving
 * carry nothing.
 */
#pragma once

#include <variant>

namespace lumeno {

// What the application settings screen tells its controller.
struct AppSettingsLoad {};
struct AppSettingsNewMessageSound {
    int value = 0;
};
struct AppSettingsConversationFromVisitorSound {
    int value = 0;
};
struct AppSettingsConversationSound {
    int value = 0;
};
struct AppSettingsGetWaitingNotif {
    bool value = false;
};
struct AppSettingsGetMyNotif {
    bool value = false;
};
struct AppSettingsSave {};

using AppSettingsEvent =
    std::variant<AppSettingsLoad, AppSettingsNewMessageSound, AppSettingsConversationFromVisitorSound,
                 AppSettingsConversationSound, AppSettingsGetWaitingNotif, AppSettingsGetMyNotif, AppSettingsSave>;

}  // namespace lumeno
