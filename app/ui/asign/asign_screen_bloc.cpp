#include "ui/asign/asign_screen_bloc.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/core/widget_saves.h"

namespace lumeno {

QList<Asign> withRule(const QList<Asign> &rules, const Asign &rule)
{
    QList<Asign> out;
    bool found = false;
    for (const Asign &r : rules) {
        if (r.tag == rule.tag) {
            out << rule;
            found = true;
        } else {
            out << r;
        }
    }
    if (!found)
        out << rule;
    return out;
}

QList<Asign> withoutRule(const QList<Asign> &rules, const QString &tag)
{
    QList<Asign> out;
    for (const Asign &r : rules)
        if (r.tag != tag)
            out << r;
    return out;
}

AsignScreenBloc::AsignScreenBloc(OperatorRepository &operators, WidgetRepository &widgets, MWidget widget,
                                 QObject *parent)
    : Bloc(AsignScreenInitial{}, parent), m_operators(operators), m_widgets(widgets), m_widget(std::move(widget)),
      m_stored(m_widget.config.asigns)
{
    // A widget still on its way is newer than the one the screen was given.
    m_widget = newestWidget(m_widget);
}

QCoro::Task<> AsignScreenBloc::handle(AsignScreenEvent event)
{
    if (std::holds_alternative<AsignScreenLoadEvent>(event))
        co_await load();
    else if (auto *e = std::get_if<AsignUpdateServer>(&event))
        co_await save(withRule(m_widget.config.asigns, e->rule));
    else if (auto *e = std::get_if<AsignDelete>(&event))
        co_await save(withoutRule(m_widget.config.asigns, e->rule.tag));
}

QCoro::Task<> AsignScreenBloc::load()
{
    auto alive = this->alive();
    QList<Di> dis;
    try {
        dis = co_await m_widgets.getDi(m_operators.broswerId(), m_widget.au);
    } catch (const std::exception &) {
        if (alive)
            publish(AsignScreenLoadFailed{});
        co_return;
    }
    if (!alive)
        co_return;
    m_dis = dis;
    publishLoaded();
}

QCoro::Task<> AsignScreenBloc::save(QList<Asign> rules)
{
    auto alive = this->alive();
    // The line builds on the widget as the server holds it, not on this change.
    MWidget stored = m_widget;
    stored.config.asigns = m_stored;
    m_widget.config.asigns = rules;
    const quint64 sentEdits = m_edits.next();
    // Named, not a temporary of the awaited expression.
    QCoro::Task<WidgetChange> task = handWidgetChange(
        m_widgets, m_operators.broswerId(), stored, [rules](MWidget &w) { w.config.asigns = rules; },
        pickText("قوانین اختصاص", "the assignment rules"), alive);
    const WidgetChange done = co_await std::move(task);
    const MWidget &sent = done.sent;
    const UploadEnd end = done.end;
    if (!alive)
        co_return;
    if (end == UploadEnd::Replaced)
        co_return;  // a newer change went up in its place and answers for both
    if (end == UploadEnd::Saved) {
        m_stored = sent.config.asigns;
        publishLoaded();
        co_return;
    }
    // With nothing newer on its way, the list goes back to what the server
    // holds; a newer upload still carries the operator's latest list.
    if (m_edits.isCurrent(sentEdits))
        m_widget.config.asigns = m_stored;
    publishLoaded(end);
}

void AsignScreenBloc::publishLoaded(std::optional<UploadEnd> outcome)
{
    publish(AsignScreenLoaded{m_widget.config.asigns, m_dis, outcome});
}

}  // namespace lumeno
