#include "ui/help_center/help_center_settings_bloc.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "ui/dialog_flow/dialog_flow_bloc.h"

#include <QDateTime>
#include <QDebug>
#include <QSet>

namespace lumeno {

namespace {
constexpr int kHomePageArticles = 5;
}

QStringList homePageArticles(const QStringList &stored, const QList<HelpCat> &categories)
{
    QStringList articles;
    for (const HelpCat &category : categories)
        for (const HelpQustion &article : category.questions)
            articles << article.code;
    const QSet<QString> existing(articles.cbegin(), articles.cend());
    QStringList out;
    // Kept codes are not counted against the limit.
    for (const QString &code : stored)
        if (existing.contains(code))
            out << code;
    for (const QString &code : std::as_const(articles))
        if (out.size() < kHomePageArticles && !out.contains(code))
            out << code;
    return out;
}

QString helpCenterToJson(const QList<HelpCat> &categories)
{
    json::Json document = json::Json::array();
    for (const HelpCat &category : categories)
        document.push_back(category.toJson());
    return QString::fromStdString(document.dump());
}

HelpCenterSettingsBloc::HelpCenterSettingsBloc(OperatorRepository &operators, WidgetRepository &widgets,
                                               MWidget widget, QObject *parent)
    : Bloc(HelpCenterSettingsInitial{}, parent), m_operators(operators), m_widgets(widgets),
      m_widget(std::move(widget))
{
    qDebug().noquote() << "mylog : HelpCenterSettingsBloc created";
}

void HelpCenterSettingsBloc::onClose()
{
    qDebug().noquote() << "mylog : HelpCenterSettingsBloc closed";
}

bool HelpCenterSettingsBloc::isStored(const QString &articleCode) const
{
    for (const HelpCat &category : m_stored)
        for (const HelpQustion &article : category.questions)
            if (article.code == articleCode)
                return true;
    return false;
}

QCoro::Task<> HelpCenterSettingsBloc::handle(HelpCenterSettingsEvent event)
{
    if (std::holds_alternative<HelpCenterSettingsEventLoad>(event))
        co_await load();
    else if (auto *e = std::get_if<HelpCenterSettingsCatChanged>(&event))
        co_await change(std::move(e->categories), std::move(e->code));
}

QCoro::Task<> HelpCenterSettingsBloc::load()
{
    auto alive = this->alive();
    const DocumentRead<HelpCat> read = co_await m_widgets.readHelpCenter(m_widget.au);
    if (!alive)
        co_return;
    if (!read.readable()) {
        // Shown as such, never as an empty help centre a change would replace.
        if (!m_helpCat)
            publish(HelpCenterSettingsLoadFailed{});
        co_return;
    }
    // A widget without a document has a help centre with nothing in it yet.
    if (read.found == DocumentFound::Items || !m_helpCat)
        m_helpCat = read.items;
    m_stored = read.items;
    publishLoaded(std::nullopt, HelpUploadOutcome::None);
}

QCoro::Task<> HelpCenterSettingsBloc::change(QList<HelpCat> categories, std::optional<QString> code)
{
    auto alive = this->alive();
    if (!m_helpCat)
        co_return;  // never over a stored document that was not read
    m_helpCat = std::move(categories);
    m_widget.config.mAr = homePageArticles(m_widget.config.mAr, *m_helpCat);
    publishLoaded(std::nullopt, HelpUploadOutcome::None);

    const QString browser = m_operators.broswerId();
    const QString au = m_widget.au;
    auto sent = std::make_shared<QList<HelpCat>>();
    std::function<QString()> text = [this, sent] {
        *sent = *m_helpCat;
        return helpCenterToJson(*sent);
    };
    LatestUpload::Send send = [this, browser, au](QString json) {
        return m_widgets.setHelpCenter(browser, au, std::move(json));
    };
    std::optional<bool> answer;
    try {
        // Named, not a temporary of the awaited expression.
        QCoro::Task<std::optional<bool>> task = m_upload.run(std::move(text), std::move(send));
        answer = co_await std::move(task);
    } catch (const std::exception &e) {
        qDebug().noquote() << "mylog : the help centre did not reach the server:" << e.what();
        if (alive)
            publishLoaded(std::nullopt, HelpUploadOutcome::Failed);
        co_return;
    }
    if (!alive)
        co_return;
    if (!answer) {
        // A newer change's upload carries this one and reports for both.
        publishLoaded(code, HelpUploadOutcome::None);
        co_return;
    }
    if (!*answer) {
        publishLoaded(code, HelpUploadOutcome::Refused);
        co_return;
    }
    m_stored = *sent;
    m_operators.serverTime(botDataSetKey(au), QString::number(QDateTime::currentMSecsSinceEpoch()));
    bool saved = false;
    try {
        saved = co_await saveWidget();
    } catch (const std::exception &e) {
        qDebug().noquote() << "mylog : the widget did not reach the server:" << e.what();
        if (alive)
            publishLoaded(code, HelpUploadOutcome::WidgetRefused);
        co_return;
    }
    if (!alive)
        co_return;
    publishLoaded(code, saved ? HelpUploadOutcome::Saved : HelpUploadOutcome::WidgetRefused);
}

QCoro::Task<bool> HelpCenterSettingsBloc::saveWidget()
{
    // The widget as it stands when its save starts, so the newest list goes.
    std::function<QString()> text = [] { return QString(); };
    LatestUpload::Send send = [this](QString) {
        return m_widgets.updateWidget(m_operators.broswerId(), m_widget, m_widget.au);
    };
    QCoro::Task<std::optional<bool>> task = m_widgetSave.run(std::move(text), std::move(send));
    const std::optional<bool> answer = co_await std::move(task);
    // Taken over by a newer save: that one answers.
    co_return answer.value_or(true);
}

void HelpCenterSettingsBloc::publishLoaded(std::optional<QString> code, HelpUploadOutcome outcome)
{
    if (!m_helpCat)
        return;
    publish(HelpCenterSettingsLoaded{*m_helpCat, std::move(code), outcome});
}

}  // namespace lumeno
