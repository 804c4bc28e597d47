#pragma once

#include <QDir>
#include <QFileDevice>
#include <QString>

namespace lumeno {

// Files that hold a credential or visitors' personal data: readable by their
// owner only (on Windows the profile's own permissions do this).
inline constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Creates the console's own folder (with its parents) and closes it to
// everyone but its owner; folders above it are left as they are.
inline bool makeOwnerOnlyFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
    QFile::setPermissions(path, kOwnerOnlyFolder);
    return true;
}

}  // namespace lumeno
