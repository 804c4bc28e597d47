#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace lumeno {

// True while the window is narrower than 1200 logical pixels; every build
// and resize of the root view sets it before a screen reads it.
extern bool narrowLayout;
bool isNarrowWidth(double logicalWidth);

// The focus registry: in a wide window a click on a button or an empty area
// never leaves the keyboard without a text input. Entries are replaced,
// never removed; a node that went away counts as unfocused.
extern QHash<QString, QPointer<QWidget>> focusNodes;
extern QPointer<QWidget> rememberedFocusNode;

QWidget *setGlobalFocous(QWidget *node, const QString &name, bool focusOnThis = true);

}  // namespace lumeno
