#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QLabel;
class QPushButton;
class QWidget;

namespace lumeno {

// A box of left-to-right text that can be selected and copied (never cut
// or pasted), as the snippet, the link and the id are shown.
QLabel *selectableBox(const QString &text, bool dark, Qt::Alignment alignment, QWidget *parent);
// "Copy": writes the text that `text()` gives at the press to the clipboard.
QPushButton *copyButton(std::function<QString()> text, QWidget *parent);
// Opens an address in the default browser, quietly doing nothing when the
// machine has no browser to open it with.
void openInBrowser(const QUrl &url);

}  // namespace lumeno
