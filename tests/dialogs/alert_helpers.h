#pragma once

#include "ui/utils/widgets/dialogs.h"

#include <QPushButton>
#include <QTest>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace lumeno::test {

// The result of a task left running while the test works the UI.
template <class T>
struct Pending {
    std::optional<T> value;
    bool done = false;
};

template <class T>
std::shared_ptr<Pending<T>> startTask(QCoro::Task<T> task)
{
    auto pending = std::make_shared<Pending<T>>();
    [](QCoro::Task<T> t, std::shared_ptr<Pending<T>> p) -> QCoro::Task<> {
        p->value = co_await std::move(t);
        p->done = true;
    }(std::move(task), pending);
    return pending;
}

inline std::shared_ptr<Pending<bool>> startTask(QCoro::Task<> task)
{
    auto pending = std::make_shared<Pending<bool>>();
    [](QCoro::Task<> t, std::shared_ptr<Pending<bool>> p) -> QCoro::Task<> {
        co_await std::move(t);
        p->value = true;
        p->done = true;
    }(std::move(task), pending);
    return pending;
}

// The open alert, after it has had the time to appear; nullptr when none does.
inline AlertDialog *waitForAlert(int timeoutMs = 2000)
{
    AlertDialog *alert = nullptr;
    QTest::qWaitFor([&] { return (alert = AlertDialog::current()) != nullptr; }, timeoutMs);
    return alert;
}

// Presses the alert's action with this label; false when it has none.
inline bool pressAction(AlertDialog *alert, const QString &label)
{
    for (int i = 0; alert && i < alert->actionCount(); ++i) {
        if (alert->action(i)->text() == label) {
            QTest::mouseClick(alert->action(i), Qt::LeftButton);
            return true;
        }
    }
    return false;
}

}  // namespace lumeno::test
