#include "ui/widget_mail/mail_screen_bloc.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/core/widget_saves.h"

namespace lumeno {

void copyMailSettings(WiConfig &to, const WiConfig &from)
{
    to.mail = from.mail;
    to.mailTitle = from.mailTitle;
    to.mailContent = from.mailContent;
}

MailScreenBloc::MailScreenBloc(OperatorRepository &operators, WidgetRepository &widgets, MWidget widget,
                               QObject *parent)
    : Bloc(MailScreenInitial{}, parent), m_operators(operators), m_widgets(widgets), m_widget(newestWidget(widget))
{
}

QCoro::Task<> MailScreenBloc::handle(MailScreenEvent event)
{
    if (std::holds_alternative<MailScreenLoadRequest>(event))
        publishLoaded(std::nullopt);
    else if (auto *set = std::get_if<MailScreenSet>(&event)) {
        // Named, not temporaries of the awaited expression: those the
        // compiler can destroy twice.
        MailScreenSet values = std::move(*set);
        QCoro::Task<> task = save(std::move(values));
        co_await std::move(task);
    }
}

QCoro::Task<> MailScreenBloc::save(MailScreenSet set)
{
    auto alive = this->alive();
    WiConfig before;
    copyMailSettings(before, m_widget.config);
    // The line builds on the widget without this change.
    const MWidget stored = m_widget;
    m_widget.config.mail = set.flag;
    m_widget.config.mailTitle = set.title;
    m_widget.config.mailContent = set.content;
    // Kept in this call: the controller may be gone when the answer comes.
    const std::function<void(const MWidget &)> onSaved = m_onSaved;
    WiConfig mail;
    copyMailSettings(mail, m_widget.config);
    // On the widget's one line, onto the newest widget; this save names the
    // widget itself as "au".
    QCoro::Task<WidgetChange> task = handWidgetChange(
        m_widgets, m_operators.broswerId(), stored, [mail](MWidget &w) { copyMailSettings(w.config, mail); },
        pickText("تنظیمات ایمیل", "the mail settings"), alive);
    const WidgetChange done = co_await std::move(task);
    if (done.end == UploadEnd::Saved && onSaved)
        onSaved(done.sent);
    if (!alive)
        co_return;
    if (done.end == UploadEnd::Replaced) {
        // A newer save carries the change and answers for it.
        publishLoaded(std::nullopt);
        co_return;
    }
    // What did not reach the server does not stay in the record either, so no
    // later save sends it unseen.
    if (done.end != UploadEnd::Saved)
        copyMailSettings(m_widget.config, before);
    publishLoaded(done.end);
}

void MailScreenBloc::publishLoaded(std::optional<UploadEnd> outcome)
{
    const WiConfig &c = m_widget.config;
    publish(MailScreenLoaded{c.mail, c.mailTitle, c.mailContent, outcome});
}

}  // namespace lumeno
