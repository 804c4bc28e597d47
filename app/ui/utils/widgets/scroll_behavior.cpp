#include "ui/utils/widgets/scroll_behavior.h"

#include <QAbstractScrollArea>
#include <QScroller>
#include <QScrollerProperties>

namespace lumeno {

void MyCustomScrollBehavior::apply(QAbstractScrollArea *area)
{
    QWidget *viewport = area->viewport();
    // One scroll gesture per widget: the left button's, which touch screens
    // also drive through their synthesised presses.
    QScroller::grabGesture(viewport, QScroller::LeftMouseButtonGesture);
    QScroller *scroller = QScroller::scroller(viewport);
    QScrollerProperties props = scroller->scrollerProperties();
    // A picker has nothing beyond its ends to show.
    props.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                          QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    props.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                          QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    scroller->setScrollerProperties(props);
}

bool MyCustomScrollBehavior::appliesTo(const QAbstractScrollArea *area)
{
    return QScroller::hasScroller(area->viewport()) &&
           QScroller::grabbedGesture(area->viewport()) != Qt::GestureType(0);
}

}  // namespace lumeno
