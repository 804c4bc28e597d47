#pragma once

#include "ui/utils/widgets/failure_report.h"

#include <QString>
#include <functional>

class QHBoxLayout;
class QLabel;
class QLayout;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace lumeno {

// Pieces the automation editors share.

// A tappable row: a title, an optional text under it of at most that many
// lines, the last cut with an ellipsis, and "More" with a chevron, or the
// given text for what a tap does.
QPushButton *makeMoreRow(QWidget *parent, const QString &title, const QString &subtitle, bool dark,
                         std::function<void()> onTap, int subtitleLines = 1, const QString &tapText = QString());

// A row of the lists of rules, hooks and dialogs: a more row whose title is
// in the lists' title style, cut only when it does not fit.
QPushButton *makeListRow(QWidget *parent, const QString &title, const QString &subtitle, bool dark,
                         std::function<void()> onTap, int subtitleLines = 1);
// The column those rows stand in, one under another.
QVBoxLayout *makeListRows();

// A flat text button in the primary colour.
QPushButton *makeTextButton(QWidget *parent, const QString &label, std::function<void()> onTap);

// A row across the column with a plus sign (and the label when given), that
// adds an entry after the last row.
QPushButton *makeAddRow(QWidget *parent, bool dark, std::function<void()> onTap);

// A bar across the page that scrolls sideways, for a path of entries; the
// entries go into `entries`.
QWidget *makeCrumbBar(QWidget *parent, QHBoxLayout **entries);
// One entry of that bar: its text cut to the entry width, and a chevron.
QToolButton *makeCrumb(QWidget *parent, const QString &text, bool dark, std::function<void()> onTap);
// A vertically scrolling area around the content.
QWidget *makeScrolling(QWidget *parent, QWidget *content);

// A text field or text box in the page's colours, its text at the reading
// side of the application's language, its value in the labelled rows' font.
void styleTextField(QWidget *field, bool dark);

// Removes and deletes every item of a layout.
void clearLayout(QLayout *layout);

}  // namespace lumeno
