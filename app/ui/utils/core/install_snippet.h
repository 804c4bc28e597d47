#pragma once

#include <QString>

namespace lumeno {

// The text a website owner pastes into a page to load the chat widget: five
// lines between the "LUMENO code" comments. At the visitor's first mouse,
// touch or key action it sets LUMENO_ID to `widgetAu` and loads the install
// script from the web server of the settings. The id goes in as an escaped
// JavaScript string, so no id can end the script or add code.
QString getWidgetHtmlCode(const QString &widgetAu);

// `text` as a double-quoted JavaScript string literal that is also safe
// inside an HTML script element.
QString javaScriptString(const QString &text);

}  // namespace lumeno
