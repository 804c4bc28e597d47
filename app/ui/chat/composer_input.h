#pragma once

#include <QPlainTextEdit>

namespace lumeno {

// Where a tap in the narrow layout moves the caret: from the start to the
// end and from the end to the start; -1 leaves it.
int narrowTapCaret(int position, int length);

// The growing text input: Enter submits, Shift+Enter adds a line at the end.
class ComposerInput : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ComposerInput(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    // The height the text needs inside the input box's bounds.
    int wantedHeight() const;

Q_SIGNALS:
    void submitted();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int textHeight() const;
    void centreText();
};

}  // namespace lumeno
