#pragma once

#include "data/widget.h"

#include <QAbstractButton>

namespace lumeno {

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

}  // namespace lumeno
