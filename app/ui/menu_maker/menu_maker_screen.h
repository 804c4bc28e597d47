#pragma once

#include "data/widget.h"
#include "ui/menu_maker/menu_maker_states.h"
#include "ui/utils/widgets/bar_page.h"
#include "ui/utils/widgets/failure_report.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;

namespace lumeno {

class LightInput2;
class MenuMakerBloc;

// The page on which the operator builds a widget's chat menu: the list of
// groups, or one open node with its action, its buttons and its display
// conditions. Edits stay in memory; "Save" uploads the whole menu.
// Opened by the widget settings hub with the widget and the dark flag.
class MenuMakerScreen : public BarPage {
    Q_OBJECT
public:
    MenuMakerScreen(bool dark, MWidget widget, QWidget *parent = nullptr);
    ~MenuMakerScreen() override;

    MenuMakerBloc *bloc() const { return m_bloc; }
    QStackedWidget *pages() const { return m_pages; }
    QPushButton *saveButton() const;
    LightInput2 *titleInput() const { return m_title; }
    QPlainTextEdit *messageField() const { return m_message; }
    QLineEdit *valueField() const { return m_value; }
    QPushButton *actionRow() const { return m_action; }

    // The operator's actions, as the page's buttons run them.
    void addGroup();
    void addButton();
    void pickAction(int index);
    void addCondition(const Condition &condition);
    void setTransferOperators(const QStringList &ids);
    void openPicker();
    void openConditionMaker();
    void askDelete();

    enum Page { Waiting, Failure, Root, Node };

private:
    void onState();
    void renderRoot(const MenuMakerItemLoaded &s);
    void renderNode(const MenuMakerItemLoaded &s);
    void renderOutcome(const MenuMakerItemLoaded &s);
    void changeOpen(const std::function<void(MenuChat &)> &edit);

    MWidget m_widget;
    MenuMakerBloc *m_bloc = nullptr;
    QString m_lastOpen;  // the node the view was last drawn for
    MenuChat m_open;

    QStackedWidget *m_pages = nullptr;
    QPushButton *m_retry = nullptr;
    // root
    QVBoxLayout *m_groups = nullptr;
    QWidget *m_emptyRoot = nullptr;
    QPushButton *m_addGroup = nullptr;
    QPushButton *m_rootSave = nullptr;
    // node
    QHBoxLayout *m_crumbs = nullptr;
    QPushButton *m_backTo = nullptr;
    LightInput2 *m_title = nullptr;
    QPlainTextEdit *m_message = nullptr;
    QPushButton *m_action = nullptr;
    QWidget *m_childrenBox = nullptr;
    QVBoxLayout *m_children = nullptr;
    QPushButton *m_transfer = nullptr;
    QHBoxLayout *m_strip = nullptr;  // up to three operators' pictures
    QLabel *m_allOperators = nullptr;  // the person shown while no one is chosen
    QLineEdit *m_value = nullptr;
    QVBoxLayout *m_conditions = nullptr;
    QPushButton *m_nodeSave = nullptr;
    // What the last state said of the save, to tell an answer once.
    RefusalWatch m_refusals;
};

// The five actions of a menu button, in the chooser's order.
struct MenuAction {
    QString c;
    QString fa;
    QString en;
    bool hv;
};
const QList<MenuAction> &menuActions();

}  // namespace lumeno
