#pragma once

#include "ui/utils/widgets/line_icons.h"

#include <QMenu>

#include <functional>

class QWidgetAction;

namespace lumeno {

// The console's one menu, on every screen: a rounded panel in the theme's
// colours, its entries in the body font with their icons in one column at
// the entries' start, thin and thick bands between groups, and a destructive
// entry, its text and its icon, in the theme's red.
class ConsoleMenu : public QMenu {
    Q_OBJECT
public:
    ConsoleMenu(bool dark, const QString &objectName, QWidget *parent);

    // The colour of an entry's text, and of an icon drawn to go with it.
    QColor ink() const;

    QAction *addEntry(LineIcon icon, const QString &text, std::function<void()> run);
    QAction *addEntry(const QIcon &icon, const QString &text, std::function<void()> run);
    // A bin before the text, both red.
    QAction *addDestructive(const QString &text, std::function<void()> run);
    QAction *addDestructive(const QIcon &icon, const QString &text, std::function<void()> run);
    static bool isDestructive(const QAction *action);

    enum class Band { Thin, Thick };
    QWidgetAction *addBand(Band band);

    // Actions side by side in one row, each closing the menu as it runs.
    struct RowAction {
        QString objectName;
        QString text;
        bool destructive = false;
        bool enabled = true;
        std::function<void()> run;
    };
    QWidgetAction *addActionRow(const QList<RowAction> &actions);

    enum class From { Start, End };
    // Under `row` (in `widget`'s coordinates), lined up with the row's reading
    // start or its end, kept inside the window.
    void popUpUnder(QWidget *widget, const QRect &row, From from = From::Start);
    // At `at` (global), kept inside `widget`'s window.
    void popUpAt(QWidget *widget, QPoint at);

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;

private:
    bool m_dark;
};

}  // namespace lumeno
