#include "ui/departments/departements_bloc.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "server/codes.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/core/widget_saves.h"

namespace lumeno {

namespace {

QString fromCodePoints(std::initializer_list<char32_t> points)
{
    QString out;
    for (char32_t p : points)
        out += QString::fromUcs4(&p, 1);
    return out;
}

}  // namespace

const QStringList &departementEmojis()
{
    // Built from code points: joiners and variation selectors only where they belong.
    static const QStringList emojis{
        fromCodePoints({0x1F469, 0x200D, 0x1F4BB}), fromCodePoints({0x1F468, 0x200D, 0x1F4BB}),
        fromCodePoints({0x1F469, 0x200D, 0x1F3EB}), fromCodePoints({0x1F468, 0x200D, 0x1F3EB}),
        fromCodePoints({0x1F469, 0x200D, 0x1F4BC}), fromCodePoints({0x1F468, 0x200D, 0x1F52C}),
        fromCodePoints({0x1F6E0}), fromCodePoints({0x2699}), fromCodePoints({0x1F527}), fromCodePoints({0x1F5FF}),
        fromCodePoints({0x1F4B5}), fromCodePoints({0x1F91D}), fromCodePoints({0x1FA99}), fromCodePoints({0x1F4B0}),
        fromCodePoints({0x1F4B8}), fromCodePoints({0x1F513}), fromCodePoints({0x1F511}), fromCodePoints({0x1F510}),
        fromCodePoints({0x270D}), fromCodePoints({0x1F4DA}), fromCodePoints({0x1F4E9}), fromCodePoints({0x1F389}),
        fromCodePoints({0x1F4C1}), fromCodePoints({0x270F}), fromCodePoints({0x1F5C2}), fromCodePoints({0x1F4C8}),
        fromCodePoints({0x1F4C9}), fromCodePoints({0x1F4F2}), fromCodePoints({0x1F5A5}), fromCodePoints({0x2328}),
        fromCodePoints({0x1F485}), fromCodePoints({0x1F478}), fromCodePoints({0x1F934}),
        fromCodePoints({0x1F9DA, 0x200D, 0x2642, 0xFE0F}), fromCodePoints({0x1F9DA, 0x200D, 0x2640, 0xFE0F}),
        fromCodePoints({0x1F31D}), fromCodePoints({0x1F308}), fromCodePoints({0x1F38B}), fromCodePoints({0x26F1}),
        fromCodePoints({0x1F388}), fromCodePoints({0x1F576}), fromCodePoints({0x1F97C}), fromCodePoints({0x1F9F5}),
        fromCodePoints({0x2602}), fromCodePoints({0x1F454}), fromCodePoints({0x1F9E2}), fromCodePoints({0x1F393}),
    };
    return emojis;
}

Team newDepartement()
{
    Team team;
    team.code = generateCode(kCodeLength);
    team.image = departementEmojis().first();
    team.partners = json::Json::array();
    return team;
}

QList<Team> replacedByCode(const QList<Team> &teams, const Team &team)
{
    QList<Team> out;
    for (const Team &t : teams)
        out << (t.code == team.code ? team : t);
    return out;
}

QList<Team> withoutCode(const QList<Team> &teams, const QString &code)
{
    QList<Team> out;
    for (const Team &t : teams)
        if (t.code != code)
            out << t;
    return out;
}

QList<Team> movedTeam(const QList<Team> &teams, int from, int to)
{
    if (from < 0 || from >= teams.size())
        return teams;
    QList<Team> out = teams;
    const Team moving = out.takeAt(from);
    const int at = from < to ? to - 1 : to;
    if (at < 0 || at > out.size())
        out.append(moving);
    else
        out.insert(at, moving);
    return out;
}

DepartementsBloc::DepartementsBloc(OperatorRepository &operators, WidgetRepository &widgets, MWidget widget,
                                   QObject *parent)
    : Bloc(DepartementsInitial{}, parent), m_operators(operators), m_widgets(widgets), m_widget(std::move(widget))
{
    // A widget still on its way is newer than the one the screen was given;
    // written without departments, it holds its default one.
    if (auto handed = Outbox::instance().newestWidget(m_widget.au)) {
        m_widget = std::move(*handed);
        if (m_widget.config.departements.isEmpty())
            m_widget.config.departements.append(defaultDepartment());
    }
    // What a refusal shows again: the newest list, not the one handed in.
    m_stored = m_widget.config.departements;
}

QCoro::Task<> DepartementsBloc::handle(DepartementsEvent event)
{
    if (std::holds_alternative<DepartementsEventReload>(event)) {
        co_await reload();
    } else if (auto *e = std::get_if<DepartementsEventTeamsChanged>(&event)) {
        // Changes come from the list, once the operators are known.
        if (!m_dis)
            co_return;
        m_widget.config.departements = e->teams;
        m_edits.next();
        m_saved.reset();
        m_saving = true;
        publishList();
        co_await save();
    }
}

QCoro::Task<> DepartementsBloc::reload()
{
    auto alive = this->alive();
    QList<Di> dis;
    try {
        // A refusal is an empty list: the departments show, the picker lists nobody.
        dis = co_await m_widgets.getDi(m_operators.broswerId(), m_widget.au);
    } catch (const std::exception &) {
        if (alive && !m_dis)
            publish(DepartementsLoadFailed{});
        co_return;
    }
    if (!alive)
        co_return;
    m_dis = dis;
    publishList();
}

QCoro::Task<> DepartementsBloc::save()
{
    auto alive = this->alive();
    const quint64 sentEdits = m_edits.current();
    const QList<Team> teams = m_widget.config.departements;
    // Written without departments, the widget falls back to its default one.
    if (m_widget.config.departements.isEmpty())
        m_widget.config.departements.append(defaultDepartment());
    // The line builds on the departments the server holds, not on this change.
    MWidget stored = m_widget;
    stored.config.departements = m_stored;
    // Named, not a temporary of the awaited expression.
    QCoro::Task<WidgetChange> task = handWidgetChange(
        m_widgets, m_operators.broswerId(), stored, [teams](MWidget &w) { w.config.departements = teams; },
        pickText("دپارتمان ها", "the departments"), alive);
    const WidgetChange done = co_await std::move(task);
    const MWidget &sent = done.sent;
    const UploadEnd end = done.end;
    if (!alive)
        co_return;
    // A newer change is on its way or waiting: its answer is the one to tell.
    if (end == UploadEnd::Replaced || !m_edits.isCurrent(sentEdits))
        co_return;
    m_saving = false;
    m_saved = end;
    if (end == UploadEnd::Saved) {
        // Stored without departments, the widget holds its default one.
        m_stored = sent.config.departements.isEmpty() ? QList<Team>{defaultDepartment()} : sent.config.departements;
    } else if (end == UploadEnd::Refused) {
        // The list shows again as the server holds it.
        m_widget.config.departements = m_stored;
    }
    publishList();
}

void DepartementsBloc::publishList()
{
    publish(DepartementsListOfDepartements{m_widget, m_dis.value_or(QList<Di>{}), m_saved, m_saving});
}

}  // namespace lumeno
