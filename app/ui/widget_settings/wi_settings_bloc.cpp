/*
 * Loads one widget with its members and runs its bot training, as coroutines driven by events.
 * handle() passes each event to load() or train(), which keep what they get in members and publish
 * it through loaded(). Both take an alive token before their first wait and test it before
 * touching members again, since the bloc may be gone when an answer comes. A training has two
 * steps, getting ids from the server and saving them in the widget; m_pending carries the ids from
 * one to the other and survives a failed save.
 */
#include "ui/widget_settings/wi_settings_bloc.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/core/widget_saves.h"

#include <QDateTime>
#include <QDebug>

#include <exception>

namespace lumeno {

namespace {

qint64 stampValue(const std::optional<QString> &stamp)
{
    bool ok = false;
    const qint64 value = stamp.value_or(QStringLiteral("0")).toLongLong(&ok);
    return ok ? value : 0;
}

}  // namespace

QString lastBotDataSetKey(const QString &widgetAu)
{
    return QStringLiteral("theWidget") + widgetAu + QStringLiteral("LastBotDataSet");
}

QString lastEmbeddingKey(const QString &widgetAu)
{
    return QStringLiteral("theWidget") + widgetAu + QStringLiteral("LastEmbedding");
}

bool trainingDue(const WiConfig &config, const std::optional<QString> &lastBotDataSet,
                 const std::optional<QString> &lastEmbedding)
{
    // Equal stamps count as due: a bot that is on with neither stamp stored gives 0 >= 0 and asks
    // for a training, while data at 2000 and a training at 3000 does not.
    return config.btact && stampValue(lastBotDataSet) >= stampValue(lastEmbedding);
}

WiSettingsBloc::WiSettingsBloc(OperatorRepository &operators, WidgetRepository &widgets, QObject *parent)
    : Bloc(WiSettingsInitial{}, parent), m_operators(operators), m_widgets(widgets)
{
    qDebug().noquote() << "mylog : WiSettingsBloc created";
}

WiSettingsBloc::~WiSettingsBloc()
{
    qDebug().noquote() << "mylog : WiSettingsBloc closed";
}

QCoro::Task<> WiSettingsBloc::handle(WiSettingsEvent event)
{
    if (auto *load = std::get_if<WiSettingsLoadData>(&event))
        co_await this->load(std::move(load->widgetAu));
    else if (std::holds_alternative<WiSettingsEmbeddingClicked>(event))
        co_await train();
}

void WiSettingsBloc::loaded(bool needsTraining, bool training, WiSettingsFailure failure)
{
    // The state gets the shared pointer itself, so it and the bloc point at one record.
    publish(WiSettingsLoaded{m_widget, m_dis, needsTraining, training, failure});
}

void WiSettingsBloc::applyPendingTraining()
{
    // The record just loaded may lack the ids of a training whose save has not gone through, so
    // they are laid over it. Ids of another widget are left alone.
    if (m_widget && m_pending && m_pending->widgetAu == m_widget->au) {
        m_widget->config.bpid = m_pending->id;
        m_widget->config.bpuid = m_pending->publicId;
    }
}

QCoro::Task<> WiSettingsBloc::load(QString widgetAu)
{
    auto alive = this->alive();
    m_browserId = m_operators.broswerId();
    try {
        std::optional<MWidget> widget = co_await m_widgets.getWidget(m_browserId, widgetAu);
        if (!alive)
            co_return;
        if (!widget) {
            // An answer without a widget closes the page even on a reload, whereas an exception
            // then leaves the last state standing.
            publish(WiSettingsClose{});
            co_return;
        }
        QList<Di> dis = co_await m_widgets.getDi(m_browserId, widgetAu);
        if (!alive)
            co_return;
        // A widget still on its way is newer than the server's.
        m_widget = std::make_shared<MWidget>(newestWidget(*widget));
        m_dis = std::move(dis);
        applyPendingTraining();
        const bool due = trainingDue(m_widget->config, m_operators.serverTime(lastBotDataSetKey(widgetAu)),
                                     m_operators.serverTime(lastEmbeddingKey(widgetAu)));
        // A reload also ends a training form that never finished.
        m_training = false;
        loaded(due, false);
    } catch (const std::exception &e) {
        qWarning().noquote() << "mylog : the widget settings could not load:" << e.what();
        // A reload keeps the rows it shows; a first load says it failed.
        if (alive && !m_widget)
            publish(WiSettingsClose{true});
    }
}

QCoro::Task<> WiSettingsBloc::train()
{
    if (!m_widget || m_training)
        co_return;
    auto alive = this->alive();
    // Holds this record through the waits, even if load() meanwhile puts another into m_widget.
    const std::shared_ptr<MWidget> widget = m_widget;
    m_training = true;
    loaded(true, true);
    WiSettingsFailure failure = WiSettingsFailure::None;
    try {
        // Ids kept from an earlier failed save go straight to the saving step, so the tap after a
        // TrainingSaveRefused sends no second training request.
        if (!m_pending || m_pending->widgetAu != widget->au) {
            const std::optional<json::Json> answer =
                co_await m_widgets.setBotEmbedding(m_browserId, widget->au, widget->config.prompt);
            if (!alive)
                co_return;
            const auto text = [&](const char *key) -> std::optional<QString> {
                if (!answer || !answer->contains(key) || !(*answer)[key].is_string())
                    return std::nullopt;
                return json::toQString((*answer)[key]);
            };
            const auto id = text("id");
            const auto publicId = text("public_id");
            // Both ids must be there as strings; one alone leaves m_pending as it was and ends the
            // training as refused.
            if (!id || !publicId)
                failure = WiSettingsFailure::TrainingRefused;
            else
                m_pending = TrainingIds{widget->au, *id, *publicId};
        }
        if (failure == WiSettingsFailure::None) {
            const TrainingIds ids = *m_pending;
            const auto change = [ids](MWidget &w) {
                w.config.bpid = ids.id;
                w.config.bpuid = ids.publicId;
            };
            // The line builds on the widget without this change.
            const MWidget stored = *widget;
            change(*widget);
            // Fetched before the wait, like the copy in ids: the stamp is written after it, when
            // the bloc and its members may no longer exist.
            OperatorRepository &operators = m_operators;
            // On the widget's one line, onto the newest widget.
            QCoro::Task<WidgetChange> task = handWidgetChange(
                m_widgets, m_operators.broswerId(), stored, change,
                pickText("آموزش ربات", "the bot training"), alive);
            const WidgetChange done = co_await std::move(task);
            // Saved is saved, whether or not the screen is still there.
            if (done.end == UploadEnd::Saved)
                operators.serverTime(lastEmbeddingKey(ids.widgetAu),
                                     QString::number(QDateTime::currentMSecsSinceEpoch()));
            if (!alive)
                co_return;
            // Only a finished save drops the ids. Replaced reports no failure but keeps them, so a
            // later load() still lays them over the record.
            if (done.end == UploadEnd::Saved)
                m_pending.reset();
            else if (done.end == UploadEnd::Failed)
                failure = WiSettingsFailure::Connection;
            else if (done.end != UploadEnd::Replaced)
                failure = WiSettingsFailure::TrainingSaveRefused;
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "mylog : the training did not finish:" << e.what();
        if (!alive)
            co_return;
        failure = WiSettingsFailure::Connection;
    }
    // A failure keeps the notice up for another tap; otherwise it goes away.
    m_training = false;
    // A later load may have replaced the record meanwhile; the notice speaks of the one shown.
    loaded(failure != WiSettingsFailure::None, false, failure);
}

}  // namespace lumeno
