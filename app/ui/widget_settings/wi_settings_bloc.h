#pragma once

#include "ui/utils/core/bloc.h"
#include "ui/widget_settings/wi_settings_events.h"
#include "ui/widget_settings/wi_settings_states.h"

#include <optional>

namespace lumeno {

class OperatorRepository;
class WidgetRepository;

// The preference keys of the two stamps, in milliseconds since the epoch.
QString lastBotDataSetKey(const QString &widgetAu);
QString lastEmbeddingKey(const QString &widgetAu);

// Whether the retraining notice is due: the bot is on and its knowledge
// changed at or after the last training. An absent or unreadable stamp
// counts as 0.
bool trainingDue(const WiConfig &config, const std::optional<QString> &lastBotDataSet,
                 const std::optional<QString> &lastEmbedding);

// The hub's controller: loads the widget with its members, decides whether
// the retraining notice is due and runs the training.
class WiSettingsBloc : public Bloc<WiSettingsEvent, WiSettingsState> {
    Q_OBJECT
public:
    WiSettingsBloc(OperatorRepository &operators, WidgetRepository &widgets, QObject *parent = nullptr);
    ~WiSettingsBloc() override;

    const std::shared_ptr<MWidget> &widget() const { return m_widget; }
    const QList<Di> &dis() const { return m_dis; }
    const QString &browserId() const { return m_browserId; }

protected:
    QCoro::Task<> handle(WiSettingsEvent event) override;

private:
    QCoro::Task<> load(QString widgetAu);
    QCoro::Task<> train();
    void loaded(bool needsTraining, bool training, WiSettingsFailure failure = WiSettingsFailure::None);
    void applyPendingTraining();

    struct TrainingIds {
        QString widgetAu;
        QString id;
        QString publicId;
    };

    OperatorRepository &m_operators;
    WidgetRepository &m_widgets;
    std::shared_ptr<MWidget> m_widget;
    QList<Di> m_dis;
    QString m_browserId;
    // A training whose ids have not reached the server yet.
    std::optional<TrainingIds> m_pending;
    bool m_training = false;
};

}  // namespace lumeno
