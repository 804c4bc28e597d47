#pragma once

#include "data/operator.h"
#include "data/visitor.h"
#include "data/widget.h"
#include "ui/chat/chat_screen_states.h"

#include <QAbstractButton>
#include <QAction>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QMenu;
class QToolButton;
class QPushButton;

namespace lumeno {

class ChatScreenBloc;

// The departments the chips offer: the one team of an operator chat, else
// those of the conversation widget's configuration (the last entry of that
// au) open to this operator or to everyone.
QList<Team> chatDepartments(const ChatScreenShowMessages &state, const QList<MWidget> &widgets, const QString &opAu);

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
    QMenu *menu() const { return m_menu; }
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
    QMenu *m_menu = nullptr;
    QList<QAction *> m_entries;
    bool m_hasMenu = false;
    bool m_ending = false;  // a close or block waits for the server
};

// One department chip: the emoji in a light circle and the title; blue when
// chosen, grey while holding messages not looked at, with a red dot then.
class DepartmentChip : public QAbstractButton {
    Q_OBJECT
public:
    DepartmentChip(Team team, bool selected, bool unseen, bool dark, QWidget *parent = nullptr);
    const Team &team() const { return m_team; }
    bool selected() const { return m_selected; }
    bool unseen() const { return m_unseen; }
    QColor fill() const;
    QColor titleColour() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Team m_team;
    QString m_title;  // as drawn
    bool m_selected;
    bool m_unseen;
    bool m_dark;
};

// The row of department chips under the message list; empty (and hidden)
// with fewer than two departments.
class DepartmentChips : public QScrollArea {
    Q_OBJECT
public:
    DepartmentChips(ChatScreenBloc &bloc, Operator op, bool dark, QWidget *parent = nullptr);
    QList<DepartmentChip *> chips() const;
    QSize sizeHint() const override;

protected:
    // Chips beyond the row's width come into view by the wheel and by a drag
    // of the row, a chip's press included; a drag presses no chip.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onState();
    void scrollRowBy(int pixels);
    void revealSelected();
    void scheduleReveal();

    ChatScreenBloc &m_bloc;
    Operator m_op;
    bool m_dark;
    QWidget *m_row = nullptr;
    QHBoxLayout *m_layout = nullptr;
    // What the chips show, to skip a rebuild: the chosen code, then each chip's code, title,
    // emoji and seen mark (the texts shared with the records, compared without a copy).
    QStringList m_signature;
    std::optional<QPoint> m_pressAt;  // the press of a possible drag, global
    int m_dragFrom = 0;               // the scroll value at that press
    bool m_dragging = false;
    bool m_revealSelected = false;    // the chosen chip is kept in view until the operator scrolls
};

}  // namespace lumeno
