// Catch-up: the session's conversations again after a reconnection or a
// broadcast reload, without undoing what records brought meanwhile.
#include "ui/home/home_bloc.h"

#include "data/repository/widget_repository.h"
#include "ui/chat/chat_screen_bloc.h"
#include "ui/utils/core/ownership.h"

#include <QDebug>

#include <utility>

namespace lumeno {

QCoro::Task<> HomeBloc::catchUp()
{
    // The open chat catches up through its own event, so a failure to reload the heads does not
    // hold it back.
    if (ChatScreenBloc *chat = ChatScreenBloc::live())
        chat->add(ChatScreenCatchUp{});
    try {
        co_await reloadHeads();
    } catch (const std::exception &e) {
        qDebug().noquote() << "mylog : the reload after the socket came back failed:" << e.what();
    }
}

QCoro::Task<> HomeBloc::reloadHeads()
{
    auto alive = this->alive();
    // A call during a run only leaves a request and returns without waiting for the result. Three
    // requests made during one run lead to a single extra pass.
    if (m_reloadingHeads) {
        m_reloadHeadsAgain = true;
        co_return;
    }
    m_reloadingHeads = true;
    std::exception_ptr failure;
    do {
        // Cleared before the pass, so that a request arriving while it waits is still seen by the
        // loop condition.
        m_reloadHeadsAgain = false;
        try {
            co_await reloadHeadsOnce();
        } catch (...) {
            // Held until the loop ends: leaving here would keep m_reloadingHeads true, and later
            // calls would return without reloading.
            failure = std::current_exception();
        }
        if (!alive)
            co_return;
    } while (m_reloadHeadsAgain);
    m_reloadingHeads = false;
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> HomeBloc::reloadHeadsOnce()
{
    auto alive = this->alive();
    if (!selectedVisitor) {
        HomeLoad again{filter};
        co_await load(std::move(again));
        co_return;
    }
    // Copied before the wait, during which selectedVisitor may change or become null.
    const HomeVisitorSelected reopen{selectedVisitor->au, selectedVisitor->widgetAu};
    std::exception_ptr failure;
    try {
        co_await refreshVisitors();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive)
        co_return;
    // Reported by signal and not rethrown, so reloadHeads sees this pass as finished.
    if (failure) {
        // The open conversation and the list stay as they are.
        Q_EMIT reloadFailed(classifyLoadFailure(failure), filter);
        co_return;
    }
    Q_EMIT reloaded();
    // Unless the operator opened another one meanwhile.
    if (selectedVisitor && selectedVisitor->au == reopen.au)
        add(reopen);
}

QCoro::Task<std::optional<QList<VisitorPtr>>> HomeBloc::refreshVisitors()
{
    auto alive = this->alive();
    // A count and not a flag, because refreshes can overlap. With two in flight, the first to end
    // leaves 1 and keeps the notes; the second reaches 0 and applies them.
    ++m_visitorsInFlight;
    std::optional<QList<VisitorPtr>> visitors;
    std::exception_ptr failure;
    try {
        visitors = co_await m_widgets.updateVisitors(browserId, getWidgetAuList(di));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive)
        co_return visitors;
    if (--m_visitorsInFlight == 0) {
        const QHash<QString, HeadNote> notes = std::exchange(m_headNotes, {});
        // The server's list was read before these records came.
        for (auto it = notes.cbegin(); it != notes.cend(); ++it) {
            // The newer head wins: a stored time of 130 stands against a note of 120, and an equal
            // time also keeps the stored head. A head without a time takes the note.
            const VisitorPtr head = m_widgets.getVisitor(it.key());
            if (!head || (head->lastMessageTs && it->lastMessageTs && *head->lastMessageTs >= *it->lastMessageTs))
                continue;
            head->lastMessageTs = it->lastMessageTs;
            if (it->lastMessage)
                head->lastMessage = it->lastMessage;
            head->lastAction = it->lastAction;
            // Caught per head, so one failed save does not stop the remaining notes.
            try {
                head->save();
            } catch (const std::exception &e) {
                qDebug().noquote() << "mylog : a conversation head was not brought up to date:" << e.what();
            }
        }
    }
    // Rethrown only after the count is lowered; otherwise it would never return to 0 and the notes
    // would pile up unapplied.
    if (failure)
        std::rethrow_exception(failure);
    co_return visitors;
}

// Keeps the latest note per visitor, since insert replaces an earlier one. A head without a time
// is skipped, as it could not be compared with the server's.
void HomeBloc::noteHeadFromRecord(const Visitor &head)
{
    if (m_visitorsInFlight > 0 && head.lastMessageTs)
        m_headNotes.insert(head.au, HeadNote{head.lastMessageTs, head.lastMessage, head.lastAction});
}

}  // namespace lumeno
