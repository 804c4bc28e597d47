#pragma once

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"

#include "support/screenshot.h"

#include <QPainter>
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

// The window, dimmed, with popups drawn where they stand over it.
inline bool saveWithPopups(QWidget *window, const QList<QWidget *> &popups, const QString &path)
{
    QTest::qWait(400);
    QPixmap picture = window->grab();
    QPainter p(&picture);
    p.fillRect(picture.rect(), QColor(0, 0, 0, 60));
    for (QWidget *popup : popups)
        p.drawPixmap(window->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
    p.end();
    return savePicture(picture, path);
}

}  // namespace lumeno::test
