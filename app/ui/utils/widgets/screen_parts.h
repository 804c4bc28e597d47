#pragma once

#include <QColor>
#include <QString>

class QFrame;
class QPainter;
class QRectF;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QWidget;

namespace lumeno {

// Pieces the console's pages share.

void setTextColour(QWidget *widget, const QColor &colour);
// The page's background colour behind the widget.
void fillScreenBackground(QWidget *widget, bool dark);

// A chevron and "Back" that closes the page holding it.
QToolButton *makeBackButton(QWidget *parent, const QString &label, bool dark);

// Two pages: 0 an activity indicator while the controller loads, 1 a
// vertically scrolling area for the screen's content.
struct WaitingPages {
    QStackedWidget *pages = nullptr;
    QScrollArea *scroll = nullptr;
};
WaitingPages makeWaitingPages(QWidget *parent, bool dark);

// A pull-down menu in the colours of the dark flag, not the application's palette.
void styleMenu(QMenu *menu, bool dark);

// Text someone typed, drawn in its own reading direction wherever the row
// places it: an English line in a right-to-left row keeps its closing mark
// at its end. `alignment` should be absolute.
void drawTypedText(QPainter &painter, const QRectF &box, int alignment, const QString &text);

// A rounded, lightly shaded box.
QFrame *makeShadedBox(QWidget *parent, const QString &objectName, bool dark);

}  // namespace lumeno
