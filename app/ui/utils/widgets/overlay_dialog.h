#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>

namespace lumeno {

// A dialog panel centred over the context's window, above a dimmed layer
// that takes every click: a click beside the panel (or Esc) closes it. The
// panel's size is asked again whenever the window is resized.
class OverlayDialog : public QWidget {
    Q_OBJECT
public:
    using SizeRule = std::function<QSize(const QSize &window)>;

    OverlayDialog(QWidget *context, QWidget *body, SizeRule size, bool dark);

    QWidget *panel() const { return m_panel; }
    // Shows the dialog; it deletes itself once closed.
    void open();
    static OverlayDialog *current();

public Q_SLOTS:
    void dismiss();

Q_SIGNALS:
    void dismissed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void place();

    QWidget *m_panel = nullptr;
    SizeRule m_size;
    bool m_done = false;
};

}  // namespace lumeno
