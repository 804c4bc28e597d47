#pragma once

#include <QDialog>
#include <QSize>
#include <QVariant>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QAbstractButton;
class QBoxLayout;

namespace lumeno {

// The console's one width rule for a dialog across the window: from
// kDialogWideFrom on the window less the side panes, below it less a margin.
int dialogWidth(int windowWidth);

// How wide a dialog is: from kDialogWideFrom on, its own wide width
// (a fixed one, or the window less an inset); narrower windows give the
// window width less kDialogNarrowInset.
struct PanelSize {
    int wideWidth = 0;   // used when set
    int wideInset = 0;   // else the window width less this
    int height = 0;      // used when set
    int heightInset = 0; // else the window height less this

    QSize in(const QSize &window) const;
    QSize operator()(const QSize &window) const { return in(window); }
};

// How a panel is drawn; the job is the same whatever it looks like.
enum class PanelFrame {
    Shaded, // well rounded, a divider line round it, an icon cross, over a shade that dims the whole window
    Sheet,  // slightly rounded, an alert's separator round it, a glyph cross; deletes itself once closed
    Alert,  // well rounded, in the alert's colours, over the shade
};

// What closes a panel besides its answer.
enum class PanelClosing {
    Dismissable,  // a press outside it or Esc, without an answer
    AnswerOnly,   // nothing else: the window waits for the answer
};


// A panel centred over the window of its context, dark or light. Unless it
// asks for an answer only, a press outside it or Esc closes it without one;
// Enter presses none of its buttons but a default one. It is placed again
// whenever the window is resized.
class CentredPanel : public QDialog {
    Q_OBJECT
public:
    using SizeRule = std::function<QSize(const QSize &window)>;

    CentredPanel(QWidget *context, bool dark, SizeRule size, PanelFrame frame = PanelFrame::Shaded,
                 PanelClosing closing = PanelClosing::Dismissable);

    bool isDarkPanel() const { return m_dark; }
    // Fills the panel with `body`, edge to edge.
    void setBody(QWidget *body);
    // Sizes and centres the panel over its window, then shows it.
    void present();
    // A top row with a red cross at its end that closes the panel with nothing.
    QAbstractButton *addCloseRow(QBoxLayout *layout, const QString &objectName);
    // Closes the panel with an answer.
    void finish(const QVariant &answer);
    const std::optional<QVariant> &answer() const { return m_answer; }

    // The dismissable panel open on top, if any (AlertDialog::current() finds
    // the alerts).
    static CentredPanel *current();

public Q_SLOTS:
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void place();

    bool m_dark;
    SizeRule m_size;
    PanelFrame m_frame;
    PanelClosing m_closing;
    std::optional<QVariant> m_answer;
    QWidget *m_shade = nullptr;
};

// Shows the panel (which deletes itself once closed) and answers what it
// finished with, or nullopt when it was closed without an answer.
QCoro::Task<std::optional<QVariant>> showPanel(CentredPanel *panel);

}  // namespace lumeno
