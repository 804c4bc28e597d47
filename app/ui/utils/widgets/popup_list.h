#pragma once

#include <QFrame>
#include <QList>

class QAction;
class QListWidget;

namespace lumeno {

// A pull-down list of actions under its opener: one column from the opener's
// start side that scrolls where it would pass the bottom of the opener's
// window. A menu lays a long list out in columns, the first on the left even
// right to left. The entry of a checked action is the current one. Choosing
// an entry closes the list, then triggers its action.
class PopupList : public QFrame {
    Q_OBJECT
public:
    PopupList(bool dark, QWidget *parent);

    // The entries, in order; made once, before the list opens.
    void setEntries(const QList<QAction *> &entries);

    QListWidget *list() const { return m_list; }
    // Opens under `opener` with the current entry in view.
    void popupUnder(QWidget *opener);

private:
    void choose(int row);

    QListWidget *m_list = nullptr;
    bool m_chosen = false;
};

}  // namespace lumeno
