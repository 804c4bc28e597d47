/*
 * Filters links before handing them to the platform's launcher or, without one, to Qt, and builds
 * two forms of the server's download address that share one helper for the query.
 */
#include "ui/utils/net/external_links.h"

#include "data/source/server_settings.h"
#include "platform/services.h"
#include "server/http_client.h"
#include "ui/utils/core/linkify.h"

#include <QDesktopServices>

namespace lumeno {

bool openExternalLink(const QUrl &url)
{
    if (!isOpenableLink(url))
        return false;
    if (auto launcher = platform::services().urlLauncher)
        return launcher->open(url);
    return QDesktopServices::openUrl(url);
}

namespace {

QUrl withFile(QUrl page, const QString &fileUrl)
{
    // Decoded first, so a name the address already carries encoded is sent as it was.
    const QString file = QUrl::fromPercentEncoding(fileUrl.section(QLatin1Char('/'), -1).toUtf8());
    // Encoding after the decode avoids a double escape: "50%25.png" is decoded to "50%.png" and
    // goes out as "50%25.png" again, not as "50%2525.png".
    page.setQuery(QStringLiteral("file=") + QString::fromLatin1(QUrl::toPercentEncoding(file)));
    return page;
}

}  // namespace

QUrl downloaderAddress(const QString &fileUrl)
{
    return withFile(resolveRequestUrl(serverSettings().web, QStringLiteral("php/util/downloader.php")), fileUrl);
}

QUrl viewerDownloaderAddress(const QString &fileUrl)
{
    // Trailing slashes are cut first, so exactly two stand before the path however the setting
    // ends.
    QString root = serverSettings().web.toString();
    while (root.endsWith(u'/'))
        root.chop(1);
    return withFile(QUrl(root + QStringLiteral("//php/util/downloader.php")), fileUrl);
}

}  // namespace lumeno
