/*
 * Loads a widget's memberships and the widget itself, and removes an operator's access through a
 * write handed to the session. Both paths end in a published state: a list with an optional
 * failure, or a close state. A removal that got an answer runs load() again and passes its outcome
 * along, so result and fresh list arrive together.
 */
#include "ui/widget_operators/wi_operators_bloc.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "ui/utils/core/outbox_writes.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/core/shown_text.h"

namespace lumeno {

WiOperatorsBloc::WiOperatorsBloc(OperatorRepository &operators, WidgetRepository &widgets, QObject *parent)
    : Bloc(WiOperatorsInitial{}, parent), m_operators(operators), m_widgets(widgets)
{
}

QCoro::Task<> WiOperatorsBloc::handle(WiOperatorsEvent event)
{
    if (auto *e = std::get_if<WiOperatorsLoadPage>(&event))
        co_await load(e->au, WiOperatorsFailure::None);
    else if (auto *e = std::get_if<WiOperatorsDeleteVi>(&event))
        co_await remove(std::move(e->op));
}

QCoro::Task<> WiOperatorsBloc::load(QString au, WiOperatorsFailure failure)
{
    // Taken before the first suspension; after each await it tells whether members may still be
    // touched.
    auto alive = this->alive();
    m_browserId = m_operators.broswerId();
    const QString browser = m_browserId;
    QList<Di> dis;
    std::optional<MWidget> widget;
    try {
        QCoro::Task<QList<Di>> members = m_widgets.getDi(browser, au);
        dis = co_await std::move(members);
        if (!alive)
            co_return;
        QCoro::Task<std::optional<MWidget>> read = m_widgets.getWidget(browser, au);
        widget = co_await std::move(read);
    } catch (const std::exception &) {
        if (alive)
            lostConnection();
        co_return;
    }
    if (!alive)
        co_return;
    m_dis = dis;
    if (!widget) {
        // No widget came back although the call succeeded, so the connection flag stays false and
        // a passed-in failure is dropped.
        publish(WiOperatorsClose{});
        co_return;
    }
    m_widget = widget;
    publish(WiOperatorsShowList{m_dis, *m_widget, failure});
}

QCoro::Task<> WiOperatorsBloc::remove(Operator op)
{
    auto alive = this->alive();
    // Without a loaded widget there is nothing to remove the operator from.
    if (!m_widget)
        co_return;
    const QString au = m_widget->au;
    // The removal is the session's: leaving the screen drops nothing.
    DocumentUpload write;
    const QString who = shownLine(op.name.value_or(op.mail));
    write.what = pickText("حذف %1", "the removal of %1").arg(who);
    // Captures the repository and copied ids, not the bloc, so the write can still run once the
    // bloc is gone.
    write.send = [&operators = m_operators, opAu = op.au, au] { return operators.deleteDi(opAu, au); };
    QCoro::Task<UploadEnd> task = handWrite(au, std::move(write), alive);
    const UploadEnd end = co_await std::move(task);
    if (!alive)
        co_return;
    if (end == UploadEnd::Failed) {
        lostConnection();
        co_return;
    }
    const bool removed = end == UploadEnd::Saved;
    // Whatever the answer, the list shows the server's state again.
    co_await load(au, removed ? WiOperatorsFailure::None : WiOperatorsFailure::RemovalRefused);
}

void WiOperatorsBloc::lostConnection()
{
    // The state is checked as well as m_widget: after a failed read m_widget may still hold an
    // earlier widget, and that must not bring its list back.
    if (std::holds_alternative<WiOperatorsShowList>(state()) && m_widget)
        publish(WiOperatorsShowList{m_dis, *m_widget, WiOperatorsFailure::Connection});
    else
        publish(WiOperatorsClose{true});
}

}  // namespace lumeno
