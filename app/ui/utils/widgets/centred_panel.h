#pragma once

#include <QDialog>
#include <QSize>

class QBoxLayout;
class QToolButton;

namespace lumeno {

// How wide a dialog is: from kVisitDialogWideFrom on, its own wide width
// (a fixed one, or the window less an inset); narrower windows give the
// window width less kVisitDialogNarrowInset.
struct PanelSize {
    int wideWidth = 0;   // used when set
    int wideInset = 0;   // else the window width less this
    int height = 0;      // used when set
    int heightInset = 0; // else the window height less this

    QSize in(const QSize &window) const;
};

// A rounded panel centred over the window of its context, dark or light; a
// press outside it closes it without a result.
class CentredPanel : public QDialog {
    Q_OBJECT
public:
    CentredPanel(QWidget *context, bool dark, PanelSize size);

    bool isDarkPanel() const { return m_dark; }
    // Sizes and centres the panel over its window, then shows it.
    void present();
    // A top row with a red cross at its end that closes the panel with nothing.
    QToolButton *addCloseRow(QBoxLayout *layout, const QString &objectName);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_dark;
    PanelSize m_size;
};

}  // namespace lumeno
