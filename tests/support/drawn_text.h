#pragma once

// Reading a label's text as it is laid out: the lines it wraps into and where
// each of its characters stands.

#include <QLabel>
#include <QGlyphRun>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

#include <functional>

namespace lumeno::test {

// Lays out the label's text as the label does (its font, its direction,
// wrapped at its width when it wraps) and hands the layout over.
inline void layOutLabel(const QLabel *label, const std::function<void(const QTextLayout &)> &read)
{
    QTextLayout layout(label->text(), label->font());
    QTextOption option(label->alignment());
    option.setTextDirection(label->layoutDirection());
    option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        if (label->wordWrap())
            line.setLineWidth(label->contentsRect().width());
    }
    layout.endLayout();
    read(layout);
}

// The lines a wrapping label shows, each without its trailing blank.
inline QStringList drawnLines(const QLabel *label)
{
    QStringList lines;
    layOutLabel(label, [&](const QTextLayout &layout) {
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            lines << label->text().mid(line.textStart(), line.textLength()).trimmed();
        }
    });
    return lines;
}

// The left edge of each character of `part` where the label draws it, in the
// order of the text; empty when the label's text does not hold the part.
inline QList<qreal> drawnLefts(const QLabel *label, const QString &part)
{
    QList<qreal> lefts;
    const qsizetype at = label->text().indexOf(part);
    if (at < 0 || part.isEmpty())
        return lefts;
    layOutLabel(label, [&](const QTextLayout &layout) {
        for (qsizetype i = at; i < at + part.size(); ++i) {
            const QList<QGlyphRun> runs = layout.glyphRuns(int(i), 1);
            qreal left = 1e9;
            for (const QGlyphRun &run : runs)
                for (const QPointF &p : run.positions())
                    left = qMin(left, p.x());
            lefts << left;
        }
    });
    return lefts;
}

// Whether the label draws `part` from left to right, as a Latin value reads.
inline bool drawnLeftToRight(const QLabel *label, const QString &part)
{
    const QList<qreal> lefts = drawnLefts(label, part);
    if (lefts.size() != part.size())
        return false;
    for (qsizetype i = 1; i < lefts.size(); ++i)
        if (!(lefts[i - 1] < lefts[i]))
            return false;
    return true;
}

}  // namespace lumeno::test
