/*
 * Gives its child a PageStack of its own and, when the child is a PopCallbackWidget, a callback
 * that pops that stack down to its first page.
 */
#include "ui/utils/widgets/isolated_widget.h"

#include "ui/utils/core/page_stack.h"

#include <QDebug>
#include <QPointer>
#include <QVBoxLayout>

namespace lumeno {

IsolatedWidget::IsolatedWidget(QWidget *child, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("IsolatedWidget"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navigator = new PageStack(this);
    layout->addWidget(m_navigator);
    if (auto *receiver = dynamic_cast<PopCallbackWidget *>(child))
        receiver->popCallback = getpopCall();
    m_navigator->show(child);
}

std::function<void()> IsolatedWidget::getpopCall()
{
    // The guarded pointer allows a call after the pane is gone; it then just logs.
    return [navigator = QPointer<PageStack>(m_navigator)] {
        if (navigator && navigator->depth() > 1)
            navigator->pop();
        else
            qDebug().noquote() << "No more routes to pop!";
    };
}

}  // namespace lumeno
