#include "ui/dialog_flow/dialog_flow_bloc.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "server/codes.h"

#include <QDateTime>

namespace lumeno {

namespace {
constexpr int kCodeLength = 10;
}

QString botDataSetKey(const QString &widgetAu)
{
    return QStringLiteral("theWidget") + widgetAu + QStringLiteral("LastBotDataSet");
}

DialogFlowBloc::DialogFlowBloc(OperatorRepository &operators, WidgetRepository &widgets, QObject *parent)
    : Bloc(DialogFlowInitial{}, parent), m_operators(operators), m_widgets(widgets)
{
    m_path = {MDialog::root()};
}

QCoro::Task<> DialogFlowBloc::handle(DialogFlowEvent event)
{
    if (auto *e = std::get_if<DialogFlowLoadAll>(&event)) {
        co_await load(e->widgetAu);
    } else if (auto *e = std::get_if<DialogEdit>(&event)) {
        publishLoaded(true, e->dialog, FlowUploadOutcome::None);
    } else if (auto *e = std::get_if<DialogEditSave>(&event)) {
        co_await save(e->dialog);
    } else if (auto *e = std::get_if<DialogDelete>(&event)) {
        co_await remove(e->code);
    } else if (auto *e = std::get_if<DialogBackTo>(&event)) {
        while (m_path.size() > 1 && m_path.last().c != e->dialog.c)
            m_path.removeLast();
        publishLoaded(false, std::nullopt, FlowUploadOutcome::None);
    } else if (std::holds_alternative<DialogBackToList>(event)) {
        publishLoaded(false, std::nullopt, FlowUploadOutcome::None);
    }
}

QCoro::Task<> DialogFlowBloc::load(QString au)
{
    auto alive = this->alive();
    m_widgetAu = au;
    std::optional<MWidget> widget;
    try {
        widget = co_await m_widgets.getWidget(m_operators.broswerId(), m_widgetAu);
    } catch (const std::exception &) {
    }
    if (!alive)
        co_return;
    const DocumentRead<MDialog> flow = co_await m_widgets.readDialogFlow(m_widgetAu);
    if (!alive)
        co_return;
    // Without the widget there is no key for the stamp; without a readable
    // flow an upload would replace the stored one.
    if (!widget || !flow.readable()) {
        publish(DialogFlowLoadFailed{});
        co_return;
    }
    m_widget = widget;
    m_dialogFlow = flow.items;
    publishLoaded(false, std::nullopt, FlowUploadOutcome::None);
}

QCoro::Task<std::optional<bool>> DialogFlowBloc::upload()
{
    const QString browser = m_operators.broswerId();
    const QString au = m_widgetAu;
    std::function<QString()> text = [this] { return dialogFlowToJson(m_dialogFlow); };
    LatestUpload::Send send = [this, browser, au](QString json) {
        return m_widgets.setDialogFlow(browser, au, std::move(json));
    };
    // Named, not temporaries of the awaited expression: those the compiler
    // can destroy twice.
    QCoro::Task<std::optional<bool>> task = m_upload.run(std::move(text), std::move(send));
    // The stamp is written also when the page was left meanwhile: the hub
    // must learn that the bot's knowledge changed.
    OperatorRepository &operators = m_operators;
    const QString stampKey = m_widget ? botDataSetKey(m_widget->au) : QString();
    const std::optional<bool> answer = co_await std::move(task);
    if (answer && !stampKey.isEmpty())
        operators.serverTime(stampKey, QString::number(QDateTime::currentMSecsSinceEpoch()));
    co_return answer;
}

QCoro::Task<> DialogFlowBloc::save(MDialog edited)
{
    auto alive = this->alive();
    if (!std::holds_alternative<DialogFlowLoaded>(state()))
        co_return;
    if (edited.c.isEmpty()) {
        MDialog added;
        added.c = generateCode(kCodeLength);
        added.t = edited.t;
        added.w = edited.w;
        added.r = edited.r;
        added.a = edited.a;
        added.df = m_path.last().c;
        m_dialogFlow.append(added);
        // A second OK after a refusal edits this dialog instead of adding another.
        edited.c = added.c;
    } else {
        for (int i = int(m_dialogFlow.size()) - 1; i >= 0; --i) {
            if (m_dialogFlow[i].c == edited.c) {
                m_dialogFlow[i].t = edited.t;
                m_dialogFlow[i].r = edited.r;
                break;
            }
        }
    }
    // The editor stays, its "OK" off, until the answer.
    publishLoaded(true, edited, FlowUploadOutcome::None, true);
    std::optional<bool> answer;
    try {
        answer = co_await upload();
    } catch (const std::exception &) {
        if (alive)
            publishLoaded(true, edited, FlowUploadOutcome::Failed);
        co_return;
    }
    if (!alive)
        co_return;
    // Without an answer a newer upload carries this change.
    if (!answer || *answer)
        publishLoaded(false, std::nullopt, FlowUploadOutcome::None);
    else
        publishLoaded(true, edited, FlowUploadOutcome::Refused);
}

QCoro::Task<> DialogFlowBloc::remove(QString code)
{
    auto alive = this->alive();
    if (!std::holds_alternative<DialogFlowLoaded>(state()))
        co_return;
    m_dialogFlow.removeIf([&](const MDialog &d) { return d.c == code; });
    std::optional<bool> answer;
    try {
        answer = co_await upload();
    } catch (const std::exception &) {
        if (alive)
            publishLoaded(false, std::nullopt, FlowUploadOutcome::Failed);
        co_return;
    }
    if (!alive || !answer)
        co_return;
    publishLoaded(false, std::nullopt, *answer ? FlowUploadOutcome::None : FlowUploadOutcome::Refused);
}

void DialogFlowBloc::publishLoaded(bool editorOpen, std::optional<MDialog> editing, FlowUploadOutcome outcome,
                                   bool saving)
{
    if (!m_widget)
        return;
    DialogFlowLoaded s;
    s.flow = m_dialogFlow;
    s.path = m_path;
    s.editorOpen = editorOpen;
    s.editing = std::move(editing);
    s.widget = *m_widget;
    s.upload = outcome;
    s.saving = saving;
    publish(std::move(s));
}

}  // namespace lumeno
