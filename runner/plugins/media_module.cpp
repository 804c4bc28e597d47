#include "plugins/media_module.h"

#include <QDir>
#include <QLibrary>

namespace lumeno::host {

QFunctionPointer resolveMediaFunction(const QString &moduleFolder, const char *name, QString *error)
{
    // An absolute path: the module is never looked for elsewhere.
    QLibrary module(QDir(moduleFolder).absoluteFilePath(QStringLiteral("lumeno_media")));
    const QFunctionPointer function = module.resolve(name);
    if (!function && error)
        *error = module.errorString();
    return function;
}

}  // namespace lumeno::host
