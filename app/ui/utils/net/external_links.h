#pragma once

#include <QString>
#include <QUrl>

namespace lumeno {

// Hands a web or mail address to the browser; anything else (a local file,
// another program's scheme) is refused. True when it was handed on.
bool openExternalLink(const QUrl &url);

// The web server's download page for a file a message points at: only the
// address's last "/" part goes along, as the value of "file", encoded, so
// nothing from the message chooses the host, the path or other parameters.
QUrl downloaderAddress(const QString &fileUrl);
// The same page as the image viewer opens it: the web root, then
// "//php/util/downloader.php", the two slashes kept.
QUrl viewerDownloaderAddress(const QString &fileUrl);

}  // namespace lumeno
