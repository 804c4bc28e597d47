#pragma once

#include <QWidget>

#include <functional>

namespace lumeno {

class PageStack;

// A view that closes what its pane opened through an action its owner gives it.
class PopCallbackWidget {
public:
    virtual ~PopCallbackWidget() = default;
    std::function<void()> popCallback;
};

// A pane of the wide layout with a navigation stack of its own: pages opened
// inside it stay inside it. The child is its first page and keeps its state.
class IsolatedWidget : public QWidget {
    Q_OBJECT
public:
    explicit IsolatedWidget(QWidget *child, QWidget *parent = nullptr);

    PageStack *navigator() const { return m_navigator; }
    // Pops the pane's top page; on its first page it only says so in the log.
    std::function<void()> getpopCall();

private:
    PageStack *m_navigator = nullptr;
};

}  // namespace lumeno
