#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>

class QPainter;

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
    // The chat's message list and its pages.
    Play,
    Pause,
    PlayCircle,
    Download,
    File,
    Reply,
    MoreDots,
    Help,
    ChatBubble,
    Error,
};

QPixmap lineIconPixmap(LineIcon icon, const QColor &colour, int size);
QIcon lineIcon(LineIcon icon, const QColor &colour, int size = 18);
// Draws the icon straight into a square of the box, for views that paint their rows.
void paintLineIcon(QPainter &p, LineIcon icon, const QRectF &box, const QColor &colour);

}  // namespace lumeno
