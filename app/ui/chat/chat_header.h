#pragma once

#include "data/operator.h"
#include "data/visitor.h"
#include "ui/utils/widgets/console_menu.h"

#include <QAction>
#include <QWidget>

#include <functional>
#include <memory>

class QToolButton;
class QPushButton;

namespace lumeno {

class ChatScreenBloc;

// The title: the visitor's name, or his ip without one.
QString chatTitle(const Visitor &visitor);

// What the header needs of its screen.
struct ChatHeaderContext {
    VisitorPtr visitor;  // the screen's visitor, for the title
    Operator op;
    bool dark = false;
    // The screen's owner: ("", "") closes the pane, ("move", code) starts a transfer.
    std::function<void(const QString &action, const QString &argument)> onAction;
    // The page the title pushes in the narrow layout; by default the
    // visitor information page.
    std::function<QWidget *()> infoPage;
    // False where the screen around the header tells every refusal itself.
    bool showsRefusals = true;
};

// The header row: back, the title and the actions menu. Closing and
// blocking wait for the controller: the pane goes only when the server did
// it, and a refusal is shown with the conversation kept open.
class ChatHeader : public QWidget {
    Q_OBJECT
public:
    enum class MenuEntry { Close, CloseAll, Transfer, CancelBot, Block };

    ChatHeader(ChatScreenBloc &bloc, ChatHeaderContext context, QWidget *parent = nullptr);

    QToolButton *backButton() const { return m_back; }
    QPushButton *titleButton() const { return m_title; }
    // Null while the conversation has no actions (an operator chat).
    QToolButton *menuOpener() const { return m_hasMenu ? m_opener : nullptr; }
    bool hasMenu() const { return m_hasMenu; }
    ConsoleMenu *menu() const { return m_menu; }
    QAction *menuAction(MenuEntry entry) const;

    void pressBack();
    void pressTitle();
    void choose(MenuEntry entry);

private:
    void onState();
    void buildMenu();

    ChatScreenBloc &m_bloc;
    ChatHeaderContext m_context;
    QToolButton *m_back = nullptr;
    QPushButton *m_title = nullptr;
    QToolButton *m_opener = nullptr;
    QWidget *m_openerSpace = nullptr;
    ConsoleMenu *m_menu = nullptr;
    QList<QAction *> m_entries;
    bool m_hasMenu = false;
    bool m_ending = false;  // a close or block waits for the server
};

}  // namespace lumeno
