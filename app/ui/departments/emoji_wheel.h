#pragma once

#include "ui/utils/widgets/centred_panel.h"

#include <QAbstractScrollArea>
#include <QStringList>

class QPushButton;

namespace lumeno {

// A wheel picker of emoji: the entry in the middle band is the chosen one.
// It is dragged with the mouse or a finger and comes to rest on an entry;
// the wheel, the arrow keys and a click on an entry turn it too.
class EmojiWheel : public QAbstractScrollArea {
    Q_OBJECT
public:
    EmojiWheel(QStringList entries, int selected, bool dark, QWidget *parent = nullptr);

    int selected() const { return m_selected; }
    const QStringList &entries() const { return m_entries; }
    // Turns the wheel to that entry at once.
    void setSelected(int index);

Q_SIGNALS:
    void selectedChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void updateRange();
    void follow();
    void settleSoon();
    int entryAt(int y) const;

    QStringList m_entries;
    bool m_dark;
    int m_selected = 0;
    QPoint m_pressedAt;
    bool m_settleQueued = false;
};

// The alert in which the emoji of a department is changed: a wheel of the
// given emoji at the chosen one, and "OK". Every turn of the wheel is a
// choice at once; only "OK" closes the alert.
class ChangeEmojiAlert : public CentredPanel {
    Q_OBJECT
public:
    ChangeEmojiAlert(QWidget *context, bool dark, int selected);
    EmojiWheel *wheel() const { return m_wheel; }
    QPushButton *okButton() const { return m_ok; }

Q_SIGNALS:
    void chosen(int index);

public Q_SLOTS:
    void reject() override {}

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    EmojiWheel *m_wheel = nullptr;
    QPushButton *m_ok = nullptr;
};

}  // namespace lumeno
