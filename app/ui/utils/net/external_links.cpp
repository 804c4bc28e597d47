#include "ui/utils/net/external_links.h"

#include "data/source/server_settings.h"
#include "platform/services.h"
#include "ui/utils/net/http_client.h"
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

QUrl downloaderAddress(const QString &fileUrl)
{
    // Decoded first, so a name the address already carries encoded is sent as it was.
    const QString file = QUrl::fromPercentEncoding(fileUrl.section(QLatin1Char('/'), -1).toUtf8());
    QUrl address = resolveRequestUrl(serverSettings().web, QStringLiteral("php/util/downloader.php"));
    address.setQuery(QStringLiteral("file=") + QString::fromLatin1(QUrl::toPercentEncoding(file)));
    return address;
}

}  // namespace lumeno
