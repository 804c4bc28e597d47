#include "ui/app_setting/app_settings_bloc.h"

#include "data/repository/app_repository.h"
#include "data/repository/operator_repository.h"

#include <QDebug>

namespace lumeno {

AppSettingsBloc::AppSettingsBloc(OperatorRepository &operatorRepository, AppRepository &appRepository,
                                 std::shared_ptr<Operator> op, QObject *parent)
    : Bloc(AppSettingsInitial{}, parent),
      m_operatorRepository(operatorRepository),
      m_appRepository(appRepository),
      m_op(op ? std::move(op) : std::make_shared<Operator>())
{
    qDebug().noquote() << "mylog : AppSettingsBloc created";
}

void AppSettingsBloc::onClose()
{
    qDebug().noquote() << "mylog : AppSettingsBloc closed";
}

void AppSettingsBloc::publishValues(bool saved, bool failed, bool answer)
{
    const OperatorSettings &s = *m_settings;
    publish(AppSettingsLoadAll{s.newMessageSound, s.newMessageFromVisitorSound, s.newMessageInConversation,
                               s.notifWaiting, s.notifForMe, saved, failed, answer});
}

QCoro::Task<> AppSettingsBloc::handle(AppSettingsEvent event)
{
    if (std::holds_alternative<AppSettingsLoad>(event)) {
        m_settings = &m_op->settings;
        publishValues(true);
        co_return;
    }
    if (!m_settings)
        co_return;  // nothing loaded to edit
    if (std::holds_alternative<AppSettingsSave>(event)) {
        co_await save();
        co_return;
    }
    std::visit(
        [this](const auto &e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, AppSettingsNewMessageSound>)
                m_settings->newMessageSound = e.value;
            else if constexpr (std::is_same_v<E, AppSettingsConversationFromVisitorSound>)
                m_settings->newMessageFromVisitorSound = e.value;
            else if constexpr (std::is_same_v<E, AppSettingsConversationSound>)
                m_settings->newMessageInConversation = e.value;
            else if constexpr (std::is_same_v<E, AppSettingsGetWaitingNotif>)
                m_settings->notifWaiting = e.value;
            else if constexpr (std::is_same_v<E, AppSettingsGetMyNotif>)
                m_settings->notifForMe = e.value;
        },
        event);
    ++m_edits;
    publishValues(false);
}

QCoro::Task<> AppSettingsBloc::save()
{
    auto alive = this->alive();
    m_op->settings = *m_settings;
    const quint64 editsAtStart = m_edits;
    const QString browser = m_operatorRepository.broswerId();
    std::optional<Operator> answer;
    bool reached = true;
    try {
        answer = co_await m_appRepository.setAppSettings(browser, *m_op);
    } catch (const std::exception &e) {
        reached = false;
        qWarning().noquote() << "mylog : the application settings were not saved:" << e.what();
    }
    if (!alive)
        co_return;
    // An edit made while the save was on its way is not on the server yet.
    const bool saved = answer.has_value() && m_edits == editsAtStart;
    publishValues(saved, !answer.has_value() || !reached, true);
}

}  // namespace lumeno
