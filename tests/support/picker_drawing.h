#pragma once

// The operator picker as drawn, wherever a screen opens it: its "Select All"
// box is drawn as each operator row's box, in the same column.

#include "drawn_ink.h"

#include "ui/departments/departement_operators_screen.h"

#include <QListView>
#include <QTest>

namespace lumeno::test {

// Empty when "Select All" shows the rows' box, chosen and not, else what
// differs. Taps "Select All" twice on the way.
inline QString selectAllDiffersFromTheRows(DepartementOperatorsScreen *picker)
{
    QWidget *allRow = picker->findChild<QWidget *>(QStringLiteral("pickerSelectAllRow"));
    QListView *list = picker->list();
    if (!allRow || !list || list->model()->rowCount() == 0)
        return QStringLiteral("no \"Select All\" row or no operator");
    const bool rtl = picker->isRightToLeft();
    QString out;
    for (int pass = 0; pass < 2 && out.isEmpty(); ++pass) {
        // The row whose box shows the same as "Select All".
        int row = -1;
        for (int i = 0; i < list->model()->rowCount() && row < 0; ++i)
            if (list->model()->index(i, 0).data(OperatorRowsModel::TickedRole).toBool() == picker->choice().all())
                row = i;
        if (row < 0)
            return QStringLiteral("no row shows what \"Select All\" shows");
        const QImage drawn = drawnImage(picker);
        const QRect all(allRow->mapTo(picker, QPoint(0, 0)), allRow->size());
        const QRect rowRect = list->visualRect(list->model()->index(row, 0)).translated(list->viewport()->mapTo(picker, QPoint(0, 0)));
        const QColor paper = drawn.pixelColor(all.center().x(), all.top() + 1);
        // The box is the row's far end from its text: its left in right to left.
        const QRect allBox = firstMark(drawn, all, paper, !rtl);
        const QRect rowBox = firstMark(drawn, rowRect, paper, !rtl);
        out = marksDiffer(drawn, allBox, rowBox);
        if (out.isEmpty() && std::abs((rtl ? allBox.left() - rowBox.left() : allBox.right() - rowBox.right())) > 2)
            out = QStringLiteral("the boxes stand at %1 and %2").arg(allBox.left()).arg(rowBox.left());
        if (!out.isEmpty())
            out = QStringLiteral("%1 (\"Select All\" %2): %3").arg(pass ? "unticked" : "ticked").arg(picker->choice().all()).arg(out);
        QTest::mouseClick(allRow, Qt::LeftButton, {}, QPoint(allRow->width() / 2, allRow->height() / 2));
    }
    return out;
}

}  // namespace lumeno::test
