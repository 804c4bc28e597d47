/*
 * Registers widgets by name and, when the focus leaves them all, gives it back to the one
 * remembered last. setGlobalFocous fills the registry and puts a FocusListener on the node; the
 * listener notes which node gained the focus and, on a loss, queues the return. The registry, the
 * remembered node and narrowLayout are shared globals, and while the layout is narrow nothing new
 * is registered or remembered.
 */
#include "ui/utils/widgets/global_focus.h"

#include "ui/utils/widgets/theme.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QTimer>

namespace lumeno {

bool narrowLayout = false;
QHash<QString, QPointer<QWidget>> focusNodes;
QPointer<QWidget> rememberedFocusNode;

bool isNarrowWidth(double logicalWidth)
{
    return logicalWidth < theme::kNarrowLayoutWidth;
}

namespace {

constexpr char kListenerProperty[] = "lumenoFocusListener";

bool anyRegisteredNodeFocused()
{
    for (const auto &node : std::as_const(focusNodes)) {
        if (node && node->hasFocus())
            return true;
    }
    return false;
}

// A dialog or popup of its own window keeps its focus.
bool otherWindowHoldsInput(const QWidget *node)
{
    for (QWidget *w : {QApplication::activeModalWidget(), QApplication::activePopupWidget()}) {
        if (w && w->window() != node->window())
            return true;
    }
    return false;
}

class FocusListener : public QObject {
public:
    explicit FocusListener(QWidget *node) : QObject(node) { node->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *node = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::FocusIn) {
            if (!narrowLayout)
                rememberedFocusNode = node;
        } else if (event->type() == QEvent::FocusOut) {
            if (!anyRegisteredNodeFocused() && rememberedFocusNode) {
                // Hand the focus back once the focus change has settled.
                QTimer::singleShot(0, rememberedFocusNode.data(), [] {
                    // Checked again at this point: another registered node or a dialog may have
                    // taken the focus since the timer was queued.
                    QWidget *target = rememberedFocusNode;
                    if (target && !anyRegisteredNodeFocused() && !otherWindowHoldsInput(target))
                        target->setFocus(Qt::OtherFocusReason);
                });
            }
        }
        return false;
    }
};

}  // namespace

QWidget *setGlobalFocous(QWidget *node, const QString &name, bool focusOnThis)
{
    qDebug().noquote() << "setGlobalFocous " + name;
    if (narrowLayout || !node)
        return node;
    focusNodes.insert(name, node);
    if (focusOnThis)
        rememberedFocusNode = node;
    // The property marks a node that already has a listener, so registering it again, even under
    // another name, adds no second filter.
    if (!node->property(kListenerProperty).toBool()) {
        node->setProperty(kListenerProperty, true);
        new FocusListener(node);
    }
    return node;
}

}  // namespace lumeno
