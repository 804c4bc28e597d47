#pragma once

#include <QString>

class QWidget;

namespace lumeno {

// Fills a page with a title and one line of text, in the page's colours.
void buildPlainPage(QWidget *page, bool dark, const QString &title, const QString &text);

}  // namespace lumeno
