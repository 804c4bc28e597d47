/*
 * Runs the quick replies of one widget: reads the list, opens and closes the form, and sends adds,
 * updates and deletes. The three kinds of change are wrapped as one callable and go through
 * change(), which lets one run at a time and takes over the list the server answers. m_changing
 * blocks opening or cancelling a form in the meantime, and m_form numbers the forms so that an
 * answer can be matched to the one it was sent from.
 */
#include "ui/widget_quick_reply/quick_reply_bloc.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "ui/utils/core/outbox_writes.h"
#include "ui/utils/core/pick_text.h"

namespace lumeno {

QuickReplyBloc::QuickReplyBloc(OperatorRepository &operators, WidgetRepository &widgets, QObject *parent)
    : Bloc(QuickReplyInitial{}, parent), m_operators(operators), m_widgets(widgets)
{
}

QCoro::Task<> QuickReplyBloc::handle(QuickReplyEvent event)
{
    // Arguments and tasks are named, never temporaries of the awaited
    // expression: those the compiler can destroy twice.
    if (auto *e = std::get_if<QuickReplyGetData>(&event)) {
        MWidget widget = std::move(e->widget);
        QCoro::Task<> task = load(std::move(widget));
        co_await std::move(task);
    } else if (std::holds_alternative<QuickReplyAdd>(event)) {
        showForm(nullptr);
    } else if (auto *e = std::get_if<QuickReplyEdit>(&event)) {
        showForm(e->reply);
    } else if (auto *e = std::get_if<QuickReplyNew>(&event)) {
        const QuickReply reply = e->reply;
        // The reply is captured by value and the repository by reference, so the call does not
        // depend on the event or on the bloc when it runs.
        std::function<Call(QString, QString)> call = [&widgets = m_widgets, reply](QString browser, QString au) -> Call {
            if (reply.id.isEmpty())
                return widgets.addQuickReply(std::move(browser), std::move(au), reply);
            return widgets.updateQuickReply(std::move(browser), std::move(au), reply);
        };
        QCoro::Task<bool> task = change(std::move(call));
        co_await std::move(task);
    } else if (auto *e = std::get_if<QuickReplyDelete>(&event)) {
        // A delete without a reply is dropped before anything is sent.
        if (!e->reply)
            co_return;
        const QString id = e->reply->id;
        std::function<Call(QString, QString)> call = [&widgets = m_widgets, id](QString browser, QString au) -> Call {
            return widgets.deleteQuickReply(std::move(browser), std::move(au), id);
        };
        QCoro::Task<bool> task = change(std::move(call));
        co_await std::move(task);
    } else if (std::holds_alternative<QuickReplyAddCancel>(event)) {
        // A form whose change is out stays until the answer, which decides whether it closes.
        if (m_changing)
            co_return;
        m_form.next();
        showReplies();
    }
}

QCoro::Task<> QuickReplyBloc::load(MWidget widget)
{
    auto alive = this->alive();
    // Kept before the read, because change() needs the widget's au and does nothing without a
    // widget.
    m_widget = std::move(widget);
    std::optional<QList<QuickReplyPtr>> list;
    // The preset stands when the call returns no list without throwing; an exception turns it into
    // Unreachable.
    QuickReplyFailure failure = QuickReplyFailure::Refused;
    try {
        QCoro::Task<std::optional<QList<QuickReplyPtr>>> task =
            m_widgets.getQuickReplies(m_operators.broswerId(), m_widget->au);
        list = co_await std::move(task);
    } catch (const std::exception &) {
        failure = QuickReplyFailure::Unreachable;
    }
    if (!alive)
        co_return;
    if (!list) {
        publish(QuickReplyLoadFailed{failure});
        co_return;
    }
    m_replies = *list;
    showReplies();
}

QCoro::Task<bool> QuickReplyBloc::change(std::function<Call(QString browser, QString au)> call)
{
    auto alive = this->alive();
    if (!m_widget || m_changing)
        co_return false;
    // Set before the first suspension, so a second event arriving during the wait is turned away
    // above.
    m_changing = true;
    const quint64 asked = m_form.current();
    if (const auto *form = std::get_if<QuickReplyAddState>(&state())) {
        // The form is published again as saving and without its old failure, which makes the
        // screen lock it. In other states nothing is announced here.
        QuickReplyAddState sending = *form;
        sending.failure = QuickReplyFailure::None;
        sending.saving = true;
        publish(std::move(sending));
    }
    // The change is the session's: leaving the screen drops nothing.
    auto list = std::make_shared<std::optional<QList<QuickReplyPtr>>>();
    DocumentUpload write;
    write.what = pickText("پاسخ های سریع", "the quick replies");
    // send can report only true or false, so the list travels back through the shared pointer,
    // which also keeps it alive if this coroutine ends first. Captures of a coroutine lambda live
    // in the lambda object, so that object has to outlast the call.
    write.send = [call, browser = m_operators.broswerId(), au = m_widget->au, list]() -> QCoro::Task<bool> {
        QCoro::Task<std::optional<QList<QuickReplyPtr>>> task = call(browser, au);
        *list = co_await std::move(task);
        co_return list->has_value();
    };
    QCoro::Task<UploadEnd> task = handWrite(m_widget->au, std::move(write), alive);
    const UploadEnd end = co_await std::move(task);
    if (!alive)
        co_return false;
    // Cleared before any state is published, since showReplies() copies it into the saving field.
    m_changing = false;
    if (end != UploadEnd::Saved) {
        reportFailure(end == UploadEnd::Failed ? QuickReplyFailure::Unreachable : QuickReplyFailure::Refused);
        co_return false;
    }
    // The server's list, never a local edit of the old one; a form opened
    // since stays as it is typed.
    m_replies = **list;
    if (m_form.isCurrent(asked)) {
        m_form.next();
        showReplies();
    } else {
        reportFailure(QuickReplyFailure::None);
    }
    co_return true;
}

void QuickReplyBloc::showForm(QuickReplyPtr reply)
{
    // Another form only once the change that is out has been answered.
    if (m_changing)
        return;
    m_form.next();
    publish(QuickReplyAddState{std::move(reply)});
}

void QuickReplyBloc::showReplies()
{
    // m_changing goes along as saving, so a list loaded while a change is out appears with its add
    // buttons disabled.
    if (m_replies.isEmpty())
        publish(QuickReplyEmptyState{QuickReplyFailure::None, m_changing});
    else
        publish(QuickReplyShowList{m_replies, QuickReplyFailure::None, m_changing});
}

// The screen stays as it is, with the operator's texts, and says why.
void QuickReplyBloc::reportFailure(QuickReplyFailure failure)
{
    QuickReplyState s = state();
    // Works on a copy and sets each field only in the states that have it. A refused save turns a
    // form with saving true into the same form with saving false and failure Refused.
    std::visit(
        [failure](auto &shown) {
            if constexpr (requires { shown.failure; })
                shown.failure = failure;
            if constexpr (requires { shown.saving; })
                shown.saving = false;  // told once the change is answered
        },
        s);
    publish(std::move(s));
}

}  // namespace lumeno
