#pragma once

#include "base/in_parts.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace lumeno {

namespace detail {

// Where a job's end is told, on the caller's thread: by naming the object,
// whose signal of a new name the caller awaits (a plain QObject needs no
// meta-object of its own).
using Arrival = QObject;

// What a job ended with.
template <class T>
struct Outcome {
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::exception_ptr error;
};

template <class T>
QCoro::Task<> settle(std::function<QCoro::Task<T>()> work, std::shared_ptr<Outcome<T>> outcome,
                     QPointer<Arrival> arrival)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await work();
            outcome->value = true;
        } else {
            outcome->value = co_await work();
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    // Read by the caller only after the signal, which the queue orders after these writes.
    QMetaObject::invokeMethod(
        arrival.data(),
        [arrival] {
            if (arrival)
                arrival->setObjectName(QStringLiteral("arrived"));
        },
        Qt::QueuedConnection);
}

// What the caller gets once the job has ended: its value, or what it threw.
template <class T>
T taken(Outcome<T> &outcome)
{
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome.value);
}

}  // namespace detail

// Runs `work` on the event loop of the thread `context` lives in and awaits
// it on the caller's: its result comes back, and so does what it throws.
// Jobs start in the order they were handed over. `work` is taken before the
// first suspension; the caller passes a named value (no temporary that the
// compiler could mishandle in its co_await).
template <class T>
QCoro::Task<T> onThread(QObject *context, std::function<QCoro::Task<T>()> &&work)
{
    auto outcome = std::make_shared<detail::Outcome<T>>();
    detail::Arrival arrival;
    QPointer<detail::Arrival> to(&arrival);
    QMetaObject::invokeMethod(
        context,
        [work = std::move(work), outcome, to]() mutable { detail::settle<T>(std::move(work), outcome, to); },
        Qt::QueuedConnection);
    co_await qCoro(&arrival, &QObject::objectNameChanged);
    co_return detail::taken(*outcome);
}

// Runs `work` on one of the threads kept for jobs cut into parts and awaits
// it on the caller's, whose event loop runs meanwhile: its result comes
// back, and so does what it throws. For reading a large text that touches
// nothing but what it is handed.
template <class T>
QCoro::Task<T> onPool(std::function<T()> &&work)
{
    auto outcome = std::make_shared<detail::Outcome<T>>();
    detail::Arrival arrival;
    QPointer<detail::Arrival> to(&arrival);
    // The arrival is told through an object of the caller's thread, which
    // outlives the job's end whatever becomes of the awaiting coroutine.
    QObject *home = QCoreApplication::instance();
    partPool().start([work = std::move(work), outcome, to, home]() mutable {
        try {
            if constexpr (std::is_void_v<T>)
                (work(), outcome->value = true);
            else
                outcome->value = work();
        } catch (...) {
            outcome->error = std::current_exception();
        }
        QMetaObject::invokeMethod(
            home,
            [to] {
                if (to)
                    to->setObjectName(QStringLiteral("arrived"));
            },
            Qt::QueuedConnection);
    });
    co_await qCoro(&arrival, &QObject::objectNameChanged);
    co_return detail::taken(*outcome);
}

}  // namespace lumeno
