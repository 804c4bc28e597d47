#pragma once

#include "ui/utils/widgets/line_icons.h"

#include <QMenu>

#include <functional>

namespace lumeno {

// The menu of a list's row, one look on every screen: the console's rounded
// menu, each entry's line icon in the menu's icon column, and a destructive
// entry, its text and its bin, in the theme's red.
class RowMenu : public QMenu {
    Q_OBJECT
public:
    RowMenu(bool dark, const QString &objectName, QWidget *parent);

    QAction *addEntry(LineIcon icon, const QString &text, std::function<void()> run);
    // A bin before the text, both red.
    QAction *addDestructive(const QString &text, std::function<void()> run);
    static bool isDestructive(const QAction *action);

    // Under `row` (in `widget`'s coordinates), from the row's reading start.
    void popUpUnder(QWidget *widget, const QRect &row);

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;

private:
    bool m_dark;
};

}  // namespace lumeno
