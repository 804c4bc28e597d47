#pragma once

#include <QVariant>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

namespace lumeno {

// A centred panel over the context's window. A click outside it or Esc
// closes it without a result; its own buttons close it with one.
class ModalPanel : public QWidget {
    Q_OBJECT
public:
    // `height` fixed; the width follows the window (see panelWidth).
    ModalPanel(QWidget *context, int height, bool dark);

    // Closes the panel with a result.
    void finish(const QVariant &result);
    // A red cross at the end of a top row that closes without a result.
    QWidget *makeCloseRow();

    // The width of the billing dialogs for a window this wide.
    static int panelWidth(int windowWidth);

Q_SIGNALS:
    void answered(const QVariant &result);
    // Closed, with or without a result.
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

    bool m_dark;
};

// Shows the panel (which deletes itself once closed) and answers its result,
// or nullopt when it was dismissed.
QCoro::Task<std::optional<QVariant>> showPanel(ModalPanel *panel);

}  // namespace lumeno
