#include "ui/dialog_flow/dialog_flow_bloc.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "server/codes.h"
#include "ui/utils/core/pick_text.h"

#include <QDateTime>

namespace lumeno {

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
        openEditor(e->dialog);
    } else if (auto *e = std::get_if<DialogEditSave>(&event)) {
        co_await save(e->dialog);
    } else if (auto *e = std::get_if<DialogDelete>(&event)) {
        co_await remove(e->code);
    } else if (auto *e = std::get_if<DialogBackTo>(&event)) {
        while (m_path.size() > 1 && m_path.last().c != e->dialog.c)
            m_path.removeLast();
        openEditor(std::nullopt);
    } else if (std::holds_alternative<DialogBackToList>(event)) {
        openEditor(std::nullopt);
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
    // A change still on its way is newer than what the server gave.
    m_dialogFlow = Outbox::instance().newest(m_widgetAu, kDialogFlowUploads)
                       .value_or(flow.items);
    openEditor(std::nullopt);
}

QCoro::Task<UploadEnd> DialogFlowBloc::upload()
{
    const QString browser = m_operators.broswerId();
    const QString au = m_widgetAu;
    const QString json = dialogFlowToJson(m_dialogFlow);
    WidgetRepository &widgets = m_widgets;
    OperatorRepository &operators = m_operators;
    DocumentUpload upload;
    // Once answered, also refused, the hub must learn that the bot's knowledge changed.
    upload.send = [&widgets, &operators, browser, au, json]() -> QCoro::Task<bool> {
        QCoro::Task<bool> sending = widgets.setDialogFlow(browser, au, json);
        const bool taken = co_await std::move(sending);
        operators.serverTime(botDataSetKey(au), QString::number(QDateTime::currentMSecsSinceEpoch()));
        co_return taken;
    };
    upload.what = pickText("پاسخ های ربات", "the bot's answers");
    // Named, not a temporary of the awaited expression: those the compiler
    // can destroy twice.
    QCoro::Task<UploadEnd> task = Outbox::instance().hand(au, kDialogFlowUploads, std::move(upload), m_dialogFlow, alive());
    co_return co_await std::move(task);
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
    m_editorOpen = true;
    m_editing = edited;
    const quint64 asked = m_editor.current();
    m_outcome.reset();
    publishLoaded(true);
    QCoro::Task<UploadEnd> task = upload();
    const UploadEnd end = co_await std::move(task);
    if (!alive)
        co_return;
    if (end == UploadEnd::Refused || end == UploadEnd::Failed) {
        m_outcome = end;
        publishLoaded();
    } else if (m_editor.isCurrent(asked)) {
        // Taken, or carried by a newer upload: the editor it went out from closes.
        openEditor(std::nullopt);
    } else {
        publishLoaded();
    }
}

QCoro::Task<> DialogFlowBloc::remove(QString code)
{
    auto alive = this->alive();
    if (!std::holds_alternative<DialogFlowLoaded>(state()))
        co_return;
    m_dialogFlow.removeIf([&](const MDialog &d) { return d.c == code; });
    m_outcome.reset();
    publishLoaded();
    QCoro::Task<UploadEnd> task = upload();
    const UploadEnd end = co_await std::move(task);
    if (!alive || end == UploadEnd::Replaced)
        co_return;
    // The answer is about the flow: whatever editor is open now stays.
    if (end == UploadEnd::Refused || end == UploadEnd::Failed)
        m_outcome = end;
    publishLoaded();
}

void DialogFlowBloc::openEditor(std::optional<MDialog> editing)
{
    m_editorOpen = editing.has_value();
    m_editing = std::move(editing);
    m_editor.next();
    publishLoaded();
}

void DialogFlowBloc::publishLoaded(bool saving)
{
    if (!m_widget)
        return;
    DialogFlowLoaded s;
    s.flow = m_dialogFlow;
    s.path = m_path;
    s.editorOpen = m_editorOpen;
    s.editing = m_editing;
    s.widget = *m_widget;
    s.upload = m_outcome;
    s.saving = saving;
    publish(std::move(s));
}

}  // namespace lumeno
