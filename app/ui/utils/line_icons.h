#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace lumeno {

// Small outline icons drawn in one colour, so that they follow the theme
// and need no image files.
enum class LineIcon {
    Person,
    Phone,
    Mail,
    Globe,
    Devices,
    BarChart,
    Eye,
    Web,
    Target,
    StarOutline,
    Tag,
    Close,
    BackChevron,
    Chevron,
    Calendar,
    History,
    ChevronLeft,   // fixed directions, whatever the layout
    ChevronRight,
};

QPixmap lineIconPixmap(LineIcon icon, const QColor &colour, int size);
QIcon lineIcon(LineIcon icon, const QColor &colour, int size = 18);

}  // namespace lumeno
