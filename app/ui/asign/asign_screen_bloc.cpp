#include "ui/asign/asign_screen_bloc.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"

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
    m_widget.config.asigns = std::move(rules);
    ++m_edits;
    const QString browser = m_operators.broswerId();
    QList<Asign> sent;
    quint64 sentEdits = 0;
    // Taken when the upload starts: a newer change waiting behind an earlier
    // upload goes up whole, with every change before it.
    std::function<QString()> text = [this, &sent, &sentEdits] {
        sent = m_widget.config.asigns;
        sentEdits = m_edits;
        return QString();
    };
    LatestUpload::Send send = [this, browser](QString) {
        return m_widgets.updateWidget(browser, m_widget, m_widget.au);
    };
    std::optional<bool> answer;
    bool reached = true;
    try {
        QCoro::Task<std::optional<bool>> task = m_upload.run(std::move(text), std::move(send));
        answer = co_await std::move(task);
    } catch (const std::exception &) {
        reached = false;
    }
    if (!alive)
        co_return;
    if (reached && !answer)
        co_return;  // a newer change went up in its place and answers for both
    if (reached && *answer) {
        m_stored = sent;
        publishLoaded();
        co_return;
    }
    // With nothing newer on its way, the list goes back to what the server
    // holds; a newer upload still carries the operator's latest list.
    if (sentEdits == m_edits)
        m_widget.config.asigns = m_stored;
    publishLoaded(reached ? AsignOutcome::Refused : AsignOutcome::Failed);
}

void AsignScreenBloc::publishLoaded(AsignOutcome outcome)
{
    publish(AsignScreenLoaded{m_widget.config.asigns, m_dis, outcome});
}

}  // namespace lumeno
