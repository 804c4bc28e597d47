#pragma once

class QAbstractScrollArea;

namespace lumeno {

// Lists and wheel pickers under this behaviour scroll by dragging them, with
// the mouse as with a finger (touches reach widgets as mouse presses), and
// coast on when let go. Wheel and keys still scroll as before.
//
//   MyCustomScrollBehavior::apply(list);
class MyCustomScrollBehavior {
public:
    static void apply(QAbstractScrollArea *area);
    static bool appliesTo(const QAbstractScrollArea *area);
};

}  // namespace lumeno
