#pragma once

#include "ui/help_center/help_dialog.h"

class QPushButton;

namespace lumeno {

class CategoryButton;

// The articles of one category. A tap on an article answers it; "+ Add
// article" answers a new one (a fresh code, no title, no blocks). In
// selection mode a notice asks for the article to attach.
class HelpQuestionsDialogScreen : public HelpDialogBody {
    Q_OBJECT
public:
    HelpQuestionsDialogScreen(HelpCat category, bool dark, bool selection, QWidget *parent = nullptr);

    QList<CategoryButton *> rows() const { return m_rows; }
    QPushButton *addButton() const { return m_add; }
    void pick(int row);

    static QSize sizeFor(const QSize &window);

private:
    HelpCat m_category;
    QList<CategoryButton *> m_rows;
    QPushButton *m_add = nullptr;
};

// The notice of selection mode, with its information mark.
QWidget *makeSelectionNotice(QWidget *parent, bool dark);
// The text of an empty list.
QString emptyHelpListText();

}  // namespace lumeno
