#pragma once

#include "data/automation.h"
#include "data/json.h"
#include "data/message.h"
#include "ui/chat/chat_screen_states.h"
#include "ui/utils/core/document_uploads.h"
#include "ui/utils/core/editor_generation.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QCoro/QCoroTask>

namespace lumeno {

class ChatScreenBloc;

// The chat controller's sending: texts, files, voices and bot responses, what
// their answers do, and the edit or reply strip the next text goes with.
class ChatSending {
public:
    explicit ChatSending(ChatScreenBloc &chat) : m_chat(chat) {}

    // A message as this conversation sends it.
    struct Outgoing {
        MessagePtr message;
        QString chone;
        QString chtwo;
        QString client;
        QString wiau;
        json::Json mail;
    };

    // Another conversation opens: no strip, nothing uploading.
    void reset();
    void edit(MessagePtr message);
    void reply(MessagePtr message);
    // `after`, when given, goes 2 s after the server took `message`.
    QCoro::Task<> send(MessagePtr message, MessagePtr after = {});
    QCoro::Task<> sendUpload(QByteArray file, QString name, qint64 size, bool voice);
    QCoro::Task<> botResponseClicked(MDialog dialog);
    void closeSide(bool noCharge);

    bool editMode() const { return m_editMode; }
    bool replyMode() const { return m_replyMode; }
    const MessagePtr &replyOn() const { return m_replyOn; }
    bool uploading() const { return m_uploading; }
    bool sideClosed() const { return m_sideClosed; }
    void setBotResponses(QList<BotResponse> responses) { m_botResponses = std::move(responses); }
    const QList<BotResponse> &botResponses() const { return m_botResponses; }

private:
    Outgoing addressed(MessagePtr message) const;
    // The edit or reply strip goes with a message about to be sent: true
    // when the message becomes the edit.
    bool takeStrip(Message &message);
    // How the refused-save alert names a message once its conversation is gone.
    QString sentWhat(const QString &type) const;
    // What this conversation does with a message's answer.
    QCoro::Task<> answered(bool edit, quint64 strip, UploadEnd end, MessagePtr answer);
    QCoro::Task<> closeSideLater(int ms);
    void updateVisitorFrom(const Message &answer);

    ChatScreenBloc &m_chat;
    MessagePtr m_replyOn;
    bool m_replyMode = false;
    bool m_editMode = false;
    bool m_uploading = false;
    bool m_sideClosed = false;
    // The edit or reply strip: a late answer closes only the one it was sent from.
    EditorGeneration m_strip;
    QList<BotResponse> m_botResponses;
};

}  // namespace lumeno
