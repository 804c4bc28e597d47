#include "ui/app_setting/app_settings_bloc.h"

#include "data/repository/app_repository.h"
#include "data/repository/operator_repository.h"
#include "ui/utils/core/outbox_writes.h"
#include "ui/utils/core/pick_text.h"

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
    const OperatorSettings &s = *m_draft;
    publish(AppSettingsLoadAll{s.newMessageSound, s.newMessageFromVisitorSound, s.newMessageInConversation,
                               s.notifWaiting, s.notifForMe, saved, failed, answer});
}

namespace {

// The five values the screen edits; the push tokens stay the record's own.
void takeEdited(OperatorSettings &into, const OperatorSettings &from)
{
    into.newMessageSound = from.newMessageSound;
    into.newMessageFromVisitorSound = from.newMessageFromVisitorSound;
    into.newMessageInConversation = from.newMessageInConversation;
    into.notifWaiting = from.notifWaiting;
    into.notifForMe = from.notifForMe;
}

}  // namespace

QCoro::Task<> AppSettingsBloc::handle(AppSettingsEvent event)
{
    if (std::holds_alternative<AppSettingsLoad>(event)) {
        m_draft = m_op->settings;
        publishValues(true);
        co_return;
    }
    if (!m_draft)
        co_return;  // nothing loaded to edit
    if (std::holds_alternative<AppSettingsSave>(event)) {
        co_await save();
        co_return;
    }
    OperatorSettings &draft = *m_draft;
    std::visit(
        [&draft](const auto &e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, AppSettingsNewMessageSound>)
                draft.newMessageSound = e.value;
            else if constexpr (std::is_same_v<E, AppSettingsConversationFromVisitorSound>)
                draft.newMessageFromVisitorSound = e.value;
            else if constexpr (std::is_same_v<E, AppSettingsConversationSound>)
                draft.newMessageInConversation = e.value;
            else if constexpr (std::is_same_v<E, AppSettingsGetWaitingNotif>)
                draft.notifWaiting = e.value;
            else if constexpr (std::is_same_v<E, AppSettingsGetMyNotif>)
                draft.notifForMe = e.value;
        },
        event);
    ++m_edits;
    publishValues(false);
}

QCoro::Task<> AppSettingsBloc::save()
{
    auto alive = this->alive();
    // The record as the session holds it now, with the draft's values: a
    // reload meanwhile changes neither what is sent nor what is shown.
    Operator sent = *m_op;
    takeEdited(sent.settings, *m_draft);
    const std::shared_ptr<Operator> record = m_op;
    const quint64 editsAtStart = m_edits;
    const QString browser = m_operatorRepository.broswerId();
    // The save is the session's: leaving the screen drops nothing.
    DocumentUpload write;
    write.what = pickText("تنظیمات برنامه", "the application settings");
    write.send = [&settings = m_appRepository, browser, sent, record]() -> QCoro::Task<bool> {
        const std::optional<Operator> answer = co_await settings.setAppSettings(browser, sent);
        // Only what the server took goes into the session's record, also when
        // the screen has gone meanwhile: its sounds, the list and the next
        // opening of this screen read it there.
        if (answer)
            takeEdited(record->settings, sent.settings);
        co_return answer.has_value();
    };
    QCoro::Task<UploadEnd> task = handWrite(QString(), std::move(write), alive);
    const UploadEnd end = co_await std::move(task);
    if (!alive)
        co_return;
    // An edit made while the save was on its way is not on the server yet.
    const bool saved = end == UploadEnd::Saved && m_edits == editsAtStart;
    publishValues(saved, end != UploadEnd::Saved, true);
}

}  // namespace lumeno
