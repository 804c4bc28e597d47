#include "ui/help_center/help_center_settings_bloc.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "ui/dialog_flow/dialog_flow_bloc.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/core/widget_saves.h"

#include <QDateTime>
#include <QDebug>
#include <QSet>

#include <stdexcept>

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

namespace {

// The widget without the home-page articles that are gone. It goes in the
// line of whole-widget saves, made from the newest one, so it keeps what
// another screen changed meanwhile; the help centre's upload tells its end.
QCoro::Task<bool> saveHomePageArticles(WidgetRepository &widgets, QString browser, MWidget widget,
                                       QList<HelpCat> categories)
{
    QCoro::Task<WidgetChange> save = handWidgetChange(
        widgets, std::move(browser), std::move(widget),
        [categories](MWidget &w) { w.config.mAr = homePageArticles(w.config.mAr, categories); }, QString(),
        Alive(nullptr));
    const WidgetChange saved = co_await std::move(save);
    if (saved.end == UploadEnd::Failed)
        throw std::runtime_error("the widget's save did not reach the server");
    // Replaced: a newer save made from this one carries it.
    co_return saved.end != UploadEnd::Refused;
}

}  // namespace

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
      m_widget(newestWidget(widget))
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
    // A help centre still on its way is newer than what the server gave.
    if (auto handed = Outbox::instance().newest(m_widget.au, kHelpCenterUploads)) {
        m_helpCat = std::move(*handed);
        m_widget.config.mAr = homePageArticles(m_widget.config.mAr, *m_helpCat);
    }
    publishLoaded(std::nullopt, std::nullopt);
}

QCoro::Task<> HelpCenterSettingsBloc::change(QList<HelpCat> categories, std::optional<QString> code)
{
    auto alive = this->alive();
    if (!m_helpCat)
        co_return;  // never over a stored document that was not read
    m_helpCat = std::move(categories);
    m_widget.config.mAr = homePageArticles(m_widget.config.mAr, *m_helpCat);
    publishLoaded(std::nullopt, std::nullopt);

    const QString browser = m_operators.broswerId();
    const QList<HelpCat> sent = *m_helpCat;
    const QString json = helpCenterToJson(sent);
    const MWidget widget = m_widget;
    WidgetRepository &widgets = m_widgets;
    OperatorRepository &operators = m_operators;
    DocumentUpload upload;
    upload.send = [&widgets, browser, json, au = widget.au]() { return widgets.setHelpCenter(browser, au, json); };
    // The retraining notice follows the stamp; the widget's home page drops
    // the articles that are gone.
    upload.followUp = [&widgets, &operators, browser, widget, sent]() {
        operators.serverTime(botDataSetKey(widget.au), QString::number(QDateTime::currentMSecsSinceEpoch()));
        return saveHomePageArticles(widgets, browser, widget, sent);
    };
    upload.what = pickText("مرکز راهنما", "the help centre");
    upload.followUpWhat = pickText("مقاله های صفحه اصلی ویجت", "the widget's home-page articles");
    // Named, not a temporary of the awaited expression.
    QCoro::Task<UploadEnd> task = Outbox::instance().hand(widget.au, kHelpCenterUploads, std::move(upload), sent, alive);
    const UploadEnd end = co_await std::move(task);
    if (!alive)
        co_return;
    if (end == UploadEnd::Saved || end == UploadEnd::FollowUpRefused)
        m_stored = sent;
    if (end == UploadEnd::Replaced)
        // A newer change's upload carries this one and reports for both.
        publishLoaded(code, std::nullopt);
    else
        publishLoaded(end == UploadEnd::Failed ? std::nullopt : code, end);
}

void HelpCenterSettingsBloc::publishLoaded(std::optional<QString> code, std::optional<UploadEnd> outcome)
{
    if (!m_helpCat)
        return;
    publish(HelpCenterSettingsLoaded{*m_helpCat, std::move(code), outcome});
}

}  // namespace lumeno
