/*
 * Builds the script block that embeds the chat widget, with the id and the install address written
 * in as escaped JavaScript literals. On the page a transparent overlay covers everything until the
 * first listed event, whose handler takes the overlay away and adds the install script to the
 * head. The overlay doubles as the run-once mark: when it is gone, a further call only removes
 * listeners.
 */
#include "ui/utils/core/install_snippet.h"

#include "data/source/server_settings.h"

namespace lumeno {

QString javaScriptString(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"': out += QLatin1String("\\\""); break;
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        default:
            // "<" and ">" would let "</script>" or "<!--" through; the two
            // line separators end a line in older engines.
            if (u < 0x20 || u == u'<' || u == u'>' || u == u'&' || u == 0x2028 || u == 0x2029)
                out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString getWidgetHtmlCode(const QString &widgetAu)
{
    // Only scheme, host and port remain of the configured address, so the fixed path can be
    // appended without a doubled slash and no login ends up in a public page.
    const QString server = serverSettings()
                               .web.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery
                                             | QUrl::RemoveFragment | QUrl::StripTrailingSlash)
                               .toString();
    // Both values go in through one arg call, which fills the markers in a single pass; with
    // chained calls an id containing "%2" would have the address put into it.
    const QString script =
        QStringLiteral(
            "document.addEventListener(\"DOMContentLoaded\",function(){"
            "var overlay=document.createElement(\"div\");overlay.id=\"overlay\";"
            "overlay.style.cssText=\"position: fixed;width: 100%;height: 100%;top: 0;left: 0;right: 0;bottom: 0;"
            "background-color: rgba(255,255,255,0);z-index: 2;\";"
            "document.body.appendChild(overlay);"
            "var events=[\"mousedown\",\"mousemove\",\"mouseup\",\"touchstart\",\"touchmove\",\"touchend\","
            "\"keydown\",\"keyup\"];"
            "function start(){var o=document.getElementById(\"overlay\");"
            "if(o){o.remove();window.LUMENO_ID=%1;var s=document.createElement(\"script\");"
            "s.src=%2;s.async=0;document.getElementsByTagName(\"head\")[0].appendChild(s);}"
            "for(var i=0;i<events.length;i++){document.body.removeEventListener(events[i],start);}}"
            "for(var i=0;i<events.length;i++){document.body.addEventListener(events[i],start);}});")
            .arg(javaScriptString(widgetAu), javaScriptString(server + QStringLiteral("/widget2/install.js")));
    return QStringLiteral("<!--start LUMENO code-->\n"
                          "<script type=\"text/javascript\">\n")
        + script
        + QStringLiteral("\n</script>\n"
                         "<!--end LUMENO code-->\n");
}

}  // namespace lumeno
