/*
 * Holds the open conversation's message box and keeps it in step with the server. readIfBehind
 * fetches what may be missing, follow opens the box and listens to it, and a change in the box
 * leads to a queued ChatScreenNewMessage. catchUp fetches again while the conversation is open.
 * After each wait for the server the controller's alive token is checked before members are
 * touched.
 */
#include "ui/chat/chat_message_box.h"

#include "data/box/box.h"
#include "data/clock.h"
#include "data/repository/operator_repository.h"
#include "data/repository/visitor_repository.h"
#include "ui/chat/chat_screen_bloc.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

namespace lumeno {

void ChatMessageBox::reset()
{
    m_catchUpAfterLoad = false;
    close();
}

// Fetches when the last load is older than the app's start, when that start is unknown (0), or
// when the repository is not caught up. Started at 9000 and loaded at 8000, it fetches; loaded at
// 9500, isCaughtUp decides. The load time is written only after the fetch, so an exception leaves
// the old one.
QCoro::Task<> ChatMessageBox::readIfBehind()
{
    auto alive = m_chat.alive();
    m_appStartedTime = m_chat.readMillis(QStringLiteral("appStarted"));
    const QString lastLoadKey = QStringLiteral("last-load-") + m_chat.m_channel;
    if (m_chat.readMillis(lastLoadKey) < m_appStartedTime || m_appStartedTime == 0
        || !m_chat.m_visitorRepository.isCaughtUp(m_chat.m_channel)) {
        const VisitorPtr v = m_chat.m_visitor;
        co_await m_chat.m_visitorRepository.updateMessagesBox(v->au, v->widgetAu, m_chat.m_channel, v->widgetAu);
        if (!alive)
            co_return;
        m_chat.m_operatorRepository.serverTime(lastLoadKey, QString::number(nowMillis()));
    }
}

void ChatMessageBox::follow()
{
    open();
    QPointer<ChatScreenBloc> self(&m_chat);
    // The controller is checked before any member is touched. m_listenable is empty until
    // addListener has returned and again after close, and a call at those times does nothing.
    m_listenable = m_box->addListener([self, this] {
        if (!self)
            return;
        qDebug().noquote() << "listener is listening";
        if (m_listenable)
            scheduleNewMessage();
    });
}

QCoro::Task<> ChatMessageBox::newMessage()
{
    auto alive = m_chat.alive();
    if (!m_chat.m_visitor)
        co_return;
    m_appStartedTime = m_chat.readMillis(QStringLiteral("appStarted"));
    if (m_appStartedTime == 0) {
        const VisitorPtr v = m_chat.m_visitor;
        co_await m_chat.m_visitorRepository.updateMessagesBox(v->au, v->widgetAu, m_chat.m_channel, v->widgetAu);
        if (!alive)
            co_return;
    }
    m_chat.showMessages();
}

QCoro::Task<> ChatMessageBox::catchUp()
{
    auto alive = m_chat.alive();
    if (!m_chat.m_visitor)
        co_return;
    if (!m_box) {
        m_catchUpAfterLoad = true;  // still loading
        co_return;
    }
    // One fetch loop runs at a time. A call during it asks for one more round, so messages that
    // came after the running request are fetched too.
    if (m_catchingUp) {
        m_catchUpAgain = true;
        co_return;
    }
    m_catchingUp = true;
    // Remembered before the wait, to notice afterwards that another conversation was opened.
    const QString channel = m_chat.m_channel;
    const VisitorPtr visitor = m_chat.m_visitor;
    do {
        m_catchUpAgain = false;
        try {
            co_await m_chat.m_visitorRepository.updateMessagesBox(visitor->au, visitor->widgetAu, channel,
                                                                  visitor->widgetAu);
        } catch (const std::exception &e) {
            // The next reconnection or opening asks again.
            qDebug().noquote() << "mylog : the conversation could not catch up:" << e.what();
        }
        if (!alive)
            co_return;
    } while (m_catchUpAgain && m_chat.m_channel == channel);
    m_catchingUp = false;
    if (m_chat.m_channel != channel || !m_box)
        co_return;  // another conversation meanwhile, or the screen closed
    m_chat.m_operatorRepository.serverTime(QStringLiteral("last-load-") + channel, QString::number(nowMillis()));
    m_chat.showMessages();
}

void ChatMessageBox::scheduleNewMessage()
{
    // Several box changes before the event loop turns give a single event.
    if (m_newMessageQueued || m_chat.isClosed())
        return;
    m_newMessageQueued = true;
    // With the controller as context, Qt drops the call if the controller is destroyed first.
    QTimer::singleShot(0, &m_chat, [this] {
        m_newMessageQueued = false;
        m_chat.add(ChatScreenNewMessage{});
    });
}

void ChatMessageBox::open()
{
    m_box = m_chat.m_visitorRepository.getMessageBox(m_chat.m_channel);
}

// Can be called without a box. Emptying m_box also makes isOpen false and lets catchUp put its
// work off.
void ChatMessageBox::close()
{
    if (m_box) {
        if (m_listenable && m_box->isOpen())
            m_box->removeListener(*m_listenable);
        m_box->close();
    }
    m_box.reset();
    m_listenable.reset();
}

bool ChatMessageBox::isOpen() const
{
    return m_box && m_box->isOpen();
}

// Needs a box opened by follow; mark and change ask isOpen first.
std::vector<MessagePtr> ChatMessageBox::records() const
{
    return m_box->records<Message>();
}

}  // namespace lumeno
