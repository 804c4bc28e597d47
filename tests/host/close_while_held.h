#pragma once

// What the window-close tests share: the host window showing a screen, and
// its close as the operator does it while the screen's write is held at the
// stand-in.

#include "host_window.h"
#include "stand_in.h"
#include "ui/utils/widgets/dialogs.h"

#include <QTest>

#include <functional>
#include <memory>

namespace hostclose {

// The host window with `content` over all of it, shown.
inline std::unique_ptr<lumeno::host::HostWindow> windowShowing(QWidget *content)
{
    auto window = std::make_unique<lumeno::host::HostWindow>(QStringList{});
    window->setCentralWidget(content);
    window->resize(1280, 800);
    window->show();
    return QTest::qWaitForWindowExposed(window.get()) ? std::move(window) : nullptr;
}

// With the write's request held at `path`: the window is closed, must stay
// while the change is not yet held, and must go by itself once the service
// answers. Empty when so, else what went wrong.
inline QString closeWaitsForTheWrite(lumeno::host::HostWindow &window, lumeno::test::StandIn &standIn,
                                     const QString &path, const std::function<bool()> &held)
{
    window.close();
    if (!window.isVisible())
        return QStringLiteral("the window went with the write out");
    if (held())
        return QStringLiteral("the service held the change before its answer");
    standIn.fault(path, QString());
    if (!QTest::qWaitFor([&] { return !window.isVisible(); }, 10000))
        return QStringLiteral("the window stayed after the answer");
    if (!held())
        return QStringLiteral("the change was lost");
    if (lumeno::AlertDialog *told = lumeno::AlertDialog::current())
        return QStringLiteral("told: ") + told->text();
    return {};
}

}  // namespace hostclose
