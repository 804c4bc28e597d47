/*
 * Carries what the operator sends to the server and brings the outcome back to the conversation.
 * send() and sendUpload() address the message, pack the request into a DocumentUpload for
 * handWrite(), and pass the result to answered(), which updates the visitor's head and the strip
 * above the composer. These coroutines can outlive the controller, so after a wait `alive` is
 * checked before it is touched again. edit(), reply() and closeSide() move m_strip on; a request
 * remembers the number it started with and so knows whether the strip is still its own.
 */
#include "ui/chat/chat_sending.h"

#include "ui/chat/chat_screen_bloc.h"

#include "data/repository/operator_repository.h"
#include "data/repository/visitor_repository.h"
#include "data/repository/widget_repository.h"
#include "data/source/visitor_remote_data_source.h"
#include "data/channels.h"
#include "server/codes.h"
#include "ui/utils/core/message_display.h"
#include "ui/utils/core/outbox_writes.h"
#include "ui/utils/core/ownership.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/core/shown_text.h"

#include <QDebug>
#include <QCoro/QCoroTimer>

#include <chrono>

namespace lumeno {

namespace {

// The uploaded file keeps the picked name's extension.
QString extensionOf(const QString &name)
{
    // The dot is kept and only the last one counts: "a.tar.gz" gives ".gz", and a name without a
    // dot gives an empty string.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

}  // namespace

void ChatSending::reset()
{
    m_sideClosed = false;
    m_replyMode = false;
    m_editMode = false;
    m_replyOn.reset();
    m_uploading = false;
}

void ChatSending::edit(MessagePtr message)
{
    // Moved on first, so that the answer to an earlier message no longer matches and cannot close
    // the strip opened here.
    m_strip.next();
    m_editMode = true;
    m_replyMode = false;
    m_replyOn = std::move(message);
    m_chat.publishMessages({.omitBotResponse = true});
}

void ChatSending::reply(MessagePtr message)
{
    m_strip.next();
    m_replyMode = true;
    m_replyOn = std::move(message);
    m_chat.publishMessages({.omitBotResponse = true});
}

void ChatSending::updateVisitorFrom(const Message &answer)
{
    m_chat.followStoredVisitor();
    m_chat.m_visitor->lastMessageTs = answer.time;
    // The head's last message is stored as sender, separator and data in one string; a missing
    // sender leaves the first part empty.
    m_chat.m_visitor->lastMessage = answer.from.value_or(QString()) + QLatin1String(kLastMessageSeparator) + answer.data;
    m_chat.m_visitor->activeOp = putChatOnOp(m_chat.teamCode(), m_chat.m_visitor->activeOp, m_chat.m_operator.au);
}

// `alive` is taken before the sleep because the controller may be gone when it ends. The event
// carries true, with which closeSide() ends the view instead of only hiding the strip.
QCoro::Task<> ChatSending::closeSideLater(int ms)
{
    auto alive = m_chat.alive();
    co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
    if (alive)
        m_chat.add(ChatScreenCloseSide{true});
}

// Collects everything the request needs while the conversation is open. m_visitor must be set. The
// message is changed in place: `from` is overwritten, but a channel already set, as by
// botResponseClicked(), is kept.
ChatSending::Outgoing ChatSending::addressed(MessagePtr message) const
{
    Outgoing out;
    if (!message->channel)
        message->channel = m_chat.m_channel;  // a text is shown in this conversation while it is sent
    message->from = m_chat.m_operator.au;
    out.message = std::move(message);
    out.chone = m_chat.m_visitor->au;
    out.chtwo = m_chat.m_visitor->widgetAu;
    out.client = m_chat.m_opChat ? QStringLiteral("opop") : m_chat.m_visitor->widgetAu;
    out.wiau = m_chat.m_visitor->widgetAu;
    std::optional<json::Json> mail;
    if (const MWidget *w = m_chat.widget())
        mail = getMailDataFromWidgetAndVisitor(w, *m_chat.m_visitor);
    // Without a widget, or without mail data for it, this is a default-constructed Json.
    out.mail = mail.value_or(json::Json());
    return out;
}

// Applies the strip to an outgoing message and returns true only if it became an edit. In edit
// mode a TEXT turns into an EDIT whose `reply` holds the edited message's id, while another type
// goes without a reply and leaves the edit open. Outside edit mode `reply` gets the id of the
// message replied to, if there is one, and the reply is used up.
bool ChatSending::takeStrip(Message &message)
{
    // Only the composer's text becomes the edit: a delete, a file or a bot
    // response sent meanwhile must not overwrite the edited message.
    if (m_editMode && message.type == QLatin1String("TEXT")) {
        m_editMode = false;
        message.type = QStringLiteral("EDIT");
        message.reply = m_replyOn ? OptText(m_replyOn->id) : OptText();
        return true;
    }
    if (m_editMode) {
        message.reply = std::nullopt;  // the edit waits for the composer's text
    } else {
        m_replyMode = false;
        const MessagePtr replied = std::move(m_replyOn);
        m_replyOn.reset();
        message.reply = replied ? OptText(replied->id) : OptText();
    }
    return false;
}

// Types other than FILE and VOICE, such as TEXT, EDIT and article, share the last wording. An
// empty name selects the phrase without a recipient, so that no dangling "for" is left.
QString ChatSending::sentWhat(const QString &type) const
{
    const QString who = shownLine(m_chat.m_visitor->name.value_or(QString()));
    if (type == QLatin1String("FILE"))
        return who.isEmpty() ? pickText("فایل شما", "your file")
                             : pickText("فایل شما برای %1",
                                        "your file for %1").arg(who);
    if (type == QLatin1String("VOICE"))
        return who.isEmpty() ? pickText("پیام صوتی شما", "your voice message")
                             : pickText("پیام صوتی شما برای %1",
                                        "your voice message for %1").arg(who);
    return who.isEmpty() ? pickText("پیام شما", "your message")
                         : pickText("پیام شما به %1",
                                    "your message to %1").arg(who);
}

namespace {

// The server holds the message.
bool delivered(const MessagePtr &answer)
{
    return answer && !isNoCharge(answer) && !isPendingCopy(*answer);
}

// The message's request; its answer lands in `answer`.
QCoro::Task<bool> deliver(VisitorRepository &visitors, ChatSending::Outgoing out,
                          std::shared_ptr<MessagePtr> answer)
{
    const MessagePtr reply = co_await visitors.sendMessage(out.message, out.chone, out.chtwo, out.client, out.wiau,
                                                           std::move(out.mail));
    // A refused reply is passed on too, so that answered() can tell used-up credit from a pending
    // copy. A reply that was taken but is a different object from the one sent leaves `answer`
    // null.
    const bool taken = delivered(reply);
    // The conversation follows a text's own copy; the server's copy of
    // another kind is already in the box.
    *answer = reply == out.message || !taken ? reply : MessagePtr();
    co_return taken;
}

}  // namespace

QCoro::Task<> ChatSending::send(MessagePtr message, MessagePtr after)
{
    auto alive = m_chat.alive();
    if (!message || !m_chat.m_visitor)
        co_return;
    m_chat.m_operatorRepository.typingTime(QStringLiteral("typing"), QStringLiteral("0"));
    const bool edit = takeStrip(*message);
    // Read after takeStrip() and before the first wait: an edit or reply begun while the request
    // runs changes the number, and answered() then leaves that newer strip alone.
    const quint64 strip = m_strip.current();
    // Shared because the write's lambda fills it and this coroutine reads it later; neither can
    // rely on the other still existing.
    auto answer = std::make_shared<MessagePtr>();
    // The message and what follows it belong to the session: leaving the
    // conversation drops neither.
    DocumentUpload write;
    // The capture calls addressed() here, not when the write runs, so the request itself never
    // needs the controller.
    write.send = [&visitors = m_chat.m_visitorRepository, out = addressed(message), answer] {
        return deliver(visitors, out, answer);
    };
    write.what = sentWhat(message->type);
    // Set once the second message is about to go; it tells the code after handWrite() which of the
    // two answers is still to be handled.
    auto followed = std::make_shared<bool>(false);
    auto afterAnswer = std::make_shared<MessagePtr>();
    if (after) {
        // A bot response's article goes 2 s after its text.
        write.followUpWhat = sentWhat(after->type);
        Outgoing later = addressed(after);
        // The controller is touched only while it lives.
        write.followUp = [this, &visitors = m_chat.m_visitorRepository, alive, edit, strip, answer, afterAnswer, followed,
                          later]() -> QCoro::Task<bool> {
            if (alive)
                co_await answered(edit, strip, UploadEnd::Saved, *answer);
            co_await QCoro::sleepFor(std::chrono::seconds(2));
            // Taken after the pause, so a reply chosen in those two seconds is used. An article is
            // not a TEXT, so it cannot turn into an edit.
            if (alive)
                takeStrip(*later.message);
            *followed = true;
            QCoro::Task<bool> sending = deliver(visitors, later, afterAnswer);
            co_return co_await std::move(sending);
        };
    }
    QCoro::Task<UploadEnd> task = handWrite(m_chat.m_visitor->widgetAu, std::move(write), alive);
    const UploadEnd end = co_await std::move(task);
    if (!alive)
        co_return;
    // The follow-up has already settled the first message, so only the second is left, with the
    // strip number as it is now. If no follow-up began, the first message's outcome is still open.
    if (*followed)
        co_await answered(false, m_strip.current(), end, *afterAnswer);
    else
        co_await answered(edit, strip, end, *answer);
}

// Brings the conversation in line with how a request ended. Used-up credit closes the view after
// 300 ms; a failure, a null answer or a pending copy leaves the head as it was; a real answer
// updates and saves the head. The controller is used at once, so callers check `alive` first.
QCoro::Task<> ChatSending::answered(bool edit, quint64 strip, UploadEnd end, MessagePtr answer)
{
    if (end == UploadEnd::Failed || end == UploadEnd::Replaced) {
        // The copy stays in the conversation; draw it again as not sent.
        if (!edit)
            m_chat.add(ChatScreenNewMessage{});
        co_return;
    }
    if (edit) {
        // An edit or reply begun since stays as the operator has it.
        const bool stripShown = m_strip.isCurrent(strip);
        // If the edit went out under number 7 and the operator has since begun a reply, the number
        // is no longer 7 and the new reply keeps its target.
        if (stripShown) {
            m_replyOn.reset();
            m_replyMode = false;
        }
        if (answer && isNoCharge(answer)) {
            co_await closeSideLater(300);
            co_return;
        }
        if (!answer || isPendingCopy(*answer))
            co_return;
        updateVisitorFrom(*answer);
        if (m_chat.m_opChat) {
            m_chat.saveVisitor();
            m_chat.add(ChatScreenNewMessage{});
        } else {
            // The server has already taken the edit, so a failed save is only logged and the steps
            // below still run.
            try {
                m_chat.saveVisitor();
            } catch (const std::exception &) {
                qWarning().noquote() << "mylog : the conversation head was not saved after an edit";
            }
        }
        m_chat.m_visitorRepository.getMessageBox(m_chat.m_channel);
        if (stripShown)
            m_chat.add(ChatScreenCloseSide{false});
        co_return;
    }
    if (answer && isNoCharge(answer)) {
        co_await closeSideLater(300);
        co_return;
    }
    // Null does not have to mean failure: deliver() also leaves it so when the server's copy is
    // already in the box.
    if (!answer)
        co_return;
    if (isPendingCopy(*answer)) {
        // Refused: the head keeps its last real message.
        m_chat.add(ChatScreenNewMessage{});
        co_return;
    }
    updateVisitorFrom(*answer);
    m_chat.saveVisitor();
    m_chat.m_visitorRepository.getMessageBox(m_chat.m_channel);
    if (m_sideClosed && m_strip.isCurrent(strip))
        m_chat.add(ChatScreenCloseSide{false});
}

// Works in two stages: `send` uploads the bytes and stores their address, then `followUp` writes
// that address into the message and sends it.
QCoro::Task<> ChatSending::sendUpload(QByteArray file, QString name, qint64 size, bool voice)
{
    auto alive = m_chat.alive();
    if (!m_chat.m_visitor)
        co_return;
    m_uploading = true;
    m_chat.publishMessages({.focusInput = true});
    // The upload and the message that names it are one entry of the
    // session's: once the file is up its message goes, conversation open or not.
    auto message = std::make_shared<Message>(QString(), voice ? QStringLiteral("VOICE") : QStringLiteral("FILE"),
                                             QString(), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                             m_chat.teamCode());
    // Addressed before its data is known. `out` points to the same Message, so what the follow-up
    // fills in is what gets sent.
    const Outgoing out = addressed(message);
    auto address = std::make_shared<QString>();
    auto answer = std::make_shared<MessagePtr>();
    // Stays empty unless the follow-up ran with the controller alive; after a failed upload there
    // is thus no message for answered() to handle.
    auto strip = std::make_shared<std::optional<quint64>>();
    DocumentUpload write;
    write.what = sentWhat(message->type);
    write.followUpWhat = write.what;
    write.send = [&widgets = m_chat.m_widgetRepository, browser = m_chat.m_operatorRepository.broswerId(), file = std::move(file),
                  name, voice, address]() -> QCoro::Task<bool> {
        // The upload goes under a generated name; the picked name travels in the message data
        // instead. A missing or empty address counts as a failed upload.
        std::optional<QString> got;
        if (voice)
            got = co_await widgets.sendVoice(browser, generateCode(20), file);
        else
            got = co_await widgets.sendFile(browser, generateCode(20) + extensionOf(name), file);
        *address = got.value_or(QString());
        co_return !address->isEmpty();
    };
    // The controller is touched only while it lives.
    write.followUp = [this, &visitors = m_chat.m_visitorRepository, alive, out, address, answer, strip, name, size,
                      voice]() -> QCoro::Task<bool> {
        // A recording's data is the bare address. A file's is a JSON object: for "report.pdf" of
        // 2048 bytes, `name` is "report.pdf", `size` is 2048 and `url` is the address.
        QString data = *address;
        if (!voice) {
            json::Json object = json::Json::object();
            object["name"] = name.toStdString();
            object["url"] = address->toStdString();
            object["size"] = size;
            data = json::dumpText(object);
        }
        out.message->data = data;
        out.message->readData();
        if (alive) {
            m_uploading = false;
            m_chat.publishMessages();
            m_chat.m_operatorRepository.typingTime(QStringLiteral("typing"), QStringLiteral("0"));
            // The strip is taken only once the upload is done, so a reply chosen meanwhile still
            // applies. FILE and VOICE never become an edit, hence the false given to answered()
            // below.
            takeStrip(*out.message);
            *strip = m_strip.current();
        }
        QCoro::Task<bool> sending = deliver(visitors, out, answer);
        co_return co_await std::move(sending);
    };
    QCoro::Task<UploadEnd> task = handWrite(m_chat.m_visitor->widgetAu, std::move(write), alive);
    const UploadEnd end = co_await std::move(task);
    if (!alive)
        co_return;
    // The composer must not stay on "uploading".
    m_uploading = false;
    m_chat.publishMessages();
    if (*strip)
        co_await answered(false, **strip, end, *answer);
}

void ChatSending::closeSide(bool noCharge)
{
    // Answers still on their way stop matching, so they cannot close the strip a second time.
    m_strip.next();
    m_replyMode = false;
    m_replyOn.reset();
    m_editMode = false;
    m_sideClosed = true;
    if (noCharge) {
        m_chat.publish(ChatScreenClose{true});
        return;
    }
    // The strip goes, the conversation stays open.
    m_chat.publishMessages({.omitNamed = true});
}

QCoro::Task<> ChatSending::botResponseClicked(MDialog dialog)
{
    if (!m_chat.m_visitor)
        co_return;
    // While this is set, answered() queues another strip close after a successful send; clearing
    // it keeps the messages sent below from doing so.
    m_sideClosed = false;
    // Removes every suggestion with the same `dialog.c`, duplicates included, before anything is
    // sent.
    m_botResponses.removeIf([&](const BotResponse &r) { return r.dialog.c == dialog.c; });
    auto botMessage = [&](const QString &type, const QString &data) {
        auto m = std::make_shared<Message>(generateCode(5), type, data, std::nullopt, std::nullopt, m_chat.m_visitor->au,
                                           std::nullopt, m_chat.teamCode());
        m->channel = channelIdMaker(m_chat.m_visitor->widgetAu, m_chat.m_visitor->au);
        return m;
    };
    // `dialog.r` goes first as the text; `dialog.a` is the article that send() holds back as the
    // follow-up.
    co_await send(botMessage(QStringLiteral("TEXT"), dialog.r), botMessage(QStringLiteral("article"), dialog.a));
}

}  // namespace lumeno
