#pragma once

#include "platform/services.h"

namespace lumeno::host {

// File and image choosing through the system's file dialog.
class DialogFileSelector final : public platform::FileSelector {
public:
    QCoro::Task<std::optional<QString>> pickFile(QWidget *parent, const QString &title,
                                                 const QStringList &nameFilters) override;
    QCoro::Task<std::optional<QString>> pickImage(QWidget *parent, const QString &title) override;
};

// The desktop has no push-messaging service: the token request fails at once.
class DesktopPushMessaging final : public platform::PushMessaging {
public:
    QCoro::Task<QString> deviceToken() override;
};

// The desktop asks no permission of its own; a missing microphone shows when
// recording starts.
class DesktopPermissionHandler final : public platform::PermissionHandler {
public:
    QCoro::Task<bool> requestMicrophone() override;
};

class BrowserUrlLauncher final : public platform::UrlLauncher {
public:
    bool open(const QUrl &url) override;
};

}  // namespace lumeno::host
