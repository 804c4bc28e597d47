#pragma once

#include <QFile>
#include <QString>

namespace lumeno {

// Pushes a file's written bytes to the disk.
bool syncBoxFile(QFile &file);
// Renames from over to, replacing to when it exists.
bool replaceBoxFile(const QString &from, const QString &to, QString *error);

}  // namespace lumeno
