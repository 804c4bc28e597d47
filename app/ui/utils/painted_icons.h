#pragma once

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QRectF>

namespace lumeno::icons {

// Small line icons drawn in a square, so no picture files are needed.
enum class Glyph {
    Play, Pause, PlayCircle, Download, File, Reply, MoreDots, Eye, Help, ChatBubble, Error, Close, BackChevron, ForwardChevron
};

void paint(QPainter &p, Glyph glyph, const QRectF &box, const QColor &colour);
// The glyph as an icon of that size, for buttons.
QIcon icon(Glyph glyph, const QColor &colour, int size = 24);

}  // namespace lumeno::icons
