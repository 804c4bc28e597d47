#pragma once

#include <QColor>
#include <QPixmap>

namespace lumeno {

// Small line icons drawn in place, so that they show whatever fonts the
// machine has.
enum class LineIcon { Calendar, BarChart, History, ChevronLeft, ChevronRight };

QPixmap lineIcon(LineIcon icon, const QColor &colour, int size);

}  // namespace lumeno
