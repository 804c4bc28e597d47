#pragma once

#include "ui/utils/core/page_stack.h"

#include <QSize>
#include <QVBoxLayout>
#include <QWidget>

namespace lumeno::test {

// A window with a page stack over all of it and an empty root page, for
// screens that push and pop themselves; 1280×800 unless told.
class StackWindow {
public:
    explicit StackWindow(QSize size = {1280, 800})
    {
        m_window.resize(size);
        m_stack = new PageStack(&m_window);
        auto *layout = new QVBoxLayout(&m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        // The stack follows the window; a page never makes the window larger.
        layout->setSizeConstraint(QLayout::SetNoConstraint);
        layout->addWidget(m_stack);
        m_stack->replaceAll(new QWidget);
        m_window.show();
    }
    PageStack *stack() const { return m_stack; }
    QWidget *window() { return &m_window; }

private:
    QWidget m_window;
    PageStack *m_stack = nullptr;
};

}  // namespace lumeno::test
