#pragma once

#include <QtGlobal>

class QWidget;

namespace lumeno {

// Whether the see-through parts of a window show what lies under it. Under
// X11 that takes a compositing manager; without one they come out black.
bool windowsBlendWithTheDesktop();

// Gives a rounded popup window (an alert, a panel, a menu, a pop-up list) its
// rounded shape, `radius` at each corner: see-through corners with a smooth
// edge where windows blend with what is under them, else a window mask of
// that shape, so the corners are cut instead of drawn black or square. Call
// before the popup is first shown; it follows the popup's size from then on.
void shapeRoundedPopup(QWidget *popup, qreal radius);

}  // namespace lumeno
