#pragma once

#include "data/operator.h"
#include "ui/app_setting/app_settings_event.h"
#include "ui/app_setting/app_settings_state.h"
#include "ui/utils/core/bloc.h"

#include <memory>

namespace lumeno {

class AppRepository;
class OperatorRepository;

// The controller of the application settings: the operator's three sounds
// and two switches, edited in the operator's own record and written to the
// server when he confirms.
class AppSettingsBloc : public Bloc<AppSettingsEvent, AppSettingsState> {
    Q_OBJECT
public:
    AppSettingsBloc(OperatorRepository &operatorRepository, AppRepository &appRepository,
                    std::shared_ptr<Operator> op, QObject *parent = nullptr);

    // The settings under edit: the operator's own, after the load.
    OperatorSettings *settings() const { return m_settings; }

protected:
    QCoro::Task<> handle(AppSettingsEvent event) override;
    void onClose() override;

private:
    QCoro::Task<> save();
    void publishValues(bool saved, bool failed = false, bool answer = false);

    OperatorRepository &m_operatorRepository;
    AppRepository &m_appRepository;
    std::shared_ptr<Operator> m_op;
    OperatorSettings *m_settings = nullptr;
    // Counts the edits, so that a save's answer marks as saved only what it sent.
    quint64 m_edits = 0;
};

}  // namespace lumeno
