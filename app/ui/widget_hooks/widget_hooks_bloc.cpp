#include "ui/widget_hooks/widget_hooks_bloc.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"

#include <QPointer>
#include <QCoro/QCoroSignal>

namespace lumeno {

QList<Hook> withHook(const QList<Hook> &hooks, const Hook &hook)
{
    QList<Hook> out;
    bool matched = false;
    for (const Hook &h : hooks) {
        if (h.t == hook.t) {
            out.append(hook);
            matched = true;
        } else {
            out.append(h);
        }
    }
    if (!matched)
        out.append(hook);
    return out;
}

QList<Hook> withoutHook(const QList<Hook> &hooks, const QString &code)
{
    QList<Hook> out;
    for (const Hook &h : hooks)
        if (h.t != code)
            out.append(h);
    return out;
}

QString hooksToJson(const QList<Hook> &hooks)
{
    json::Json list = json::Json::array();
    for (const Hook &h : hooks)
        list.push_back(h.toJson());
    return json::dumpText(list);
}

// A change's place in the line: taken at once, its turn comes when every
// change before it was answered; ending (however the handler ends) passes
// the turn on.
class WidgetHooksBloc::Turn {
public:
    explicit Turn(WidgetHooksBloc *bloc) : m_bloc(bloc), m_mine(bloc->m_nextTurn++) {}
    ~Turn()
    {
        if (!m_bloc)
            return;
        ++m_bloc->m_turn;
        Q_EMIT m_bloc->turnOver();
    }
    Turn(const Turn &) = delete;
    Turn &operator=(const Turn &) = delete;
    bool come() const { return m_bloc && m_bloc->m_turn == m_mine; }
    bool gone() const { return !m_bloc; }

private:
    QPointer<WidgetHooksBloc> m_bloc;
    quint64 m_mine;
};

WidgetHooksBloc::WidgetHooksBloc(OperatorRepository &operators, WidgetRepository &widgets, MWidget widget,
                                 QObject *parent)
    : Bloc(WidgetHooksInitial{}, parent), m_operators(operators), m_widgets(widgets), m_widget(std::move(widget))
{
}

QCoro::Task<> WidgetHooksBloc::handle(WidgetHooksEvent event)
{
    if (std::holds_alternative<WidgetHooksLoadEvent>(event)) {
        co_await load();
        co_return;
    }
    std::function<QList<Hook>(const QList<Hook> &)> edit;
    if (auto *e = std::get_if<WidgetHooksUpdateServer>(&event))
        edit = [hook = e->hook](const QList<Hook> &hooks) { return withHook(hooks, hook); };
    else if (auto *e = std::get_if<WidgetHooksDelete>(&event))
        edit = [code = e->hook.t](const QList<Hook> &hooks) { return withoutHook(hooks, code); };
    // Named, not temporaries of the awaited expression: those the compiler
    // can destroy twice.
    QCoro::Task<> task = change(std::move(edit));
    co_await std::move(task);
}

QCoro::Task<> WidgetHooksBloc::load()
{
    auto alive = this->alive();
    m_operators.broswerId();
    QCoro::Task<DocumentRead<Hook>> reading = m_widgets.readHooks(m_widget.au);
    const DocumentRead<Hook> read = co_await std::move(reading);
    if (!alive)
        co_return;
    if (!read.readable()) {
        publish(WidgetHooksLoadFailed{});
        co_return;
    }
    // No document yet: the list stays as it is.
    if (read.found == DocumentFound::Items)
        m_hooks = read.items;
    m_outcome = HooksUploadOutcome::None;
    publishLoaded();
}

QCoro::Task<> WidgetHooksBloc::change(std::function<QList<Hook>(const QList<Hook> &)> edit)
{
    auto alive = this->alive();
    // Never over a stored document that was not read.
    if (!std::holds_alternative<WidgetHooksAllLoaded>(state()))
        co_return;
    Turn turn(this);
    ++m_waiting;
    publishLoaded();
    while (!turn.come()) {
        co_await qCoro(this, &WidgetHooksBloc::turnOver);
        if (turn.gone() || !alive)
            co_return;
    }
    const QList<Hook> changed = edit(m_hooks);
    std::optional<bool> answer;
    try {
        QCoro::Task<bool> upload = m_widgets.setHooks(m_operators.broswerId(), m_widget.au, hooksToJson(changed));
        answer = co_await std::move(upload);
    } catch (const std::exception &) {
    }
    if (!alive)
        co_return;
    --m_waiting;
    if (answer && *answer)
        m_hooks = changed;
    m_outcome = !answer ? HooksUploadOutcome::Failed
                        : (*answer ? HooksUploadOutcome::None : HooksUploadOutcome::Refused);
    publishLoaded();
}

void WidgetHooksBloc::publishLoaded()
{
    WidgetHooksAllLoaded s;
    s.hooks = m_hooks;
    s.saving = m_waiting > 0;
    s.outcome = m_outcome;
    publish(std::move(s));
}

}  // namespace lumeno
