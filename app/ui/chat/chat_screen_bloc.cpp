/*
 * Carries out the events of one conversation and publishes the outcome as states. An event enters
 * handle, which catches what it throws, and dispatch passes it to the part concerned: messages,
 * sending, departments or the end of the conversation. load comes first in practice, since it sets
 * the visitor, the channel and the open box that the other paths rely on. What those parts hold is
 * gathered by publishMessages into one complete state. One controller at a time is the live one,
 * held in a static slot, and loading in another closes it.
 */
#include "ui/chat/chat_screen_bloc.h"

#include "data/box/box.h"
#include "data/clock.h"
#include "data/repository/operator_repository.h"
#include "data/repository/visitor_repository.h"
#include "data/repository/widget_repository.h"
#include "data/channels.h"
#include "ui/utils/core/listerners_manager.h"

#include <QDebug>
#include <QTimer>

#include <utility>

namespace lumeno {

namespace {

// The QPointer turns null by itself if the live controller is deleted, so live() gives null then
// and not a dangling pointer.
QPointer<ChatScreenBloc> &liveSlot()
{
    static QPointer<ChatScreenBloc> slot;
    return slot;
}

const QString kOperatorChatId = QStringLiteral("operator");

}  // namespace

ChatScreenBloc::ChatScreenBloc(OperatorRepository &operatorRepository, WidgetRepository &widgetRepository,
                               VisitorRepository &visitorRepository, std::shared_ptr<QList<MWidget>> widgets,
                               QObject *parent)
    : Bloc(ChatScreenInitial{}, parent),
      m_operatorRepository(operatorRepository),
      m_widgetRepository(widgetRepository),
      m_visitorRepository(visitorRepository),
      m_widgets(widgets ? std::move(widgets) : std::make_shared<QList<MWidget>>())
{
}

ChatScreenBloc::~ChatScreenBloc()
{
    close();
}

ChatScreenBloc *ChatScreenBloc::live()
{
    return liveSlot().data();
}

// The result points into the shared list and holds only until that list changes, so it is looked
// up again at each use and not stored. Operator chats, which have no widget, give null.
MWidget *ChatScreenBloc::widget() const
{
    if (!m_hasWidget || !m_visitor)
        return nullptr;
    for (MWidget &w : *m_widgets) {
        if (w.au == m_visitor->widgetAu)
            return &w;
    }
    return nullptr;
}

bool ChatScreenBloc::isNotSent(const Message &message) const
{
    return m_visitorRepository.isNotSent(message);
}

QString ChatScreenBloc::loggable(const QString &au) const
{
    // An operator chat's id is built from both operators' aus, and the
    // operator's au is his session credential.
    if (m_opChat || (!m_operator.au.isEmpty() && au.contains(m_operator.au)))
        return QStringLiteral("an operator chat");
    return au;
}

// Needs m_visitor. The list listener is added and removed under this name, so removal has to
// happen while m_visitor is still the visitor it was added for.
QString ChatScreenBloc::jobTag() const
{
    return QStringLiteral("chatScreen") + m_visitor->au;
}

QCoro::Task<> ChatScreenBloc::handle(ChatScreenEvent event)
{
    try {
        co_await dispatch(std::move(event));
    } catch (const std::exception &e) {
        // Box errors name the channel, which in an operator chat holds the au.
        QString what = QString::fromUtf8(e.what());
        // The test for empty matters: replacing an empty string in a QString inserts the new text
        // between all its characters.
        if (!m_operator.au.isEmpty())
            what.replace(m_operator.au, QStringLiteral("…"));
        qWarning().noquote() << "mylog : a chat action ended without its result:" << what;
    }
}

QCoro::Task<> ChatScreenBloc::dispatch(ChatScreenEvent event)
{
    if (auto *e = std::get_if<ChatScreenLoad>(&event)) {
        co_await load(std::move(*e));
    } else if (std::holds_alternative<ChatScreenReload>(event)) {
        reload();
    } else if (std::holds_alternative<ChatScreenNewMessage>(event)) {
        co_await m_messages.newMessage();
    } else if (std::holds_alternative<ChatScreenCatchUp>(event)) {
        co_await m_messages.catchUp();
    } else if (auto *e = std::get_if<ChatScreenSendMessage>(&event)) {
        co_await m_sending.send(std::move(e->message));
    } else if (auto *e = std::get_if<ChatScreenSendFile>(&event)) {
        co_await m_sending.sendUpload(std::move(e->file), std::move(e->name), e->size, false);
    } else if (auto *e = std::get_if<ChatScreenSendVoice>(&event)) {
        co_await m_sending.sendUpload(std::move(e->file), QString(), 0, true);
    } else if (auto *e = std::get_if<ChatScreenEditMessage>(&event)) {
        m_sending.edit(e->message);
    } else if (auto *e = std::get_if<ChatScreenReplyMessage>(&event)) {
        m_sending.reply(e->message);
    } else if (auto *e = std::get_if<ChatScreenTyping>(&event)) {
        // A cleared input is reported as "0", other text as the current time in milliseconds.
        m_operatorRepository.typingTime(QStringLiteral("typing"),
                                        e->text.isEmpty() ? QStringLiteral("0") : nowMillisText());
    } else if (auto *e = std::get_if<ChatScreenChangeTeam>(&event)) {
        m_departments.change(e->team);
    } else if (auto *e = std::get_if<ChatScreenCloseConveresation>(&event)) {
        co_await m_end.close(e->allTeams);
    } else if (std::holds_alternative<ChatScreenBlockConveresation>(event)) {
        co_await m_end.block();
    } else if (auto *e = std::get_if<ChatScreenCloseSide>(&event)) {
        m_sending.closeSide(e->noCharge);
    } else if (std::holds_alternative<ChatScreenCloseScreen>(event)) {
        closeScreen();
    } else if (auto *e = std::get_if<ChatScreenBotResponseClicked>(&event)) {
        co_await m_sending.botResponseClicked(std::move(e->dialog));
    }
}

// Opens a conversation in this controller. Each wait may outlast the controller, so the token
// taken first is tested after every co_await before a member is touched again.
QCoro::Task<> ChatScreenBloc::load(ChatScreenLoad event)
{
    auto alive = this->alive();
    if (!event.visitor)
        co_return;
    ChatScreenBloc *current = live();
    // The live controller may be this one. A conversation that is already open is not built again;
    // at most it catches up.
    if (current && current->m_visitor && current->m_visitor->au == event.visitor->au) {
        // Open all along, but what came while the socket was down is not in it yet.
        if (!m_visitorRepository.isCaughtUp(current->m_channel))
            current->add(ChatScreenCatchUp{});
        co_return;
    }
    if (current && current != this)
        current->close();
    liveSlot() = this;
    m_operator = event.op;  // known before anything is logged
    m_opChat = event.visitor->id == kOperatorChatId;
    qDebug().noquote() << "mylog : bloc of " + loggable(event.visitor->au) + " created";
    // This controller holds the conversation but had lost the live slot meanwhile, so it shows
    // what it has and reads only what it may have missed.
    if (m_visitor && m_visitor->au == event.visitor->au) {
        if (!m_visitorRepository.isCaughtUp(m_channel))
            add(ChatScreenCatchUp{});
        add(ChatScreenReload{});
        co_return;
    }

    // Must come before m_visitor is replaced, since the listener's name is made from the old
    // visitor.
    if (m_visitor)
        deleteViListListener(jobTag());  // this controller follows one conversation at a time
    m_departments.reset();
    m_messages.reset();
    m_visitor = event.visitor;
    m_channel = channelIdMaker(m_visitor->au, m_visitor->widgetAu);
    if (m_opChat) {
        co_await m_operatorRepository.opClicked(m_channel);
        if (!alive)
            co_return;
    }

    m_sending.reset();

    if (m_opChat) {
        m_hasWidget = false;
        m_departments.setOperatorChat();
    } else {
        // Set before the lookup because widget() gives null while the flag is false.
        m_hasWidget = true;
        MWidget *w = widget();
        if (!w) {
            m_hasWidget = false;
            co_return;  // not one of the operator's widgets: nothing to show
        }
        m_departments.setWidget(*w);
    }

    if (!m_dialogFlow) {
        auto flow = co_await m_widgetRepository.getDialogFlow(m_visitor->widgetAu);
        if (!alive)
            co_return;
        // A read without a result is kept as an empty list, so the next load does not ask again.
        m_dialogFlow = flow.value_or(QList<MDialog>());
    }

    co_await m_messages.readIfBehind();
    if (!alive)
        co_return;

    // Following starts once the read has ended.
    m_messages.follow();
    if (!m_opChat) {
        m_departments.mark(ChatDepartments::MarkFor::Load);
        followQuickReplies();
    }

    const QString browser = m_operatorRepository.broswerId();
    auto members = co_await m_widgetRepository.getDi(browser, m_visitor->widgetAu);
    if (!alive)
        co_return;
    m_wiOperators = std::move(members);

    add(ChatScreenReload{});
    // onClose has removed the list listener by then, so adding one to a closed controller would
    // leave it registered.
    if (isClosed())
        co_return;
    QPointer<ChatScreenBloc> self(this);
    addListenerToViList(jobTag(), [self] {
        if (self)
            self->m_messages.scheduleNewMessage();
    });
    // The flag is taken first, so it is cleared even when the channel turns out to be caught up.
    if (m_messages.takeCatchUpAfterLoad() && !m_visitorRepository.isCaughtUp(m_channel))
        add(ChatScreenCatchUp{});
}

void ChatScreenBloc::reload()
{
    if (!m_messages.isOpen())
        return;
    // Added before the publish, so the state already reflects them.
    if (MWidget *w = widget())
        m_departments.addRuleDepartments(*w);
    publishMessages();
}

// The box is closed before the state goes out, and from then on publishMessages and reload do
// nothing until it is opened again.
void ChatScreenBloc::closeScreen()
{
    m_messages.close();
    publish(ChatScreenClose{false});
}

// May run without a load ever having happened, hence the tests. The slot is cleared only if it
// still names this controller, as a newer one may have taken it.
void ChatScreenBloc::onClose()
{
    m_messages.close();
    if (m_quickReplyBox && m_quickReplyListenable)
        m_quickReplyBox->removeListener(*m_quickReplyListenable);
    m_quickReplyBox.reset();
    if (m_visitor) {
        deleteViListListener(jobTag());
        qDebug().noquote() << "mylog : bloc of " + loggable(m_visitor->au) + " disposed";
    }
    if (liveSlot() == this)
        liveSlot().clear();
}

void ChatScreenBloc::followQuickReplies()
{
    // One listener for each controller: a second load finds the box held and adds none.
    if (m_quickReplyBox)
        return;
    try {
        m_quickReplyBox = m_widgetRepository.quickReplyBox(m_visitor->widgetAu);
    } catch (const std::exception &) {
        return;  // the composer keeps the replies it read
    }
    QPointer<ChatScreenBloc> self(this);
    // A new list arrives as a clear and an add: one publish for both.
    m_quickReplyListenable = m_quickReplyBox->addListener([self] {
        // For a clear followed by an add, the first call sets the flag and starts the timer, and
        // the second returns here.
        if (!self || self->m_quickRepliesQueued || self->isClosed())
            return;
        self->m_quickRepliesQueued = true;
        QTimer::singleShot(0, self, [self] {
            // Lowered before publishing, so a change that comes during the publish queues another.
            // The timer is bound to the controller and does not fire once it is deleted, so self
            // needs no test here.
            self->m_quickRepliesQueued = false;
            if (!self->isClosed())
                self->publishMessages({.omitNamed = true});
        });
    });
}

// A missing time and one that is not a whole number both give 0: " 1700 " reads as 1700, "12a" as
// 0.
qint64 ChatScreenBloc::readMillis(const QString &key) const
{
    const auto text = m_operatorRepository.serverTime(key);
    if (!text)
        return 0;
    bool ok = false;
    const qint64 value = text->trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

void ChatScreenBloc::saveVisitor()
{
    if (m_visitor->isInBox() && m_visitor->box()->isOpen()) {
        m_visitor->save();
        return;
    }
    // An operator chat's visitor may not be stored yet; adding it to the box is its first save.
    if (m_opChat && !m_visitor->isInBox()) {
        m_widgetRepository.getVisitorsBox()->add(m_visitor);
        return;
    }
    m_visitor->save();  // reports the closed box
}

void ChatScreenBloc::followStoredVisitor()
{
    if (!m_visitor || m_visitor->isInBox())
        return;
    // The conversations were read again meanwhile: the box holds a new
    // record of this one, and what this controller writes goes there.
    if (const VisitorPtr current = m_widgetRepository.getVisitor(m_visitor->au); current && !m_opChat)
        m_visitor = current;
}

void ChatScreenBloc::showMessages()
{
    m_messages.open();
    if (!m_opChat)
        m_departments.mark(ChatDepartments::MarkFor::NewMessage);
    publishMessages();
}

void ChatScreenBloc::publishMessages(Publish how)
{
    // Without a visitor or an open box nothing is published, so late timers and events after
    // closing have no effect.
    if (!m_visitor || !m_messages.isOpen())
        return;
    ChatScreenShowMessages s;
    const auto records = m_messages.records();
    s.messages.reserve(qsizetype(records.size()));
    for (const MessagePtr &m : records)
        s.messages << m;
    s.visitor = m_visitor;
    s.quickReplies = m_widgetRepository.internalGetQuickReplies(m_visitor->widgetAu);
    s.wiOperators = m_wiOperators;
    s.focusInput = how.focusInput;
    s.team = m_departments.team();
    s.teamSeen = m_departments.seen();
    s.editMode = m_sending.editMode();
    s.uploading = m_sending.uploading();
    // The strip's state goes with every publish: a state without it would
    // hide the strip while the next text still goes as a reply.
    s.replyMode = m_sending.replyMode();
    s.replyOn = m_sending.replyOn();
    // With omitNamed, setResponse and botResponse keep the defaults of the state. Otherwise the
    // bot's responses go along unless the caller leaves them out or the side is closed.
    if (!how.omitNamed) {
        s.setResponse = false;
        if (!how.omitBotResponse && !m_sending.sideClosed())
            s.botResponse = m_sending.botResponses();
    }
    publish(std::move(s));
}

}  // namespace lumeno
