#include "ui/chat/chat_screen_bloc.h"

#include "data/box/box.h"
#include "data/clock.h"
#include "data/repository/operator_repository.h"
#include "data/repository/visitor_repository.h"
#include "data/repository/widget_repository.h"
#include "data/channels.h"
#include "ui/utils/core/dates.h"
#include "ui/utils/core/listerners_manager.h"

#include <QDebug>
#include <QHash>
#include <QTimer>

#include <limits>
#include <utility>

namespace lumeno {

namespace {

QPointer<ChatScreenBloc> &liveSlot()
{
    static QPointer<ChatScreenBloc> slot;
    return slot;
}

const QString kOperatorChatId = QStringLiteral("operator");

Team allTeam()
{
    const QString all = QStringLiteral("all");
    return Team{all, all, all, all, json::Json::array()};
}

bool hasPartner(const Team &team, const QString &au)
{
    if (team.partners.empty())
        return true;
    const std::string wanted = au.toStdString();
    for (const json::Json &p : team.partners) {
        if (p.is_string() && p.get<std::string>() == wanted)
            return true;
    }
    return false;
}

// An unreadable time counts as older than any stamp.
qint64 millisOf(const Message &message)
{
    if (!message.time)
        return std::numeric_limits<qint64>::min();
    const auto time = parseServerTime(*message.time);
    return time ? time->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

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
        co_await newMessage();
    } else if (std::holds_alternative<ChatScreenCatchUp>(event)) {
        co_await catchUp();
    } else if (auto *e = std::get_if<ChatScreenSendMessage>(&event)) {
        co_await sendMessage(std::move(e->message));
    } else if (auto *e = std::get_if<ChatScreenSendFile>(&event)) {
        co_await sendUpload(std::move(e->file), std::move(e->name), e->size, false);
    } else if (auto *e = std::get_if<ChatScreenSendVoice>(&event)) {
        co_await sendUpload(std::move(e->file), QString(), 0, true);
    } else if (auto *e = std::get_if<ChatScreenEditMessage>(&event)) {
        m_strip.next();
        m_editMode = true;
        m_replyMode = false;
        m_replyOn = e->message;
        publishMessages({.omitBotResponse = true});
    } else if (auto *e = std::get_if<ChatScreenReplyMessage>(&event)) {
        m_strip.next();
        m_replyMode = true;
        m_replyOn = e->message;
        publishMessages({.omitBotResponse = true});
    } else if (auto *e = std::get_if<ChatScreenTyping>(&event)) {
        m_operatorRepository.typingTime(QStringLiteral("typing"),
                                        e->text.isEmpty() ? QStringLiteral("0") : nowMillisText());
    } else if (auto *e = std::get_if<ChatScreenChangeTeam>(&event)) {
        changeTeam(e->team);
    } else if (auto *e = std::get_if<ChatScreenCloseConveresation>(&event)) {
        co_await closeConversation(e->allTeams);
    } else if (std::holds_alternative<ChatScreenBlockConveresation>(event)) {
        co_await blockConversation();
    } else if (auto *e = std::get_if<ChatScreenCloseSide>(&event)) {
        closeSide(e->noCharge);
    } else if (std::holds_alternative<ChatScreenCloseScreen>(event)) {
        closeScreen();
    } else if (auto *e = std::get_if<ChatScreenBotResponseClicked>(&event)) {
        co_await botResponseClicked(std::move(e->dialog));
    }
}

QCoro::Task<> ChatScreenBloc::load(ChatScreenLoad event)
{
    auto alive = this->alive();
    if (!event.visitor)
        co_return;
    ChatScreenBloc *current = live();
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
    if (m_visitor && m_visitor->au == event.visitor->au) {
        if (!m_visitorRepository.isCaughtUp(m_channel))
            add(ChatScreenCatchUp{});
        add(ChatScreenReload{});
        co_return;
    }

    if (m_visitor)
        deleteViListListener(jobTag());  // this controller follows one conversation at a time
    m_team.reset();
    m_teamSeen.clear();
    m_uploading = false;
    m_seenSignature.clear();
    m_catchUpAfterLoad = false;
    closeChannelBox();
    m_visitor = event.visitor;
    m_channel = channelIdMaker(m_visitor->au, m_visitor->widgetAu);
    if (m_opChat) {
        co_await m_operatorRepository.opClicked(m_channel);
        if (!alive)
            co_return;
    }

    m_sideClosed = false;
    m_replyMode = false;
    m_editMode = false;
    m_replyOn.reset();

    if (m_opChat) {
        m_hasWidget = false;
        m_teams = {allTeam()};
        m_team = allTeam();
        m_teamSeen.insert(m_team->code, true);
    } else {
        m_hasWidget = true;
        MWidget *w = widget();
        if (!w) {
            m_hasWidget = false;
            co_return;  // not one of the operator's widgets: nothing to show
        }
        m_teams.clear();
        for (const Team &t : w->config.departements) {
            if (hasPartner(t, m_operator.au))
                m_teams << t;
        }
    }

    if (!m_dialogFlow) {
        auto flow = co_await m_widgetRepository.getDialogFlow(m_visitor->widgetAu);
        if (!alive)
            co_return;
        m_dialogFlow = flow.value_or(QList<MDialog>());
    }

    m_appStartedTime = readMillis(QStringLiteral("appStarted"));
    const QString lastLoadKey = QStringLiteral("last-load-") + m_channel;
    if (readMillis(lastLoadKey) < m_appStartedTime || m_appStartedTime == 0
        || !m_visitorRepository.isCaughtUp(m_channel)) {
        co_await m_visitorRepository.updateMessagesBox(m_visitor->au, m_visitor->widgetAu, m_channel,
                                                       m_visitor->widgetAu);
        if (!alive)
            co_return;
        m_operatorRepository.serverTime(lastLoadKey, QString::number(nowMillis()));
    }

    openChannelBox();
    QPointer<ChatScreenBloc> self(this);
    m_boxListenable = m_channelBox->addListener([self] {
        if (!self)
            return;
        qDebug().noquote() << "listener is listening";
        if (self->m_boxListenable)
            self->scheduleNewMessage();
    });
    if (!m_opChat) {
        markTeams(MarkFor::Load);
        followQuickReplies();
    }

    const QString browser = m_operatorRepository.broswerId();
    auto members = co_await m_widgetRepository.getDi(browser, m_visitor->widgetAu);
    if (!alive)
        co_return;
    m_wiOperators = std::move(members);

    add(ChatScreenReload{});
    if (isClosed())
        co_return;
    addListenerToViList(jobTag(), [self] {
        if (self)
            self->scheduleNewMessage();
    });
    if (std::exchange(m_catchUpAfterLoad, false) && !m_visitorRepository.isCaughtUp(m_channel))
        add(ChatScreenCatchUp{});
}

void ChatScreenBloc::reload()
{
    if (!m_channelBox || !m_channelBox->isOpen())
        return;
    if (MWidget *w = widget()) {
        const auto messages = m_channelBox->records<Message>();
        for (const Asign &rule : w->config.asigns) {
            const bool used = std::any_of(messages.begin(), messages.end(), [&](const MessagePtr &m) {
                return m->department && *m->department == rule.tag;
            });
            auto sameCode = [&](const Team &t) { return t.code == rule.tag; };
            if (used && std::none_of(m_teams.begin(), m_teams.end(), sameCode)) {
                const Team pseudo{rule.tag, QStringLiteral("🗃️"), rule.value, QString(), json::Json::array()};
                m_teams << pseudo;
                w->config.departements << pseudo;
            } else if (!used) {
                w->config.departements.removeIf(sameCode);
            }
        }
    }
    publishMessages();
}

QCoro::Task<> ChatScreenBloc::newMessage()
{
    auto alive = this->alive();
    if (!m_visitor)
        co_return;
    m_appStartedTime = readMillis(QStringLiteral("appStarted"));
    if (m_appStartedTime == 0) {
        co_await m_visitorRepository.updateMessagesBox(m_visitor->au, m_visitor->widgetAu, m_channel,
                                                       m_visitor->widgetAu);
        if (!alive)
            co_return;
    }
    openChannelBox();
    if (!m_opChat)
        markTeams(MarkFor::NewMessage);
    publishMessages();
}

QCoro::Task<> ChatScreenBloc::catchUp()
{
    auto alive = this->alive();
    if (!m_visitor)
        co_return;
    if (!m_channelBox) {
        m_catchUpAfterLoad = true;  // still loading
        co_return;
    }
    if (m_catchingUp) {
        m_catchUpAgain = true;
        co_return;
    }
    m_catchingUp = true;
    const QString channel = m_channel;
    const VisitorPtr visitor = m_visitor;
    do {
        m_catchUpAgain = false;
        try {
            co_await m_visitorRepository.updateMessagesBox(visitor->au, visitor->widgetAu, channel, visitor->widgetAu);
        } catch (const std::exception &e) {
            // The next reconnection or opening asks again.
            qDebug().noquote() << "mylog : the conversation could not catch up:" << e.what();
        }
        if (!alive)
            co_return;
    } while (m_catchUpAgain && m_channel == channel);
    m_catchingUp = false;
    if (m_channel != channel || !m_channelBox)
        co_return;  // another conversation meanwhile, or the screen closed
    m_operatorRepository.serverTime(QStringLiteral("last-load-") + channel, QString::number(nowMillis()));
    openChannelBox();
    if (!m_opChat)
        markTeams(MarkFor::NewMessage);
    publishMessages();
}

void ChatScreenBloc::changeTeam(const Team &team)
{
    if (!m_visitor || !m_channelBox || !m_channelBox->isOpen())
        return;
    m_team = team;
    if (!m_opChat) {
        m_operatorRepository.serverTime(teamStampKey(team.code), QString::number(nowMillis()));
        markTeams(MarkFor::TeamChange);
    }
    publishMessages({.omitBotResponse = true});
}

void ChatScreenBloc::closeScreen()
{
    closeChannelBox();
    publish(ChatScreenClose{false});
}

void ChatScreenBloc::onClose()
{
    closeChannelBox();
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

void ChatScreenBloc::openChannelBox()
{
    m_channelBox = m_visitorRepository.getMessageBox(m_channel);
}

void ChatScreenBloc::closeChannelBox()
{
    if (m_channelBox) {
        if (m_boxListenable && m_channelBox->isOpen())
            m_channelBox->removeListener(*m_boxListenable);
        m_channelBox->close();
    }
    m_channelBox.reset();
    m_boxListenable.reset();
}

void ChatScreenBloc::followQuickReplies()
{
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
        if (!self || self->m_quickRepliesQueued || self->isClosed())
            return;
        self->m_quickRepliesQueued = true;
        QTimer::singleShot(0, self, [self] {
            self->m_quickRepliesQueued = false;
            if (!self->isClosed())
                self->publishMessages({.omitNamed = true});
        });
    });
}

void ChatScreenBloc::scheduleNewMessage()
{
    if (m_newMessageQueued || isClosed())
        return;
    m_newMessageQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_newMessageQueued = false;
        add(ChatScreenNewMessage{});
    });
}

qint64 ChatScreenBloc::readMillis(const QString &key) const
{
    const auto text = m_operatorRepository.serverTime(key);
    if (!text)
        return 0;
    bool ok = false;
    const qint64 value = text->trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

QString ChatScreenBloc::teamStampKey(const QString &teamCode) const
{
    return m_visitor->au + m_visitor->widgetAu + teamCode;
}

void ChatScreenBloc::markTeams(MarkFor why)
{
    if (!m_channelBox || !m_channelBox->isOpen())
        return;
    const auto messages = m_channelBox->records<Message>();
    // The last of the visitor's own messages in each department.
    QHash<QString, const Message *> lastOfTeam;
    for (const MessagePtr &m : messages) {
        if (m->department && m->from && *m->from == m_visitor->au)
            lastOfTeam.insert(*m->department, m.get());
    }

    bool allSeen = true;
    for (const Team &t : std::as_const(m_teams)) {
        const Message *last = lastOfTeam.value(t.code);
        if (!last) {
            m_teamSeen.insert(t.code, true);
            continue;
        }
        if (millisOf(*last) < readMillis(teamStampKey(t.code))) {
            m_teamSeen.insert(t.code, true);
            continue;
        }
        switch (why) {
        case MarkFor::Load:
            if (!m_team) {
                m_team = t;
                m_teamSeen.insert(t.code, true);
            } else {
                m_teamSeen.insert(t.code, false);
                allSeen = false;
            }
            break;
        case MarkFor::NewMessage:
            // By code: a pseudo-department chip holds its own copy of the team.
            if (m_team && m_team->code == t.code) {
                m_teamSeen.insert(t.code, true);
            } else {
                m_teamSeen.insert(t.code, false);
                allSeen = false;
            }
            break;
        case MarkFor::TeamChange:
            m_teamSeen.insert(t.code, false);
            allSeen = false;
            break;
        }
    }

    if (why != MarkFor::TeamChange) {
        const MWidget *w = widget();
        if (why == MarkFor::Load && !m_team && w && !w->config.departements.isEmpty())
            m_team = w->config.departements.first();
        if (m_team)
            m_operatorRepository.serverTime(teamStampKey(m_team->code), QString::number(nowMillis()));
    }

    if (!allSeen)
        return;
    const Message *newest = messages.empty() ? nullptr : messages.back().get();
    const QString signature = QString::number(messages.size()) + u'|' + (newest ? newest->id : QString()) + u'|' +
                              (newest ? newest->time.value_or(QString()) : QString()) + u'|' + teamCode() + u'|' +
                              m_visitor->lastMessageTs.value_or(QString());
    if (signature == m_seenSignature)
        return;  // nothing new since the last stamp
    m_seenSignature = signature;
    m_visitorRepository.setLastVisitorChecked(m_visitor->au, m_operator.au);
    followStoredVisitor();
    m_visitor->lastAction += u' ';
    try {
        saveVisitor();
    } catch (const std::exception &) {
        qWarning().noquote() << "mylog : the conversation head was not saved after it was looked at";
    }
}

void ChatScreenBloc::saveVisitor()
{
    if (m_visitor->isInBox() && m_visitor->box()->isOpen()) {
        m_visitor->save();
        return;
    }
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

void ChatScreenBloc::publishMessages(Publish how)
{
    if (!m_visitor || !m_channelBox || !m_channelBox->isOpen())
        return;
    ChatScreenShowMessages s;
    const auto records = m_channelBox->records<Message>();
    s.messages.reserve(qsizetype(records.size()));
    for (const MessagePtr &m : records)
        s.messages << m;
    s.visitor = m_visitor;
    s.quickReplies = m_widgetRepository.internalGetQuickReplies(m_visitor->widgetAu);
    s.wiOperators = m_wiOperators;
    s.focusInput = how.focusInput;
    s.team = m_team;
    s.teamSeen = m_teamSeen;
    s.editMode = m_editMode;
    s.uploading = m_uploading;
    // The strip's state goes with every publish: a state without it would
    // hide the strip while the next text still goes as a reply.
    s.replyMode = m_replyMode;
    s.replyOn = m_replyOn;
    if (!how.omitNamed) {
        s.setResponse = false;
        if (!how.omitBotResponse && !m_sideClosed)
            s.botResponse = m_botResponses;
    }
    publish(std::move(s));
}

}  // namespace lumeno
