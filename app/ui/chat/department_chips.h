#pragma once

#include "data/operator.h"
#include "data/widget.h"
#include "ui/chat/chat_screen_states.h"

#include <QPoint>
#include <QScrollArea>
#include <QStringList>

#include <optional>

class QHBoxLayout;

namespace lumeno {

class ChatScreenBloc;
class DepartmentChip;

// The departments the chips offer: the one team of an operator chat, else
// those of the conversation widget's configuration (the last entry of that
// au) open to this operator or to everyone.
QList<Team> chatDepartments(const ChatScreenShowMessages &state, const QList<MWidget> &widgets, const QString &opAu);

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
