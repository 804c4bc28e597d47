#pragma once

#include "data/widget.h"
#include "ui/asign/asign_screen_events.h"
#include "ui/asign/asign_screen_states.h"
#include "ui/utils/core/bloc.h"
#include "ui/utils/core/editor_generation.h"
#include "ui/utils/core/document_uploads.h"

namespace lumeno {

class OperatorRepository;
class WidgetRepository;

// The assignment rules of one widget, kept in its configuration. Every
// change saves the whole widget; what the server refused is taken back, so
// the list shown is always the one the server holds or is about to.
class AsignScreenBloc : public Bloc<AsignScreenEvent, AsignScreenState> {
    Q_OBJECT
public:
    AsignScreenBloc(OperatorRepository &operators, WidgetRepository &widgets, MWidget widget,
                    QObject *parent = nullptr);

    const MWidget &widget() const { return m_widget; }
    const QList<Di> &dis() const { return m_dis; }

protected:
    QCoro::Task<> handle(AsignScreenEvent event) override;

private:
    QCoro::Task<> load();
    QCoro::Task<> save(QList<Asign> rules);
    void publishLoaded(std::optional<UploadEnd> outcome = std::nullopt);

    OperatorRepository &m_operators;
    WidgetRepository &m_widgets;
    MWidget m_widget;
    QList<Asign> m_stored;  // the rules the server is known to hold
    QList<Di> m_dis;
    EditorGeneration m_edits;  // moves on with each change, to tell whether an answer is about the latest
};

// The rules with `rule` in place of every rule of its tag, or at the end.
QList<Asign> withRule(const QList<Asign> &rules, const Asign &rule);
// The rules without those of that tag.
QList<Asign> withoutRule(const QList<Asign> &rules, const QString &tag);

}  // namespace lumeno
