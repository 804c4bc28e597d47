#pragma once

#include "ui/departments/departements_events.h"
#include "ui/departments/departements_states.h"
#include "ui/utils/core/bloc.h"
#include "ui/utils/core/editor_generation.h"
#include "ui/utils/core/document_uploads.h"

#include <QStringList>
#include <optional>

namespace lumeno {

class OperatorRepository;
class WidgetRepository;

// The departments of one widget: the list "departements" of its
// configuration, saved by sending the whole widget again after each change.
// Saves go one at a time and the newest change always goes last, so the
// server ends with what the screen shows. A change the server refused gives
// way to the list the server holds; one that got no answer stays on screen,
// reported, and the next change or a retry sends it again.
class DepartementsBloc : public Bloc<DepartementsEvent, DepartementsState> {
    Q_OBJECT
public:
    DepartementsBloc(OperatorRepository &operators, WidgetRepository &widgets, MWidget widget,
                     QObject *parent = nullptr);

    const MWidget &widget() const { return m_widget; }

protected:
    QCoro::Task<> handle(DepartementsEvent event) override;

private:
    QCoro::Task<> reload();
    QCoro::Task<> save();
    void publishList();

    OperatorRepository &m_operators;
    WidgetRepository &m_widgets;
    MWidget m_widget;
    QList<Team> m_stored;  // the departments the server holds, as far as known
    std::optional<QList<Di>> m_dis;
    EditorGeneration m_edits;  // moves on with each change, to tell whether an answer is about the latest
    std::optional<UploadEnd> m_saved;
    bool m_saving = false;
};

// The changes the screen makes, each a new list beside the given one.
// Every department of the team's code takes its place.
QList<Team> replacedByCode(const QList<Team> &teams, const Team &team);
QList<Team> withoutCode(const QList<Team> &teams, const QString &code);
// A row dragged from `from` to the gap `to`, both counted before the move.
QList<Team> movedTeam(const QList<Team> &teams, int from, int to);
// A new department: a fresh code, the first emoji, no texts, all operators.
Team newDepartement();
// The emoji a department can wear, in the editor's order; the first is a new
// department's and the default department's.
const QStringList &departementEmojis();

}  // namespace lumeno
