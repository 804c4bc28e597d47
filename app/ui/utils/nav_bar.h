#pragma once

#include <QString>

class QGridLayout;
class QWidget;

namespace lumeno {

// A page's navigation bar with its title in the middle; the caller puts its
// buttons into the returned grid, at row 0, column 0, aligned to a side.
QWidget *buildNavBar(QWidget *parent, const QString &title, bool dark, QGridLayout **grid);

}  // namespace lumeno
