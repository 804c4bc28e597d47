#pragma once

#include <QString>

namespace lumeno {

// Extensions of a box's files, fixed for every box of the program.
inline constexpr char kBoxFileExtension[] = ".box";
inline constexpr char kBoxCompactionExtension[] = ".boxc";
inline constexpr char kBoxLockExtension[] = ".lock";

// The lower-cased name of a box, used as the stem of its file names. Box
// names come from server data, so anything that is not a plain file name in
// the box folder is refused with BoxError: empty, "." or "..", path
// separators, ":", control characters, characters Windows forbids, reserved
// device names, and names too long for the file system.
QString boxFileStem(const QString &name);

// The three files of a box in a folder.
struct BoxPaths {
    QString box;
    QString compaction;
    QString lock;
};
BoxPaths boxPaths(const QString &folder, const QString &stem);

}  // namespace lumeno
