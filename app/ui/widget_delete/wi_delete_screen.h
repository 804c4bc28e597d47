#pragma once

#include "data/widget.h"
#include "ui/utils/widgets/bar_page.h"

class QLabel;
class QPushButton;

namespace lumeno {

class ActivityIndicator;
class WiDeleteBloc;

// Deletes the widget as soon as it is shown (the hub asked first) and
// restarts the application once the server confirmed it.
class WiDeleteScreen : public BarPage {
    Q_OBJECT
public:
    WiDeleteScreen(MWidget widget, bool dark, QWidget *parent = nullptr);
    ~WiDeleteScreen() override;

    WiDeleteBloc *bloc() const { return m_bloc; }
    // What the page says: that it deletes, or why it gave up.
    QLabel *message() const;
    ActivityIndicator *indicator() const { return m_indicator; }
    QPushButton *retryButton() const { return m_retry; }

private:
    void render();

    MWidget m_widget;
    WiDeleteBloc *m_bloc = nullptr;
    ActivityIndicator *m_indicator = nullptr;
    QLabel *m_message = nullptr;
    QWidget *m_gaveUp = nullptr;
    QPushButton *m_retry = nullptr;
};

}  // namespace lumeno
