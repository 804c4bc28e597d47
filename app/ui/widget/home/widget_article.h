#pragma once

#include "data/help_center.h"
#include "data/widget.h"

#include <QWidget>

class QPushButton;
class QVBoxLayout;

namespace lumeno {

// A help-centre article as a page: a back button in the widget's colour, a
// divider, and the article's blocks in their order, in the chat's dark or
// light colours.
class WidgetArticle : public QWidget {
    Q_OBJECT
public:
    WidgetArticle(HelpQustion question, MWidget widget, QWidget *parent = nullptr);

    const HelpQustion &question() const { return m_question; }
    QPushButton *backButton() const { return m_back; }
    // The views of the blocks, in order.
    QList<QWidget *> elementViews() const { return m_elements; }

private:
    void back();

    HelpQustion m_question;
    MWidget m_widget;
    QPushButton *m_back;
    QList<QWidget *> m_elements;
};

}  // namespace lumeno
