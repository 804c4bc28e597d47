/*
 * Turns the form's two events into calls on the operator repository and publishes each outcome as
 * a state. The mail check comes first: it stores the widget, asks whether the mail is known, and
 * then either adds the account or moves on to the password form. The password step reuses the
 * stored widget, so it does nothing before a check. Both end in createOp(), whose three possible
 * answers become success, refusal or connection failure.
 */
#include "ui/widget_add_operator/add_operator_bloc.h"

#include "data/repository/operator_repository.h"
#include "ui/utils/core/outbox_writes.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/core/shown_text.h"

namespace lumeno {

AddOperatorBloc::AddOperatorBloc(OperatorRepository &operators, QObject *parent)
    : Bloc(AddOperatorInitial{}, parent), m_operators(operators)
{
}

QCoro::Task<> AddOperatorBloc::handle(AddOperatorEvent event)
{
    if (auto *e = std::get_if<AddOperatorCheckMail>(&event))
        co_await checkMail(std::move(*e));
    else if (auto *e = std::get_if<AddOperatorCreateNew>(&event))
        co_await createNew(std::move(*e));
}

QCoro::Task<> AddOperatorBloc::checkMail(AddOperatorCheckMail event)
{
    // Taken before the first co_await, because the bloc may not be alive when the coroutine
    // resumes. It is tested after each wait, before anything is published.
    auto alive = this->alive();
    m_widget = event.widget;
    const QString au = event.widget.au;
    publish(AddOperatorInitial{true});
    std::optional<bool> known;
    try {
        QCoro::Task<std::optional<bool>> check = m_operators.checkDi(au, event.mail);
        known = co_await std::move(check);
    } catch (const std::exception &) {
        if (alive)
            publish(AddOperatorInitial{false, AddOperatorFailure::Connection});
        co_return;
    }
    if (!alive)
        co_return;
    // An empty answer is a refused check, false is a mail without an account, and true is a known
    // account.
    if (!known) {
        publish(AddOperatorInitial{false, AddOperatorFailure::CheckRefused});
        co_return;
    }
    if (!*known) {
        publish(AddOperatorCreate{});
        co_return;
    }
    // A known account is added without a password.
    const std::optional<bool> added = co_await createOp(au, event.mail, QString());
    if (!alive)
        co_return;
    if (added && *added)
        publish(AddOperatorOk{});
    else
        publish(AddOperatorInitial{false, added ? AddOperatorFailure::AddRefused : AddOperatorFailure::Connection});
}

QCoro::Task<> AddOperatorBloc::createNew(AddOperatorCreateNew event)
{
    auto alive = this->alive();
    if (!m_widget)
        co_return;
    publish(AddOperatorCreate{true});
    const std::optional<bool> created = co_await createOp(m_widget->au, event.mail, event.pass);
    if (!alive)
        co_return;
    if (created && *created)
        publish(AddOperatorOk{});
    else
        publish(AddOperatorCreate{false, created ? AddOperatorFailure::CreateRefused : AddOperatorFailure::Connection});
}

QCoro::Task<std::optional<bool>> AddOperatorBloc::createOp(QString au, QString mail, QString pass)
{
    // The new member is the session's: leaving the screen drops nothing.
    DocumentUpload write;
    const QString who = shownLine(mail);
    write.what = pickText("اپراتور جدید %1", "the new operator %1").arg(who);
    // The closure holds the repository and copies of the strings but not the bloc, so the write
    // can outlive it.
    write.send = [&operators = m_operators, au, mail, pass] { return operators.createOp(au, mail, pass); };
    QCoro::Task<UploadEnd> task = handWrite(au, std::move(write), alive());
    const UploadEnd end = co_await std::move(task);
    if (end == UploadEnd::Failed)
        co_return std::nullopt;
    // Saved gives true; an end that is neither Saved nor Failed gives false, which the callers
    // report as a refusal.
    co_return end == UploadEnd::Saved;
}

}  // namespace lumeno
