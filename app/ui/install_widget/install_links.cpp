/*
 * Builds the web addresses and the instruction texts for installing a widget. Both addresses start
 * from the configured web server; the instructions are one text per language, cut at two markers
 * where the caller puts its own controls.
 */
#include "ui/install_widget/install_links.h"

#include "data/source/server_settings.h"

namespace lumeno {

namespace {

QString serverAddress()
{
    // Scheme, host and port are left, without a slash at the end, since the callers append paths
    // that begin with one.
    return serverSettings()
        .web.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment
                      | QUrl::StripTrailingSlash)
        .toString();
}

// Both texts must hold the FILE marker and then the CODE marker, or the cutting below goes wrong.
// Line breaks beside a marker belong to the parts: here they end the part before it, in the
// Persian text they begin the part after it.
const char kEnglish[] =
    "Follow the steps below to install Lumeno on your WordPress site:\n\nIn the first step, enter the WordPress "
    "panel and click on Plugin in the side panel and click on Add New in the sub-categories.\nThen click on Upload "
    "Plugin in the upper part and upload the following file in it and then click on Install Now and click on "
    "Activate Plugin on the new page.\n<FILE>Now specifically click on Settings from the side menu and click on "
    "Lumeno Live Chat from the sub-branches.\nOn the page that opens, enter the following code in the Your Lumeno "
    "ID field. (preferably copy and paste so that there is no problem) and then click on Save Changes.\n\n<CODE>"
    "congratulations! Lumeno was just installed on your website... now you can easily customize this widget from "
    "the Lumeno panel and use it to increase your sales.";

const char kPersian[] =
    "برای نصب لومنو بر روی سایت وردپرسی خود طبق مراحل زیر پیش روی کنید:\n\nدر قدم اول وارد پنل وردپرس شوید و در "
    "پنل کناری بر روی پلاگین (Plugin) کلیک نمایید و در زیر شاخه ها بر روی افزودن جدید (Add New) کلیک کنید.\nسپس در "
    "قسمت بالا بر روی آپلود افزونه (Upload Plugin) کلیک کنید و فایل زیر را در آن آپلود کنید و سپس روی نصب (Install "
    "Now) بزنید و در صفحه جدید بر روی فعالسازی پلاگین (Activate Plugin) کلیک کنید.<FILE>\nحالا مجددا از منوی کناری "
    "بر روی تنظیمات (Settings) کلیک کنید و از قسمت زیر شاخه های بر روی Lumeno Live Chat کلیک کنید.\nدرصفحه باز "
    "شده در فیلد Your Lumeno ID کد زیر را وارد کنید. (ترجیحا کپی و paste کنید تا مشکلی به وجود نیاید) و سپس بر روی "
    "ذخیره تغییرات (Save Changes) کلیک کنید.<CODE>\n\nتبریک! لومنو به همین سادگی بر روی وبسایت شما نصب شد... حالا "
    "میتوانید به راحتی این ویجت را از پنل لومنو شخصی سازی کنید و از آن برای افزایش فروش خود استفاده نمایید.";

}  // namespace

QUrl widgetChatPage(const QString &widgetAu)
{
    // An id of a&b is written a%26b and so stays one value.
    return QUrl(serverAddress() + QStringLiteral("/widget2/?w=")
                    + QString::fromLatin1(QUrl::toPercentEncoding(widgetAu)),
                QUrl::StrictMode);
}

QUrl wordpressPlugin()
{
    return QUrl(serverAddress() + QStringLiteral("/download/lumeno-wordpress.zip"));
}

QStringList wordpressSegments(bool persian)
{
    const QString text = QString::fromUtf8(persian ? kPersian : kEnglish);
    const qsizetype file = text.indexOf(QLatin1String("<FILE>"));
    const qsizetype code = text.indexOf(QLatin1String("<CODE>"));
    // Each marker is 6 characters long. With "ab", FILE, "cd", CODE, "ef", file is 2 and code is
    // 10: the middle part starts at 8 and is 10 - 2 - 6 = 2 long, and the last starts at 16.
    return {text.left(file), text.mid(file + 6, code - file - 6), text.mid(code + 6)};
}

}  // namespace lumeno
