#pragma once

#include "ui/dialog_flow/dialog_flow_event.h"
#include "ui/dialog_flow/dialog_flow_state.h"
#include "ui/utils/bloc.h"
#include "ui/utils/latest_upload.h"

namespace lumeno {

class OperatorRepository;
class WidgetRepository;

// The preference that tells the hub the bot's knowledge changed.
QString botDataSetKey(const QString &widgetAu);

// The bot's dialog flow of one widget, top level only; every change is
// uploaded at once and stamps the bot-data preference.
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
    // The upload's answer, nullopt when a newer upload took its place;
    // transport errors reach the caller.
    QCoro::Task<std::optional<bool>> upload();
    void publishLoaded(bool editorOpen, std::optional<MDialog> editing, FlowUploadOutcome outcome,
                       bool saving = false);

    OperatorRepository &m_operators;
    WidgetRepository &m_widgets;
    QString m_widgetAu;
    std::optional<MWidget> m_widget;
    QList<MDialog> m_dialogFlow;
    QList<MDialog> m_path;
    LatestUpload m_upload;
};

}  // namespace lumeno
