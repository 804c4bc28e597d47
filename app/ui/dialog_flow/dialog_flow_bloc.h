#pragma once

#include "ui/dialog_flow/dialog_flow_events.h"
#include "ui/dialog_flow/dialog_flow_states.h"
#include "ui/utils/core/bloc.h"
#include "ui/utils/core/document_uploads.h"
#include "ui/utils/core/editor_generation.h"

namespace lumeno {

class OperatorRepository;
class WidgetRepository;

// The preference that tells the hub the bot's knowledge changed.
QString botDataSetKey(const QString &widgetAu);

// The document kind of the dialog flow among a widget's uploads.
inline const OutboxKind<QList<MDialog>> kDialogFlowUploads{QStringLiteral("dialogFlow")};

// The bot's dialog flow of one widget, top level only; every change goes to
// the session's uploads at once, which stamp the bot-data preference.
class DialogFlowBloc : public Bloc<DialogFlowEvent, DialogFlowState> {
    Q_OBJECT
public:
    DialogFlowBloc(OperatorRepository &operators, WidgetRepository &widgets, QObject *parent = nullptr);

    const QList<MDialog> &dialogFlow() const { return m_dialogFlow; }

protected:
    QCoro::Task<> handle(DialogFlowEvent event) override;

private:
    QCoro::Task<> load(QString au);
    QCoro::Task<> save(MDialog edited);
    QCoro::Task<> remove(QString code);
    QCoro::Task<UploadEnd> upload();
    void openEditor(std::optional<MDialog> editing);
    void publishLoaded(bool saving = false);

    OperatorRepository &m_operators;
    WidgetRepository &m_widgets;
    QString m_widgetAu;
    std::optional<MWidget> m_widget;
    QList<MDialog> m_dialogFlow;
    QList<MDialog> m_path;
    // The editor as the operator has it; an answer closes it only while it
    // is the one the change went out from.
    bool m_editorOpen = false;
    std::optional<MDialog> m_editing;
    EditorGeneration m_editor;
    // Stays until an upload is taken: the row of a refused dialog is still unsaved.
    std::optional<UploadEnd> m_outcome;
};

}  // namespace lumeno
