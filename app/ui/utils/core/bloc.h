#pragma once

#include <QObject>
#include <QPointer>
#include <QDebug>
#include <QCoro/QCoroTask>

#include <exception>
#include <utility>

namespace lumeno {

// The widget-free half of every controller: a close that stops all later
// publishes, and the change signal views listen to.
class BlocBase : public QObject {
    Q_OBJECT
public:
    explicit BlocBase(QObject *parent = nullptr);
    ~BlocBase() override;

    bool isClosed() const { return m_closed; }
    // Idempotent. Handlers still suspended keep running to their next guard
    // check and then stop; nothing they publish arrives.
    void close();

Q_SIGNALS:
    void stateChanged();
    void closed();

protected:
    virtual void onClose() {}

private:
    bool m_closed = false;
};

// Taken by a handler before it awaits; after every co_await the handler checks
// it before touching the controller, because the view may have closed it (or
// destroyed it) while the request was in flight.
class Alive {
public:
    explicit Alive(BlocBase *bloc) : m_bloc(bloc) {}
    explicit operator bool() const { return m_bloc && !m_bloc->isClosed(); }

private:
    QPointer<BlocBase> m_bloc;
};

// Events in, states out. `handle` is one coroutine that switches on the event
// type; a new event starts its handler at once, without waiting for earlier
// ones, so handlers interleave wherever they await.
//
//   QCoro::Task<> CounterBloc::handle(CounterEvent e) {
//       auto alive = this->alive();
//       if (std::holds_alternative<CounterLoad>(e)) {
//           int n = co_await m_repo.count();
//           if (!alive) co_return;
//           publish(CounterState{n});
//       }
//   }
template <class Event, class State>
class Bloc : public BlocBase {
public:
    using EventType = Event;
    using StateType = State;

    explicit Bloc(State initial, QObject *parent = nullptr)
        : BlocBase(parent), m_state(std::move(initial)) {}

    const State &state() const { return m_state; }

    void add(Event event)
    {
        if (isClosed())
            return;
        run(std::move(event));  // detached: the task finishes on its own
    }

protected:
    virtual QCoro::Task<> handle(Event event) = 0;

    // Every publish reaches the view, also one equal to the previous state.
    void publish(State state)
    {
        if (isClosed())
            return;
        m_state = std::move(state);
        Q_EMIT stateChanged();
    }

    Alive alive() { return Alive(this); }

private:
    QCoro::Task<> run(Event event)
    {
        try {
            co_await handle(std::move(event));
        } catch (const std::exception &e) {
            qWarning().noquote() << "mylog : unhandled failure in a controller:" << e.what();
        }
    }

    State m_state;
};

}  // namespace lumeno
