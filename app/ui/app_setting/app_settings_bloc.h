#pragma once

#include "data/operator.h"
#include "ui/app_setting/app_settings_events.h"
#include "ui/app_setting/app_settings_states.h"
#include "ui/utils/core/bloc.h"

#include <memory>
#include <optional>

namespace lumeno {

class AppRepository;
class OperatorRepository;

// The controller of the application settings: the operator's three sounds
// and two switches, edited in a draft of the session's operator record and
// written to the server when he confirms; the record takes them once the
// server has accepted them.
class AppSettingsBloc : public Bloc<AppSettingsEvent, AppSettingsState> {
    Q_OBJECT
public:
    AppSettingsBloc(OperatorRepository &operatorRepository, AppRepository &appRepository,
                    std::shared_ptr<Operator> op, QObject *parent = nullptr);

protected:
    QCoro::Task<> handle(AppSettingsEvent event) override;
    void onClose() override;

private:
    QCoro::Task<> save();
    void publishValues(bool saved, bool failed = false, bool answer = false);

    OperatorRepository &m_operatorRepository;
    AppRepository &m_appRepository;
    std::shared_ptr<Operator> m_op;  // the session's record: a reload writes it while the draft is open
    std::optional<OperatorSettings> m_draft;
    // Counts the edits, so that a save's answer marks as saved only what it sent.
    quint64 m_edits = 0;
};

}  // namespace lumeno
