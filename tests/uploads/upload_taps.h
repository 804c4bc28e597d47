#pragma once

// What the uploads' tests share: a row menu's entry taken as the operator
// takes it, and the end of a case that leaves nothing out for the next one.

#include "automation/automation_fixture.h"
#include "ui/utils/core/document_uploads.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QWidgetAction>

namespace uploadtest {

// Clicks the entry of the open row menu that reads `entry`.
inline bool pickEntry(const QString &entry)
{
    QMenu *menu = nullptr;
    if (!QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }, 3000))
        return false;
    for (QAction *action : menu->actions()) {
        // A destructive entry is drawn by a label of its own.
        auto *widget = qobject_cast<QWidgetAction *>(action);
        auto *label = widget ? qobject_cast<QLabel *>(widget->defaultWidget()) : nullptr;
        if (action->text() == entry || (label && label->text() == entry)) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return true;
        }
    }
    return false;
}

// Clicks a row and then the entry of its menu that reads `entry`.
inline bool menuEntry(QPushButton *row, const QString &entry)
{
    if (!row)
        return false;
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    return pickEntry(entry);
}

// The same for a row of a list view.
inline bool menuEntry(QListView *list, int row, const QString &entry)
{
    if (!list || row >= list->model()->rowCount())
        return false;
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    return pickEntry(entry);
}

// Held answers are given and alerts closed; true once nothing is out.
inline bool endCase(automationtest::AutomationFixture &fixture)
{
    fixture.standIn().reset();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog *>(w))
            w->deleteLater();
    return QTest::qWaitFor([] { return !lumeno::Outbox::instance().busy(); }, 10000);
}

}  // namespace uploadtest
