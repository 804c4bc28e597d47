/*
 * Runs the visitor panel's events against the repositories and publishes the outcome as one load
 * state. The fields hold what was fetched so far, and publishLoad copies them all into each state,
 * so a new result never has to carry the older ones. Details and tags are written into the shared
 * visitor record itself, which the panel reads too. A page event has to come first, since the
 * others are dropped until there is a visitor. Code after a co_await must check the alive token
 * before it touches a member.
 */
#include "ui/chat_info_screen/bloc/chat_info_screen_bloc.h"

#include "data/json.h"
#include "data/repository/operator_repository.h"
#include "data/repository/visitor_repository.h"
#include "data/repository/widget_repository.h"
#include "ui/utils/core/outbox_writes.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/core/shown_text.h"

#include <QDebug>

namespace lumeno {

std::optional<QStringList> decodeTags(const QString &tags)
{
    try {
        const json::Json list = json::parse(tags);
        if (!list.is_array())
            return std::nullopt;
        QStringList out;
        for (const json::Json &tag : list) {
            // One entry that is no text refuses the whole list, so that encoding it again cannot
            // lose that entry: ["a", 1] gives nullopt, not ["a"].
            if (!tag.is_string())
                return std::nullopt;
            out << QString::fromStdString(tag.get<std::string>());
        }
        return out;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QString encodeTags(const QStringList &tags)
{
    json::Json list = json::Json::array();
    for (const QString &tag : tags)
        list.push_back(tag.toStdString());
    return json::dumpText(list);
}

ChatInfoScreenBloc::ChatInfoScreenBloc(OperatorRepository &operatorRepository, WidgetRepository &widgetRepository,
                                       VisitorRepository &visitorRepository, QObject *parent)
    : Bloc(ChatInfoScreenInitial{}, parent),
      m_operatorRepository(operatorRepository),
      m_widgetRepository(widgetRepository),
      m_visitorRepository(visitorRepository)
{
    qDebug().noquote() << "mylog : ChatInfoScreenBloc created";
}

void ChatInfoScreenBloc::onClose()
{
    qDebug().noquote() << "mylog : ChatInfoScreenBloc closed";
}

void ChatInfoScreenBloc::publishLoad(ChatInfoScreenFailure failure)
{
    publish(ChatInfoScreenLoad{m_visitor, m_ipInfo, m_visits, m_rating, failure});
}

QCoro::Task<> ChatInfoScreenBloc::handle(ChatInfoScreenEvent event)
{
    if (auto *e = std::get_if<ChatInfoScreenPageInitial>(&event)) {
        m_visitor = e->visitor;
        m_confirmedTags = m_visitor ? m_visitor->tags : QString();
        // Changes sent before this page was shown have numbers no higher than this one, so their
        // late answers cannot replace the tags just taken as confirmed.
        m_confirmedRequest = m_tagChanges.current();
        m_visits.reset();
        m_ipInfo.reset();
        publishLoad();
    } else if (!m_visitor) {
        co_return;  // nothing shown yet
    } else if (auto *e = std::get_if<ChatInfoScreenLoadStatics>(&event)) {
        co_await loadStatics(std::move(e->opAu));
    } else if (auto *e = std::get_if<ChatInfoScreenUpdateVisitorData>(&event)) {
        co_await updateVisitorData(std::move(*e));
    } else if (auto *e = std::get_if<ChatInfoScreenNewTag>(&event)) {
        co_await changeTags(std::move(e->tag), true);
    } else if (auto *e = std::get_if<ChatInfoScreenDeleteTag>(&event)) {
        co_await changeTags(std::move(e->tag), false);
    }
}

QCoro::Task<> ChatInfoScreenBloc::loadStatics(QString opAu)
{
    auto alive = this->alive();
    // A copy of the pointer, because another page event may replace m_visitor while a request is
    // awaited.
    const VisitorPtr visitor = m_visitor;
    const QString browser = m_operatorRepository.broswerId();
    auto visits = co_await m_widgetRepository.getVisitorStatics(browser, visitor->au);
    if (!alive)
        co_return;
    m_visits = std::move(visits);
    auto ipInfo = co_await m_widgetRepository.getInformationOfIp(visitor->ip);
    if (!alive)
        co_return;
    m_ipInfo = std::move(ipInfo);
    QString rating = co_await m_visitorRepository.getVisitorRate(browser, visitor->widgetAu, opAu, visitor->au);
    if (!alive)
        co_return;
    // The location and rating are kept even when the visits were refused; they then go out with a
    // later state.
    m_rating = std::move(rating);
    // A refused visits list publishes nothing: the button stays.
    if (m_visits)
        publishLoad();
}

namespace {

// How the refused-save alert names a visitor's details or tags once the
// panel is gone.
QString visitorsWhat(const Visitor &visitor, bool tags)
{
    const QString who = shownLine(visitor.name.value_or(visitor.ip));
    return tags ? pickText("تگ های %1", "the tags of %1").arg(who)
                : pickText("اطلاعات %1", "the details of %1").arg(who);
}

}  // namespace

QCoro::Task<> ChatInfoScreenBloc::updateVisitorData(ChatInfoScreenUpdateVisitorData data)
{
    auto alive = this->alive();
    const VisitorPtr visitor = m_visitor;
    // The save is the session's: the panel may go before the answer comes.
    DocumentUpload write;
    write.what = visitorsWhat(*visitor, false);
    // The closure may run on after this controller has gone, so it holds the visitor and the typed
    // data by value and the repository by reference, but never this. As a coroutine it reads its
    // captures from the closure, which therefore moves into handWrite together with the write.
    write.send = [&visitors = m_visitorRepository, visitor, data]() -> QCoro::Task<bool> {
        // The operation sets the description too: send back the one the record holds.
        const VisitorPtr answer = co_await visitors.setVisitorData(data.name, visitor->au, visitor->widgetAu,
                                                                   data.phone, data.mail, visitor->descr);
        // On a refusal the record stays untouched, so the panel still sees the typed details as
        // unsaved.
        if (!answer)
            co_return false;
        // The held record takes the server's details, so that the panel and
        // later tag changes keep working on the one record the box holds.
        visitor->name = answer->name;
        visitor->phone = answer->phone;
        visitor->mail = answer->mail;
        visitor->descr = answer->descr;
        co_return true;
    };
    QCoro::Task<UploadEnd> task = handWrite(visitor->widgetAu, std::move(write), alive);
    const UploadEnd end = co_await std::move(task);
    if (!alive)
        co_return;
    publishLoad(end == UploadEnd::Saved ? ChatInfoScreenFailure::None : ChatInfoScreenFailure::Data);
}

// Changes the record at once, then settles it by the server's answer. Say ["a"] is confirmed, "b"
// is added as request 1 and "c" as request 2. When 1 is accepted, ["a","b"] becomes the confirmed
// list, but the record keeps all three because 2 is still out. If 2 is then refused, the record
// goes back to ["a","b"] and a tags failure is published.
QCoro::Task<> ChatInfoScreenBloc::changeTags(QString tag, bool add)
{
    auto alive = this->alive();
    const VisitorPtr visitor = m_visitor;
    std::optional<QStringList> tags = decodeTags(visitor->tags);
    if (!tags) {
        qWarning().noquote() << "mylog : the visitor's tags are not a list of texts; nothing was changed";
        publishLoad(ChatInfoScreenFailure::Tags);
        co_return;
    }
    // Adding does not look for duplicates, and removing takes the first match only: deleting "a"
    // from ["a","b","a"] leaves ["b","a"].
    if (add)
        tags->append(tag);
    else
        tags->removeOne(tag);
    visitor->tags = encodeTags(*tags);

    // Kept for the case that the panel moves on or goes: m_confirmedTags then belongs to another
    // visitor or no longer exists.
    const QString before = m_confirmedTags;
    const quint64 request = m_tagChanges.next();

    // Shared between the closure, which is moved away with the write, and this coroutine, which
    // needs the server's list afterwards and not just whether the write succeeded.
    auto answer = std::make_shared<std::optional<QStringList>>();
    DocumentUpload write;
    write.what = visitorsWhat(*visitor, true);
    write.send = [&visitors = m_visitorRepository, visitor, answer]() -> QCoro::Task<bool> {
        *answer = co_await visitors.setTags(visitor);
        co_return answer->has_value();
    };
    QCoro::Task<UploadEnd> task = handWrite(visitor->widgetAu, std::move(write), alive);
    co_await std::move(task);
    // The controller may have gone, or moved on to another visitor, meanwhile.
    const bool current = alive && m_visitor == visitor;
    // Only the answer to the latest change decides what is shown; an earlier
    // one still tells what the server took.
    const bool latest = current && m_tagChanges.isCurrent(request);
    if (*answer) {
        const QString confirmed = encodeTags(**answer);
        // Answers may arrive out of order. If request 6 was answered before 5, the answer to 5
        // must not put its older list back as the confirmed one.
        if (current && request > m_confirmedRequest) {
            m_confirmedTags = confirmed;
            m_confirmedRequest = request;
        }
        // While a later change is out, the record already holds that change too, and taking this
        // answer would undo it on screen.
        if ((latest || !current) && visitor->tags != confirmed) {
            visitor->tags = confirmed;
            try {
                visitor->save();
            } catch (const std::exception &e) {
                qWarning().noquote() << "mylog : the visitor's tags were not stored:" << e.what();
            }
        }
    } else if (latest || !current) {
        // Neither the server nor the box took the change.
        visitor->tags = current ? m_confirmedTags : before;
    }
    // A later change carries this one too: its answer tells whether it failed.
    if (!current || (!*answer && !latest))
        co_return;
    publishLoad(*answer ? ChatInfoScreenFailure::None : ChatInfoScreenFailure::Tags);
}

}  // namespace lumeno
