#pragma once

// Reading a screen as drawn: where its ink stands on the paper around it,
// whether two marks look alike, which way a mark points, the weight of the
// labels beside its switches and where a form's buttons stand.

#include "ui/utils/widgets/setting_rows.h"
#include "ui/utils/widgets/theme.h"

#include <QAbstractButton>
#include <QColor>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace lumeno::test {

// The rows of a test run in both reading directions: its "direction" column
// holds a Qt::LayoutDirection.
inline void inBothDirections()
{
    QTest::addColumn<int>("direction");
    QTest::newRow("right to left") << int(Qt::RightToLeft);
    QTest::newRow("left to right") << int(Qt::LeftToRight);
}

// The widget as drawn, one pixel per logical pixel.
inline QImage drawnImage(QWidget *widget)
{
    QImage image = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.size() != widget->size())
        image = image.scaled(widget->size());
    return image;
}

inline int colourDistance(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The columns of `area` holding a pixel that stands off `paper`.
inline QList<int> inkColumns(const QImage &image, const QRect &area, const QColor &paper, int tolerance = 60)
{
    QList<int> columns;
    const QRect box = area.intersected(image.rect());
    for (int x = box.left(); x <= box.right(); ++x)
        for (int y = box.top(); y <= box.bottom(); ++y)
            if (colourDistance(image.pixelColor(x, y), paper) > tolerance) {
                columns << x;
                break;
            }
    return columns;
}

// The box around the ink of `area`.
inline QRect inkBox(const QImage &image, const QRect &area, const QColor &paper, int tolerance = 60)
{
    QRect ink;
    const QRect box = area.intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (colourDistance(image.pixelColor(x, y), paper) > tolerance)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The first run of ink columns from the left of `area` (or from its right),
// gaps of up to `gap` columns kept in the run: one mark, as a box.
inline QRect firstMark(const QImage &image, const QRect &area, const QColor &paper, bool fromRight, int gap = 2)
{
    QList<int> columns = inkColumns(image, area, paper);
    if (columns.isEmpty())
        return {};
    if (fromRight)
        std::reverse(columns.begin(), columns.end());
    int from = columns.first();
    int to = from;
    for (int i = 1; i < columns.size() && std::abs(columns[i] - to) <= gap + 1; ++i)
        to = columns[i];
    const QRect strip(std::min(from, to), area.top(), std::abs(to - from) + 1, area.height());
    return inkBox(image, strip, paper);
}

// Empty when the two marks are drawn alike (size and pixels, a little
// smoothing aside), else what differs.
inline QString marksDiffer(const QImage &image, const QRect &a, const QRect &b)
{
    if (a.isEmpty() || b.isEmpty())
        return QStringLiteral("a mark is missing: %1x%2 and %3x%4").arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
    if (std::abs(a.width() - b.width()) > 1 || std::abs(a.height() - b.height()) > 1)
        return QStringLiteral("sizes %1x%2 and %3x%4").arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
    const int w = std::min(a.width(), b.width());
    const int h = std::min(a.height(), b.height());
    long total = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            total += colourDistance(image.pixelColor(a.left() + x, a.top() + y), image.pixelColor(b.left() + x, b.top() + y));
    const long mean = total / (w * h);
    return mean <= 40 ? QString() : QStringLiteral("pixels differ by %1 on average").arg(mean);
}

// Which way a drawn angle mark such as a path's separator points: -1 left,
// 1 right, 0 when neither end of the mark is clearly its tip. The tip is
// the end whose column of ink is the shorter.
inline int pointing(const QImage &image, const QRect &mark, const QColor &paper)
{
    if (mark.width() < 3)
        return 0;
    const auto extent = [&](int x) { return inkBox(image, QRect(x, mark.top(), 1, mark.height()), paper).height(); };
    const int left = std::max(extent(mark.left()), extent(mark.left() + 1));
    const int right = std::max(extent(mark.right()), extent(mark.right() - 1));
    if (left * 2 <= right)
        return -1;
    if (right * 2 <= left)
        return 1;
    return 0;
}

// Which way the separator at the end of a path's entry points, as drawn in
// its window: the entry's last mark in reading order.
inline int separatorPointing(QWidget *entry)
{
    QWidget *window = entry->window();
    const QImage drawn = drawnImage(window);
    const QRect box(entry->mapTo(window, QPoint(0, 0)), entry->size());
    const QColor paper = drawn.pixelColor(box.left() + 1, box.top() + 1);
    // The separator's columns touch; the space before it parts it from the words.
    const QRect mark = firstMark(drawn, box.adjusted(1, 1, -1, -1), paper, !entry->isRightToLeft(), 0);
    // A separator, not a word: no wider than its sign.
    if (mark.width() > entry->fontMetrics().horizontalAdvance(QChar(0x203A)) + 2)
        return 0;
    return pointing(drawn, mark, paper);
}

// The label shown beside each visible switch of `screen` (in the switch's
// row, as laid out in the window) drawn lighter than `font`, as "text:
// weight"; a switch with no label beside it is named too.
inline QStringList switchLabelsNotIn(QWidget *screen, const QFont &font)
{
    QStringList out;
    int shown = 0;
    QWidget *window = screen->window();
    for (ToggleSwitch *toggle : screen->findChildren<ToggleSwitch *>()) {
        if (!toggle->isVisible())
            continue;
        ++shown;
        const QRect switchBox(toggle->mapTo(window, QPoint(0, 0)), toggle->size());
        QLabel *label = nullptr;
        for (QWidget *up = toggle->parentWidget(); up && !label; up = up == screen ? nullptr : up->parentWidget())
            for (QLabel *candidate : up->findChildren<QLabel *>()) {
                const QRect box(candidate->mapTo(window, QPoint(0, 0)), candidate->size());
                if (candidate->isVisible() && !candidate->text().isEmpty()
                    && box.center().y() >= switchBox.top() && box.center().y() <= switchBox.bottom()) {
                    label = candidate;
                    break;
                }
            }
        if (!label) {
            out << QStringLiteral("a switch at %1,%2 without a label").arg(switchBox.x()).arg(switchBox.y());
            continue;
        }
        label->ensurePolished();
        const QFontInfo drawn(label->font());
        const QFontInfo wanted(font);
        if (drawn.weight() < wanted.weight())
            out << QStringLiteral("%1: %2").arg(label->text()).arg(drawn.weight());
    }
    if (!shown)
        out << QStringLiteral("no switch shown");
    return out;
}

// Empty when a form's close, OK and bin (when it has one) stand side by side
// in the middle of the row they share, `gap` apart, close first in the
// reading order, the close and the bin square at the OK's height with icons
// of the one size every form's row has; else where they stand.
inline QString closeOkBinRowDiffers(QWidget *close, QWidget *ok, QWidget *bin, int gap)
{
    QWidget *row = ok->parentWidget();
    const auto box = [&](QWidget *w) { return QRect(w->mapTo(row, QPoint(0, 0)), w->size()); };
    const bool rtl = row->isRightToLeft();
    // In the reading order, from the start side.
    QList<QWidget *> widgets{close, ok};
    if (bin)
        widgets << bin;
    QList<QRect> order;
    for (QWidget *w : widgets)
        order << box(w);
    QString where = QStringLiteral("close %1..%2 (%3x%4), OK %5..%6 (%7 high)")
                        .arg(order[0].left()).arg(order[0].right()).arg(order[0].width()).arg(order[0].height())
                        .arg(order[1].left()).arg(order[1].right()).arg(order[1].height());
    if (bin)
        where += QStringLiteral(", bin %1..%2 (%3x%4)").arg(order[2].left()).arg(order[2].right())
                     .arg(order[2].width()).arg(order[2].height());
    where += QStringLiteral(" in %1").arg(row->width());
    for (QWidget *icon : {close, bin}) {
        if (!icon)
            continue;
        const auto *button = qobject_cast<QAbstractButton *>(icon);
        if (icon->size() != QSize(ok->height(), ok->height()) || ok->height() != theme::kPrimaryButtonHeight || !button
            || button->iconSize() != QSize(theme::kFormRowIconSize, theme::kFormRowIconSize))
            return where + QStringLiteral(", icons %1").arg(button ? button->iconSize().width() : -1);
    }
    for (int i = 1; i < order.size(); ++i) {
        const int between = rtl ? order[i - 1].left() - order[i].right() - 1 : order[i].left() - order[i - 1].right() - 1;
        if (std::abs(between - gap) > 1)
            return where;
        if (std::abs(order[i].center().y() - order[0].center().y()) > 1)
            return where;
    }
    const int left = std::min(order.first().left(), order.last().left());
    const int right = std::max(order.first().right(), order.last().right());
    if (std::abs((left + right) / 2 - row->rect().center().x()) > 2)
        return where;
    return {};
}

// Empty when the rows of a list of rules, hooks or dialogs have the one row
// geometry of the three lists: across the column, their titles in the lists'
// title style, one gap between each two; else what differs.
inline QString listRowsDiffer(const QList<QPushButton *> &rows)
{
    QStringList out;
    for (int i = 0; i < rows.size(); ++i) {
        QWidget *row = rows[i];
        if (row->width() != theme::kListRowWidth)
            out << QStringLiteral("row %1 is %2 wide").arg(i).arg(row->width());
        if (row->height() < theme::kEditorRowHeight)
            out << QStringLiteral("row %1 is %2 high").arg(i).arg(row->height());
        const auto *title = row->findChild<QLabel *>(QStringLiteral("rowTitle"));
        if (!title || title->font().pixelSize() != theme::kListRowTitleSize || title->font().weight() != QFont::DemiBold)
            out << QStringLiteral("row %1's title is %2 px, weight %3").arg(i)
                       .arg(title ? title->font().pixelSize() : -1).arg(title ? title->font().weight() : -1);
        if (i > 0) {
            const int gap = row->mapTo(row->window(), QPoint(0, 0)).y()
                            - rows[i - 1]->mapTo(row->window(), QPoint(0, rows[i - 1]->height())).y();
            if (gap != theme::kListRowGap)
                out << QStringLiteral("%1 px between rows %2 and %3").arg(gap).arg(i - 1).arg(i);
        }
    }
    return out.join(QStringLiteral("; "));
}

// How many pixels of `area` are lighter than `lightness` (0..255).
inline int pixelsLighterThan(const QImage &image, const QRect &area, int lightness)
{
    int count = 0;
    const QRect box = area.intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            count += image.pixelColor(x, y).lightness() > lightness;
    return count;
}

}  // namespace lumeno::test
