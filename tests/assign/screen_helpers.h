#pragma once

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"

#include "support/screenshot.h"

#include <QTest>
#include <QCoro/QCoroTask>

namespace lumeno::test {

// The widget as the hub holds it: loaded from the service, empty when it
// could not be.
inline MWidget loadWidget(const QString &au)
{
    std::optional<MWidget> widget;
    bool done = false;
    [](QString au, std::optional<MWidget> &out, bool &done) -> QCoro::Task<> {
        out = co_await WidgetRepository::instance().getWidget(OperatorRepository::instance().broswerId(), au);
        done = true;
    }(au, widget, done);
    QTest::qWaitFor([&] { return done; }, 5000);
    return widget.value_or(MWidget{});
}

// The window, dimmed, with popups drawn where they stand over it; an alert
// brings its own shade.
inline bool saveWithPopups(QWidget *window, const QList<QWidget *> &popups, const QString &path)
{
    QTest::qWait(400);
    return savePicture(grabWithPanels(window, popups, 60), path);
}

}  // namespace lumeno::test
