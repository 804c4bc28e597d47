#pragma once

#include <QColor>
#include <QString>

class QFont;
class QFrame;
class QHBoxLayout;
class QIcon;
class QLabel;
class QPainter;
class QRectF;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QWidget;

namespace lumeno {

enum class LineIcon;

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

// Text someone typed, drawn in its own reading direction wherever the row
// places it: an English line in a right-to-left row keeps its closing mark
// at its end. `alignment` should be absolute.
void drawTypedText(QPainter &painter, const QRectF &box, int alignment, const QString &text);

// The hairline between the rows of a list, in the mode's thin border colour.
QFrame *makeHairline(QWidget *parent, bool dark);

// A rounded, lightly shaded box.
QFrame *makeShadedBox(QWidget *parent, const QString &objectName, bool dark);

// Small pieces of the settings pages.
QLabel *settingsLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent);
// The caption of an editor form's row or part (beside a switch, a picker, a
// choice or a count, over a list): on every screen in the navigation title's
// weight and size, in the settings' text colour.
QLabel *editorLabel(const QString &text, bool dark, QWidget *parent);
// Plain text of several lines, word-wrapped, its hard breaks kept, every line
// starting at the same edge in either direction.
QLabel *wrappedTextLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent);
QColor settingsTextColour(bool dark);
QColor settingsMutedColour(bool dark);
// A flat text button in the primary colour, with an optional icon.
QPushButton *linkButton(const QString &text, const QIcon &icon, QWidget *parent);
// The page's own colour behind a scrolling area, in both modes.
void usePageBackground(QScrollArea *scroll, bool dark);
// The row under a form's editor: its close icon, its "OK" and its bin (when
// the form has one), side by side in the middle, in the reading order.
QHBoxLayout *makeCloseOkBinRow(QWidget *close, QWidget *ok, QWidget *bin = nullptr);
// The red close or bin of that row, one size on every form. Not shown, it
// keeps its place, unseen and inert.
QPushButton *makeFormRowIcon(LineIcon icon, const QString &name, QWidget *parent);
void showFormRowIcon(QPushButton *button, LineIcon icon, bool shown);
// The filled "OK"-style button.
QPushButton *filledButton(const QString &text, QWidget *parent);

}  // namespace lumeno
