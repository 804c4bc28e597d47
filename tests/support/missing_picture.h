#pragma once

// Whether a person's picture that is not there is drawn as every other one:
// the one missing-picture mark in the picture's circle.

#include "ui/utils/widgets/picture_cues.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QWidget>

namespace lumeno::test {

// Empty when `picture` shows the mark as the shared painter draws it in a
// circle of the picture's size (its antialiased rim aside); else what differs.
inline QString notTheMissingPersonMark(QWidget *picture, bool dark)
{
    const QSize size = picture->size();
    QImage drawn = picture->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (drawn.size() != size)
        drawn = drawn.scaled(size);
    QImage expected(size, QImage::Format_ARGB32);
    expected.fill(Qt::transparent);
    {
        QPainter p(&expected);
        QPainterPath circle;
        circle.addEllipse(QRectF(QPointF(), QSizeF(size)));
        paintMissingPicture(p, circle, dark);
    }
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    const double inner = size.width() / 2.0 - 2;
    int inside = 0;
    int differing = 0;
    QString first;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            if (QLineF(centre, QPointF(x + 0.5, y + 0.5)).length() > inner)
                continue;
            ++inside;
            const QColor a = drawn.pixelColor(x, y);
            const QColor b = expected.pixelColor(x, y);
            if (qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) > 40) {
                if (differing++ == 0)
                    first = QStringLiteral("at %1,%2 %3 for %4").arg(x).arg(y).arg(a.name(), b.name());
            }
        }
    }
    if (differing * 50 <= inside)
        return {};
    return QStringLiteral("%1 of %2 pixels differ, first %3").arg(differing).arg(inside).arg(first);
}

}  // namespace lumeno::test
