#pragma once

#include "ui/chat/message_bubble.h"
#include "ui/utils/widgets/copyable_text.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QTimer>

namespace lumeno {

class CopyableSelectableText;
class MessageListModel;

// The message list: newest row at the bottom, opening at the bottom end;
// scrolling up reaches older rows. Only the rows on screen are measured and
// drawn, so a long conversation opens as fast as a short one. No scroll bars.
class MessageListView : public QAbstractScrollArea {
    Q_OBJECT
public:
    MessageListView(MessageListModel *model, MessageBubbleDelegate *delegate, QWidget *parent = nullptr);

    MessageListModel *model() const { return m_model; }
    MessageBubbleDelegate *delegate() const { return m_delegate; }

    // Pixels towards the older rows (negative: towards the newest).
    void scrollBy(int pixels);
    void scrollToBottom();
    bool atBottom() const { return m_anchorRow == 0 && m_anchorOffset == 0; }
    bool atTop() const;
    // The row's full rectangle in the viewport as drawn (while it grows, its
    // top is above the part shown), or null when it is off screen.
    QRect rowRect(int row) const;
    QList<int> visibleRows() const;
    int rowAt(const QPoint &pos) const;
    int rowWidth() const;
    // The selectable copy of a text row's content, while one is open.
    CopyableSelectableText *openText() const { return m_openText; }

Q_SIGNALS:
    // A press on a part of a row; rowRect in viewport coordinates.
    void rowPressed(int row, lumeno::RowHit hit, const QPoint &pos, const QUrl &link, const QRect &rowRect);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Where the newest row ends: the viewport's bottom, less the end margin.
    int baseline() const;
    int height(int row) const;
    void normalize();
    void onRowsInserted(int first, int last);
    void onRowsRemoved(int first, int last);
    void startAnimating();
    void tick();
    void openTextAt(int row, const QRect &rowRect, const QPoint &pos);
    void closeText();
    void showTooltip();

    MessageListModel *m_model;
    MessageBubbleDelegate *m_delegate;
    int m_anchorRow = 0;     // the row at the bottom edge
    int m_anchorOffset = 0;  // how much of it is below the edge
    QTimer m_animation;
    QTimer m_tooltip;
    int m_hoverRow = -1;
    QPoint m_hoverPos;
    QPointer<CopyableSelectableText> m_openText;
    int m_openTextRow = -1;
    int m_sliderRow = -1;  // a voice slider being dragged
};

}  // namespace lumeno
