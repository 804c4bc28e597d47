#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace lumeno {

// The widget's own chat page on the web server; the id is percent-encoded,
// so no id can add to or change the page's query.
QUrl widgetChatPage(const QString &widgetAu);
// The WordPress plug-in download.
QUrl wordpressPlugin();

// The three parts of the WordPress instructions, around the plug-in button
// and the id box, each exactly as worded (line breaks included).
QStringList wordpressSegments(bool persian);

}  // namespace lumeno
