// The chat's actions: sending, uploads, edit and reply, typing, closing,
// blocking, the strip above the composer and bot responses.

#include "ui/chat/chat_screen_bloc.h"

#include "data/box/box.h"
#include "data/repository/operator_repository.h"
#include "data/repository/visitor_repository.h"
#include "data/repository/widget_repository.h"
#include "data/source/visitor_remote_data_source.h"
#include "data/channels.h"
#include "data/clock.h"
#include "server/codes.h"
#include "server/http_client.h"
#include "ui/utils/core/message_display.h"
#include "ui/utils/core/ownership.h"

#include <QDebug>
#include <QCoro/QCoroTimer>

#include <chrono>

namespace lumeno {

namespace {

// The uploaded file keeps the picked name's extension.
QString extensionOf(const QString &name)
{
    // A name without a dot gives an empty string. Otherwise the dot stays and only the last part
    // counts: "a.tar.gz" gives ".gz".
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

}  // namespace

// Brings the conversation head up to the message the server answered with. lastMessage joins
// sender and text with the separator, and a missing sender leaves nothing before it. Only the
// visitor in memory changes, so sendMessage calls saveVisitor right after.
void ChatScreenBloc::updateVisitorFrom(const Message &answer)
{
    followStoredVisitor();
    m_visitor->lastMessageTs = answer.time;
    m_visitor->lastMessage = answer.from.value_or(QString()) + QLatin1String(kLastMessageSeparator) + answer.data;
    m_visitor->activeOp = putChatOnOp(teamCode(), m_visitor->activeOp, m_operator.au);
}

// sendMessage waits here after a no-charge answer, with 300 ms. The alive token is taken before
// the pause and asked after it, because the controller may be gone by then.
QCoro::Task<> ChatScreenBloc::closeSideLater(int ms)
{
    auto alive = this->alive();
    co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
    if (alive)
        add(ChatScreenCloseSide{true});
}

// Sends one message, then brings the head and the strip in line with the answer. A text written
// while an edit is open goes out as an EDIT; anything else takes the second path below. Both paths
// note the strip's number before the wait and compare it afterwards, so a late answer does not
// close a strip opened in the meantime.
QCoro::Task<> ChatScreenBloc::sendMessage(MessagePtr message)
{
    auto alive = this->alive();
    if (!message || !m_visitor)
        co_return;
    m_operatorRepository.typingTime(QStringLiteral("typing"), QStringLiteral("0"));
    const QString client = m_opChat ? QStringLiteral("opop") : m_visitor->widgetAu;
    std::optional<json::Json> mail;
    if (const MWidget *w = widget())
        mail = getMailDataFromWidgetAndVisitor(w, *m_visitor);
    // Without a widget no mail data is built, and the request carries a default Json value.
    const json::Json mailData = mail.value_or(json::Json());
    if (!message->channel)
        message->channel = m_channel;  // a text is shown in this conversation while it is sent

    // Only the composer's text becomes the edit: a delete, a file or a bot
    // response sent meanwhile must not overwrite the edited message.
    if (m_editMode && message->type == QLatin1String("TEXT")) {
        // Cleared before the wait, so a second text sent while the edit is on its way goes out as
        // a message of its own.
        m_editMode = false;
        message->type = QStringLiteral("EDIT");
        message->from = m_operator.au;
        message->reply = m_replyOn ? OptText(m_replyOn->id) : OptText();
        const quint64 strip = m_strip.current();
        MessagePtr answer = co_await m_visitorRepository.sendMessage(message, m_visitor->au, m_visitor->widgetAu,
                                                                     client, m_visitor->widgetAu, mailData);
        if (!alive)
            co_return;
        // An edit or reply begun since stays as the operator has it.
        const bool stripShown = m_strip.isCurrent(strip);
        if (stripShown) {
            m_replyOn.reset();
            m_replyMode = false;
        }
        if (answer && isNoCharge(answer)) {
            co_await closeSideLater(300);
            co_return;
        }
        // With no answer, or a copy still pending, the head must not take over a text the server
        // has not accepted.
        if (!answer || isPendingCopy(*answer))
            co_return;
        updateVisitorFrom(*answer);
        // In an operator chat a failed save leaves the task as an exception. In other
        // conversations it is only logged, so the strip can still be closed.
        if (m_opChat) {
            saveVisitor();
            add(ChatScreenNewMessage{});
        } else {
            try {
                saveVisitor();
            } catch (const std::exception &) {
                qWarning().noquote() << "mylog : the conversation head was not saved after an edit";
            }
        }
        m_visitorRepository.getMessageBox(m_channel);
        if (stripShown)
            add(ChatScreenCloseSide{false});
        co_return;
    }

    // Only messages other than TEXT get here with m_editMode set. The flag is left on, so the
    // composer's next text still becomes the edit.
    if (m_editMode) {
        message->reply = std::nullopt;  // the edit waits for the composer's text
    } else {
        m_replyMode = false;
        // Moved out before the wait, so a text sent right after this one does not answer the same
        // message again.
        const MessagePtr replied = std::move(m_replyOn);
        m_replyOn.reset();
        message->reply = replied ? OptText(replied->id) : OptText();
    }
    const quint64 strip = m_strip.current();
    message->from = m_operator.au;
    MessagePtr answer;
    try {
        answer = co_await m_visitorRepository.sendMessage(message, m_visitor->au, m_visitor->widgetAu, client,
                                                          m_visitor->widgetAu, mailData);
    } catch (...) {
        // The copy stays in the conversation; draw it again as not sent.
        if (alive)
            add(ChatScreenNewMessage{});
        // The error goes on to whoever awaits this task, also when the controller is gone.
        throw;
    }
    if (!alive)
        co_return;
    if (answer && isNoCharge(answer)) {
        co_await closeSideLater(300);
        co_return;
    }
    if (!answer)
        co_return;
    if (isPendingCopy(*answer)) {
        // Refused: the head keeps its last real message.
        add(ChatScreenNewMessage{});
        co_return;
    }
    updateVisitorFrom(*answer);
    saveVisitor();
    m_visitorRepository.getMessageBox(m_channel);
    // closeSide sets m_sideClosed and botResponseClicked clears it, so the answer to a clicked bot
    // response does not take the remaining ones away.
    if (m_sideClosed && m_strip.isCurrent(strip))
        add(ChatScreenCloseSide{false});
}

// Uploads first, then sends the returned address as a message through ChatScreenSendMessage.
// m_uploading is on from before the upload until it answers or throws, and both ways out publish
// the change if the controller is still alive.
QCoro::Task<> ChatScreenBloc::sendUpload(QByteArray file, QString name, qint64 size, bool voice)
{
    auto alive = this->alive();
    if (!m_visitor)
        co_return;
    m_uploading = true;
    publishMessages({.focusInput = true});
    const QString browser = m_operatorRepository.broswerId();
    std::optional<QString> address;
    try {
        // A voice goes up under a generated code alone. A file's code gets the extension added, so
        // "plan.pdf" is stored as the code followed by ".pdf".
        if (voice)
            address = co_await m_widgetRepository.sendVoice(browser, generateCode(20), std::move(file));
        else
            address = co_await m_widgetRepository.sendFile(browser, generateCode(20) + extensionOf(name),
                                                           std::move(file));
    } catch (...) {
        // The composer must not stay on "uploading".
        if (alive) {
            m_uploading = false;
            publishMessages();
        }
        throw;
    }
    if (!alive)
        co_return;
    m_uploading = false;
    publishMessages();
    // Without an address there is nothing to point to, so no message is sent.
    if (!address || address->isEmpty())
        co_return;

    QString data = *address;
    // A voice message carries the bare address. A file message carries JSON, so that the picked
    // name and the size travel with it.
    if (!voice) {
        json::Json object = json::Json::object();
        object["name"] = name.toStdString();
        object["url"] = address->toStdString();
        object["size"] = size;
        data = json::dumpText(object);
    }
    // The sender, and the channel when there is none, are filled in by sendMessage.
    auto message = std::make_shared<Message>(QString(), voice ? QStringLiteral("VOICE") : QStringLiteral("FILE"),
                                             data, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                             teamCode());
    add(ChatScreenSendMessage{message});
}

QCoro::Task<> ChatScreenBloc::closeConversation(bool allTeams)
{
    if (!m_visitor)
        co_return;
    // The word "allDelete" takes the place of a department code when the conversation is closed
    // for all teams.
    const QString department = allTeams ? QStringLiteral("allDelete") : teamCode();
    co_await endConversation(m_visitorRepository.closeConversation(m_visitor, department),
                             allTeams ? ChatScreenActionRefused::Action::CloseAll
                                      : ChatScreenActionRefused::Action::Close);
}

QCoro::Task<> ChatScreenBloc::blockConversation()
{
    if (!m_visitor)
        co_return;
    co_await endConversation(m_visitorRepository.blockVisitor(m_visitor), ChatScreenActionRefused::Action::Block);
}

// Waits for a close or block request and reports one of three results: done, refused, or not
// answered. A std::exception counts as not answered and does not leave this method.
QCoro::Task<> ChatScreenBloc::endConversation(QCoro::Task<bool> request, ChatScreenActionRefused::Action action)
{
    auto alive = this->alive();
    bool done = false;
    bool answered = true;
    try {
        done = co_await std::move(request);
    } catch (const std::exception &e) {
        qWarning().noquote() << "mylog : ending the conversation got no answer:" << e.what();
        answered = false;
    }
    if (!alive)
        co_return;
    if (!done) {
        // Not closed: the operator is told and the conversation stays.
        publish(ChatScreenActionRefused{action, !answered});
        // Published after the refusal, so the state left standing is the conversation again.
        publishMessages();
        co_return;
    }
    publish(ChatScreenClose{false});
    add(ChatScreenCloseScreen{});
}

// Drops the edit and the reply together. Moving m_strip on makes the number held by a waiting
// sendMessage out of date, so its answer leaves the next strip alone. With noCharge only
// ChatScreenClose{true} is published, not the messages.
void ChatScreenBloc::closeSide(bool noCharge)
{
    m_strip.next();
    m_replyMode = false;
    m_replyOn.reset();
    m_editMode = false;
    m_sideClosed = true;
    if (noCharge) {
        publish(ChatScreenClose{true});
        return;
    }
    // The strip goes, the conversation stays open.
    publishMessages({.omitNamed = true});
}

// Sends one bot response as two messages, a TEXT at once and an article two seconds later. The
// dialog is taken by value, so it is still there after the pause.
QCoro::Task<> ChatScreenBloc::botResponseClicked(MDialog dialog)
{
    auto alive = this->alive();
    if (!m_visitor)
        co_return;
    m_sideClosed = false;
    // Removed before sending, so the same response cannot be picked again. Every entry with an
    // equal dialog.c goes.
    m_botResponses.removeIf([&](const BotResponse &r) { return r.dialog.c == dialog.c; });
    auto botMessage = [&](const QString &type, const QString &data) {
        auto m = std::make_shared<Message>(generateCode(5), type, data, std::nullopt, std::nullopt, m_visitor->au,
                                           std::nullopt, teamCode());
        // Set here, so sendMessage does not put in the channel it finds open.
        m->channel = channelIdMaker(m_visitor->widgetAu, m_visitor->au);
        return m;
    };
    add(ChatScreenSendMessage{botMessage(QStringLiteral("TEXT"), dialog.r)});
    co_await QCoro::sleepFor(std::chrono::seconds(2));
    if (!alive)
        co_return;
    add(ChatScreenSendMessage{botMessage(QStringLiteral("article"), dialog.a)});
}

}  // namespace lumeno
