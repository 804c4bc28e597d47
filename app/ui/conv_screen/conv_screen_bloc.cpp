/*
 * Turns screen events, home stream items and changes in the visitor registry into states for the
 * conversation list. One controller at a time is the live one, held in liveSlot; loadAll takes
 * that place, fetches the widgets, listens to the stream and registers a job with the registry, so
 * it has to come before the other events. Later changes mostly end in publishValue, which builds a
 * complete state from the members. Work that waits on a repository checks afterwards whether the
 * controller still exists.
 */
#include "ui/conv_screen/conv_screen_bloc.h"

#include "data/box/box.h"
#include "data/repository/operator_repository.h"
#include "data/repository/visitor_repository.h"
#include "data/repository/widget_repository.h"
#include "ui/utils/core/outbox_writes.h"
#include "ui/utils/core/unread.h"
#include "ui/utils/core/listerners_manager.h"
#include "ui/utils/core/ownership.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QTimer>

#include <algorithm>

namespace lumeno {

namespace {

// The same tag for every controller, not one each, which is why onClose checks who is live before
// it removes the job.
const QString kJobTag = QStringLiteral("convScreen");

// Holds the controller that currently owns the stream listener and the registry job. Being a
// QPointer it turns null when that controller is deleted, without keeping it alive.
QPointer<ConvScreenBloc> &liveSlot()
{
    static QPointer<ConvScreenBloc> slot;
    return slot;
}

ConvScreenBloc::Clock &clock()
{
    static ConvScreenBloc::Clock c = [] { return QDateTime::currentMSecsSinceEpoch(); };
    return c;
}

// Gives a pointer into the variant, or null when it holds another type, so handle can test and
// read an event in one step.
template <class T, class V>
const T *as(const V &v)
{
    return std::get_if<T>(&v);
}

}  // namespace

// Only stores what it is given. A new controller leaves the live one alone until its own loadAll
// runs.
ConvScreenBloc::ConvScreenBloc(OperatorRepository &operatorRepository, WidgetRepository &widgetRepository,
                               VisitorRepository &visitorRepository, QPointer<HomeStream> homeStream,
                               QObject *parent)
    : Bloc(ConvScreenInitial{}, parent),
      m_operatorRepository(operatorRepository),
      m_widgetRepository(widgetRepository),
      m_visitorRepository(visitorRepository),
      m_homeStream(std::move(homeStream))
{
}

// Closing has to happen here: once the base destructor runs, this class's members and its onClose
// can no longer be used.
ConvScreenBloc::~ConvScreenBloc()
{
    close();
}

ConvScreenBloc *ConvScreenBloc::live()
{
    return liveSlot().data();
}

// An empty function restores the system clock.
void ConvScreenBloc::setClock(Clock c)
{
    clock() = c ? std::move(c) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); });
}

bool ConvScreenBloc::checkLastVisit(const Visitor &visitor) const
{
    // The namespace is required, because inside the class the plain name finds this one-argument
    // member and hides the free function.
    return lumeno::checkLastVisit(m_visitorRepository, visitor, m_op ? m_op->au : QString());
}

// The event is taken by value, so it lives in the coroutine and the pointers into it stay valid
// while a handler waits. A changed filter code is only stored here; it takes effect the next time
// a list is filtered.
QCoro::Task<> ConvScreenBloc::handle(ConvScreenEvent event)
{
    if (auto *e = as<ConvScreenLoadAll>(event))
        co_await loadAll(*e);
    else if (auto *e = as<ConvScreenNewChange>(event))
        co_await newChange(*e);
    else if (as<ConvScreenNewChangeOnOp>(event))
        co_await newChangeOnOp();
    else if (auto *e = as<ConvScreenEnableCodeChanged>(event))
        m_enableCode = e->code;
    else if (auto *e = as<ConvScreenNewChangeSeen>(event))
        newChangeSeen(*e);
    else if (as<ConvScreenLoadVisits>(event))
        co_await loadVisits();
    else if (as<ConvScreenChangeStatus>(event))
        changeStatus();
    else if (as<ConvScreenLogout>(event))
        co_await logout();
    else if (auto *e = as<ConvScreenCloseList>(event))
        co_await closeList(*e);
}

QCoro::Task<> ConvScreenBloc::loadAll(ConvScreenLoadAll event)
{
    // Only the first load acts; one that failed lets the next one try again.
    if (liveSlot() == this && (m_loading || m_loaded))
        co_return;
    // The previous controller is closed while the slot still points to it. Its onClose gives up
    // the stream listener only when it is the live one, so filling the slot first would leave that
    // listener in place.
    if (liveSlot() != this) {
        if (ConvScreenBloc *previous = liveSlot())
            previous->close();
        liveSlot() = this;
        qDebug().noquote() << "mylog : bloc of ConvScreen created";
    }
    // Set before the first wait, so a second load event that arrives during the fetch is turned
    // away by the check above.
    m_loading = true;
    auto alive = this->alive();
    m_di = event.di;
    m_enableCode = event.filter;
    m_browserId = m_operatorRepository.broswerId();

    // Widgets are collected in a local list and taken over only when all requests have succeeded.
    // After a failure m_widgets is still empty, and the next try starts from the beginning.
    if (m_widgets.isEmpty()) {
        QList<MWidget> fetched;
        try {
            for (const Di &membership : m_di) {
                std::optional<MWidget> widget = co_await m_widgetRepository.getWidget(m_browserId, membership.au);
                if (!alive)
                    co_return;
                if (!widget)
                    continue;
                // Several memberships can lead to the same widget: a, b, a gives two entries, in
                // the order first met.
                const bool known = std::any_of(fetched.cbegin(), fetched.cend(),
                                               [&](const MWidget &w) { return w.au == widget->au; });
                if (!known)
                    fetched.append(std::move(*widget));
            }
        } catch (const std::exception &e) {
            if (!alive)
                co_return;
            qWarning().noquote() << "mylog : the conversation list could not load its widgets:" << e.what();
            // With neither m_loading nor m_loaded set, the next load event passes the check at the
            // top, which is what makes the retry button work.
            m_loading = false;
            publish(ConvScreenLoadFailed{});
            co_return;
        }
        m_widgets = std::move(fetched);
    }
    m_op = event.op;

    if (m_homeStream) {
        if (m_homeStream->hasListener())
            m_subscribed = false;
        QPointer<ConvScreenBloc> self(this);
        // The callback holds a QPointer, so an item that comes after this controller is deleted is
        // ignored.
        m_homeStream->listen([self](const HomeStreamItem &item) {
            if (self)
                self->onStreamItem(item);
        });
        m_subscribed = true;
    }

    const QList<VisitorPtr> visitors = boxVisitors();
    for (const VisitorPtr &v : visitors)
        v->unread = checkLastVisit(*v);
    m_loading = false;
    m_loaded = true;
    publishValue(visitors);

    QPointer<ConvScreenBloc> self(this);
    // Registered only after the first value is out, so the registry cannot start a refresh of a
    // half-loaded list.
    addListenerToViList(kJobTag, [self] {
        if (self && !self->isClosed())
            self->registryJob();
    });
}

// Limits refreshes from the registry. With the last one at 5000, a change at 5400 is too early and
// starts a timer of 5000 + 1001 - 5400 = 601 ms; at 6001 the difference is 1001, which is over
// 1000, and the refresh goes out. More changes in between use the same timer.
void ConvScreenBloc::registryJob()
{
    const qint64 now = clock()();
    if (now - m_lastRefresh > 1000) {
        m_lastRefresh = now;
        add(ConvScreenNewChange{filteredBoxVisitors()});
        return;
    }
    // At most one refresh a second, but the last change of that second is
    // shown when it ends, not at some later change.
    if (m_trailingRefresh)
        return;
    m_trailingRefresh = true;
    QPointer<ConvScreenBloc> self(this);
    // The extra millisecond is needed because the test above is strictly greater than 1000. The
    // clamp keeps the wait between 1 and 1001 ms even if the clock was set back.
    QTimer::singleShot(int(std::clamp<qint64>(m_lastRefresh + 1001 - now, 1, 1001)), this, [self] {
        if (!self || self->isClosed())
            return;
        // Cleared before the call, so registryJob can start another timer if this one fired a
        // little early.
        self->m_trailingRefresh = false;
        self->registryJob();
    });
}

// Shows a changed list and then mutes the registry for a second. Events that arrive during the
// pause, or carry no visitors, publish nothing.
QCoro::Task<> ConvScreenBloc::newChange(ConvScreenNewChange event)
{
    if (viListPaused() || event.visitors.isEmpty())
        co_return;
    setViListPaused(true);
    markUnread(event.visitors, true);
    publishValue(filtered(event.visitors));
    // The pause ends also when this controller is gone meanwhile, or the
    // registry would stay muted for the rest of the session.
    QTimer::singleShot(1000, QCoreApplication::instance(), [] { setViListPaused(false); });
    co_return;
}

// Writes the flags into the visitor objects themselves, not into copies. With closedAreUnread a
// conversation whose activeOp is "[]" or "closed" counts as unread without a look at the last
// visit. If a check throws, the visitors after it keep their old flags and the caller still
// publishes.
void ConvScreenBloc::markUnread(const QList<VisitorPtr> &visitors, bool closedAreUnread)
{
    try {
        for (const VisitorPtr &v : visitors) {
            if (closedAreUnread && (v->activeOp == u"[]" || v->activeOp == u"closed"))
                v->unread = true;
            else
                v->unread = checkLastVisit(*v);
        }
    } catch (const std::exception &e) {
        qDebug().noquote() << "mylog : unread flags stopped early:" << e.what();
    }
}

// Only the au of the first entry tells a marker from presence data. Markers change the selection
// or move mode of the live controller and leave presence as it was; other items replace the whole
// presence list, and an empty item clears it.
void ConvScreenBloc::onStreamItem(const HomeStreamItem &item)
{
    ConvScreenBloc *target = live();
    if (item.isEmpty()) {
        m_presence.clear();
    } else {
        const QString au = entryValue(item.first(), QStringLiteral("au"));
        if (au == QLatin1String(kClosedNow)) {
            if (target)
                target->m_selected.reset();
        } else if (au == QLatin1String(kMoveMode)) {
            if (target) {
                target->m_moveMode = true;
                target->m_selected.reset();
            }
        } else if (au == QLatin1String(kMoveModeCanceled)) {
            if (target) {
                target->m_moveMode = false;
                target->m_selected.reset();
            }
        } else {
            m_presence = item;
        }
    }
    if (target) {
        // The listener may belong to a controller that is no longer live, so the presence is
        // copied to the live one before that one publishes.
        if (target != this)
            target->m_presence = m_presence;
        target->publishValue(target->filteredBoxVisitors());
    }
}

// Passes false to markUnread, so a closed conversation is judged by its last visit like the
// others. The selection stays for later values until a closed or move marker on the stream clears
// it.
void ConvScreenBloc::newChangeSeen(const ConvScreenNewChangeSeen &event)
{
    const QList<VisitorPtr> visitors = filteredBoxVisitors();
    markUnread(visitors, false);
    m_selected = event.visitor;
    publishValue(visitors);
}

QCoro::Task<> ConvScreenBloc::loadVisits()
{
    auto alive = this->alive();
    std::optional<QList<VisitorPtr>> visits = co_await m_visitorRepository.getVisits(getWidgetAuList(m_di));
    // Without an answer nothing is published, so the screen keeps its current value and does not
    // ask again by itself.
    if (!alive || !visits)
        co_return;
    publishValue(boxVisitors(), std::move(visits));
}

// Flips the status kept in the repository. publishValue reads it back from there, so the header
// shows the stored status.
void ConvScreenBloc::changeStatus()
{
    m_operatorRepository.status(!m_operatorRepository.status());
    publishValue(boxVisitors());
}

QCoro::Task<> ConvScreenBloc::newChangeOnOp()
{
    auto alive = this->alive();
    std::optional<Operator> op = co_await m_operatorRepository.getOp(m_op ? m_op->au : QString());
    if (!alive)
        co_return;
    m_op = std::move(op);
    publishValue(boxVisitors());
}

// Passes each visitor as widgetAu first and au second, together with the au of every loaded
// widget. It publishes no state of its own.
QCoro::Task<> ConvScreenBloc::closeList(ConvScreenCloseList event)
{
    QList<std::pair<QString, QString>> visau;
    for (const VisitorPtr &v : event.visitors)
        visau.append({v->widgetAu, v->au});
    QStringList wisau;
    for (const MWidget &w : m_widgets)
        wisau << w.au;
    co_await m_visitorRepository.closeGroupOfConversation(visau, wisau);
}

QCoro::Task<> ConvScreenBloc::logout()
{
    auto alive = this->alive();
    // What this operator changed goes under his login, not the next one's.
    co_await finishOutbox();
    if (!alive)
        co_return;
    co_await m_operatorRepository.saveLogin(QString());
    if (!alive)
        co_return;
    // Published last, after the login has been saved, because the screen reacts to this state by
    // calling the shell.
    publish(ConvScreenLogoutState{});
}

// Builds a full snapshot each time, so the screen never has to merge states. Visits are not kept
// in a member: a call without them publishes an unset value, and the screen asks again when it
// needs them.
void ConvScreenBloc::publishValue(QList<VisitorPtr> visitors, std::optional<QList<VisitorPtr>> visits)
{
    ConvScreenValueUpdate update;
    update.visitors = std::move(visitors);
    update.visits = std::move(visits);
    update.presence = m_presence;
    update.op = m_op;
    update.widgets = m_widgets;
    update.online = m_operatorRepository.status();
    update.selected = m_selected;
    update.moveMode = m_moveMode;
    publish(std::move(update));
}

// Prefers the box of the registry and falls back to the one from the repository. A missing or
// closed box gives an empty list, not an error.
QList<VisitorPtr> ConvScreenBloc::boxVisitors() const
{
    std::shared_ptr<Box> box = viListBox();
    if (!box)
        box = m_widgetRepository.getVisitorsBox();
    QList<VisitorPtr> out;
    if (!box || !box->isOpen())
        return out;
    const auto records = box->records<Visitor>();
    out.reserve(qsizetype(records.size()));
    for (const auto &r : records)
        out.append(r);
    return out;
}

// "All" passes the list through; any other code keeps the visitors whose widgetAu equals it
// exactly, in their old order.
QList<VisitorPtr> ConvScreenBloc::filtered(const QList<VisitorPtr> &visitors) const
{
    if (m_enableCode == u"All")
        return visitors;
    QList<VisitorPtr> out;
    for (const VisitorPtr &v : visitors)
        if (v->widgetAu == m_enableCode)
            out.append(v);
    return out;
}

QList<VisitorPtr> ConvScreenBloc::filteredBoxVisitors() const
{
    return filtered(boxVisitors());
}

void ConvScreenBloc::onClose()
{
    // cancelListener names no owner, so a controller that has been replaced must not call it, or
    // it would cut off the listener of its successor.
    if (m_homeStream && m_subscribed && liveSlot() == this)
        m_homeStream->cancelListener();
    m_subscribed = false;
    // A controller that never took over must not remove the live one's job.
    if (liveSlot() == this || !liveSlot())
        deleteViListListener(kJobTag);
    qDebug().noquote() << "mylog : bloc of ConvScreen disposed";
}

}  // namespace lumeno
