// The session load: the operator, his widgets and partners, the help centre,
// the conversations and the quick replies, published as one state; the
// first load that completes starts the socket and the presence tick.
#include "ui/home/home_bloc.h"

#include "data/box/box_error.h"
#include "data/clock.h"
#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "ui/utils/core/listerners_manager.h"
#include "ui/utils/core/ownership.h"
#include "ui/utils/core/unread.h"

#include <QDebug>

#include <stdexcept>

namespace lumeno {

namespace {

// The server answered a request the session cannot do without with a refusal.
struct LoadRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace

HomeLoadFailure classifyLoadFailure(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const LoadRefused &) {
        return HomeLoadFailure::Refused;
    } catch (const BoxLockedError &) {
        return HomeLoadFailure::BoxLocked;
    } catch (const BoxError &) {
        return HomeLoadFailure::Storage;
    } catch (...) {
        return HomeLoadFailure::Connection;
    }
}

namespace {

QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

// Not awaited by the load; a failure only reaches the log.
QCoro::Task<> keepQuickReplies(WidgetRepository &widgets, QString browser, QString widgetAu)
{
    try {
        co_await widgets.getQuickReplies(std::move(browser), std::move(widgetAu));
    } catch (const std::exception &e) {
        qDebug().noquote() << "mylog : quick replies not fetched:" << e.what();
    }
}

}  // namespace

QCoro::Task<> HomeBloc::load(HomeLoad event)
{
    auto alive = this->alive();
    const QString retryFilter = event.filter;
    std::exception_ptr failure;
    try {
        co_await loadSession(std::move(event));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive)
        co_return;
    if (!failure) {
        Q_EMIT reloaded();
        co_return;
    }
    // A load that cannot finish says so instead of leaving the busy indicator
    // up; once the console is on screen it stays there, with its list and chat.
    qWarning().noquote() << "mylog : the session could not be loaded:" << describe(failure);
    if (m_consoleShown) {
        // The load may have shown the session without the open conversation
        // first; it comes back as it was.
        const auto *shown = std::get_if<HomeShowApp>(&state());
        if (shown && !moveVisitor && shown->visitor != selectedVisitor)
            publishSession(selectedVisitor);
        Q_EMIT reloadFailed(classifyLoadFailure(failure), retryFilter);
    } else
        publish(HomeLoadFailed{classifyLoadFailure(failure), retryFilter});
}

QCoro::Task<> HomeBloc::loadSession(HomeLoad event)
{
    auto alive = this->alive();
    filter = event.filter;
    const std::optional<QString> au = m_operators.au();
    browserId = m_operators.broswerId();
    m_operators.serverTime(QStringLiteral("appStarted"), nowMillisText());
    if (!au || au->isEmpty()) {
        // A login without its operator cannot load anything: sign in again.
        co_await signOut(std::chrono::milliseconds(0));
        co_return;
    }

    std::optional<Operator> fetched = co_await m_operators.getOp(*au);
    if (!alive)
        co_return;
    if (!fetched) {
        // The stored login is no longer valid: back to the sign-in screen.
        co_await signOut(std::chrono::milliseconds(1000));
        co_return;
    }
    op = std::move(*fetched);
    m_operators.setFirstStep(op.firstStep);
    if (op.firstStep == QLatin1String("1")) {
        publish(HomeFirstStep{op.au});
        co_return;
    }

    std::optional<QList<Di>> memberships = co_await m_operators.getDi(op.au);
    if (!alive)
        co_return;
    // A refusal says nothing about his widgets: it fails the load, which
    // keeps a console already shown, rather than offering a first widget.
    if (!memberships)
        throw LoadRefused("the server refused the operator's widgets");
    if (memberships->isEmpty()) {
        publish(HomeNoWidgetError{});
        co_return;
    }
    di = std::move(*memberships);

    // Gathered apart and set at the end, so that two loads that interleave
    // cannot fill the lists twice.
    QList<Di> foundPartners;
    QList<HelpQustion> foundQuestions;
    QList<PartnerWidget> foundWidgets;
    for (const QString &widgetAu : getWidgetAuList(di)) {
        const QList<Di> members = co_await m_widgets.getDi(browserId, widgetAu);
        if (!alive)
            co_return;
        if (!members.isEmpty()) {
            const auto creator = std::find_if(members.cbegin(), members.cend(),
                                              [](const Di &m) { return m.grade == QLatin1String("creator"); });
            // A widget without a creator has no credit to show; its members still count.
            if (creator != members.cend()) {
                if (creator->opAu == op.au)
                    isCreator = true;
                const QString creatorAu = creator->opAu;
                std::optional<Invoice> remaning = co_await m_operators.getRemaning(creatorAu);
                if (!alive)
                    co_return;
                foundWidgets.append(PartnerWidget{widgetAu, creatorAu, std::move(remaning)});
            }
            for (const Di &member : members) {
                if (member.opAu != op.au)
                    foundPartners.append(member);
            }
        }
        const std::optional<QList<HelpCat>> categories = co_await m_widgets.getHelpCenter(widgetAu);
        if (!alive)
            co_return;
        if (categories) {
            for (const HelpCat &category : *categories) {
                for (HelpQustion question : category.questions) {
                    question.widgetAu = widgetAu;
                    foundQuestions.append(std::move(question));
                }
            }
        }
    }

    helpQuestions = std::move(foundQuestions);
    partnerWidgets = std::move(foundWidgets);

    if (widgets.isEmpty()) {
        const QList<Di> memberships = di;
        for (const Di &membership : memberships) {
            std::optional<MWidget> widget = co_await m_widgets.getWidget(browserId, membership.au);
            if (!alive)
                co_return;
            if (widget && std::none_of(widgets.cbegin(), widgets.cend(),
                                       [&](const MWidget &w) { return w.au == widget->au; }))
                widgets.append(std::move(*widget));
        }
    }

    QList<Di> unique;
    for (const Di &p : std::as_const(foundPartners)) {
        if (std::none_of(unique.cbegin(), unique.cend(), [&](const Di &u) { return u.opAu == p.opAu; }))
            unique.append(p);
    }
    partners = std::move(unique);

    initViListBox([this] { return m_widgets.getVisitorsBox(); });
    publishSession(nullptr);

    const std::optional<QList<VisitorPtr>> visitors = co_await refreshVisitors();
    if (!alive)
        co_return;
    if (visitors) {
        for (const VisitorPtr &v : *visitors)
            v->unread = checkLastVisit(m_visitors, *v, op.au);
    }
    publishSession(selectedVisitor);

    for (const Di &membership : std::as_const(di))
        keepQuickReplies(m_widgets, browserId, membership.au);

    // Tested and set without a wait between: two loads may interleave.
    if (!m_sessionStarted) {
        m_sessionStarted = true;
        connect();
        loop();
    }
}

}  // namespace lumeno
