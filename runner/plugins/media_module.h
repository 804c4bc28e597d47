#pragma once

#include <QString>

namespace lumeno::host {

// A function of the media module (sound and recording through Qt Multimedia),
// loaded from the folder on first use; nullptr with the reason in `error`
// when the module or the function is missing.
QFunctionPointer resolveMediaFunction(const QString &moduleFolder, const char *name, QString *error);

}  // namespace lumeno::host
