#pragma once

#include "data/help_center.h"
#include "platform/services.h"
#include "ui/chat/chat_screen_states.h"
#include "ui/chat/composer_input.h"
#include "ui/chat/composer_logic.h"
#include "ui/chat/composer_suggestions.h"
#include "data/partner_widget.h"

#include <QPointer>
#include <QCoro/QCoroTask>

#include <memory>

class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace lumeno {

class ActivityIndicator;
class ChatScreenBloc;

// What the composer needs of its screen besides the controller's states.
struct ComposerContext {
    QList<HelpQustion> helpQuestions;
    QList<PartnerWidget> partnerWidgets;
    bool dark = false;
};

// The lower part of the chat: the strip of the reply, edit or bot
// responses, the suggestions, the input row and the emoji panel. It follows
// the controller's states and turns the operator's input into its events.
class Composer : public QWidget {
    Q_OBJECT
public:
    Composer(ChatScreenBloc &bloc, ComposerContext context, QWidget *parent = nullptr);
    ~Composer() override;

    ComposerInput *input() const { return m_input; }
    QWidget *strip() const { return m_strip; }
    QLabel *stripTitle() const { return m_stripTitle; }
    QWidget *stripContent() const { return m_stripContent; }
    QToolButton *stripClose() const { return m_stripClose; }
    ComposerSuggestionList *suggestions() const { return m_suggestionList; }
    const QList<ComposerSuggestion> &suggestionRows() const { return m_suggestionModel->rows(); }
    QToolButton *emojiButton() const { return m_emojiButton; }
    QToolButton *sendButton() const { return m_sendButton; }
    QToolButton *microphoneButton() const { return m_micButton; }
    QToolButton *attachButton() const { return m_attachButton; }
    QWidget *actionBox() const { return m_actionBox; }
    QWidget *emojiPanel() const { return m_emojiPanel; }
    QLabel *statusText() const { return m_status; }

    bool recording() const { return m_recording; }
    bool emojiOpen() const { return m_emojiOpen; }
    bool hasText() const { return m_hasText; }
    bool editLoaded() const { return m_editLoaded; }
    ComposerMode mode() const { return composerMode(text()); }
    QString text() const;

    // The buttons' work; the handlers of the file picker and the recorder
    // finish when the file is sent or refused.
    void pressSend();
    void submit();
    QCoro::Task<> pressAttach();
    QCoro::Task<> pressMicrophone();
    QCoro::Task<> cannotRecord(QString why);
    void pressEmoji();
    void pressSuggestion(int row, bool onButton);
    void pickEmoji(const QString &emoji);
    void emojiBackspace();

private:
    void onState();
    void render(const ChatScreenShowMessages &state);
    void loadEditText(const ChatScreenShowMessages &state);
    void renderStrip(const ChatScreenShowMessages &state);
    void refresh();
    void textChanged();
    void sendData(ComposerMode mode, const QString &data);
    void setInputText(const QString &text);
    void focusInput();
    void ensureEmojiPanel();
    void releaseRecorder();
    void fitInputHeight();

    QList<HelpQustion> articles() const;
    QList<QuickReplyPtr> replies() const;

    ChatScreenBloc &m_bloc;
    ComposerContext m_context;
    std::optional<ChatScreenShowMessages> m_state;

    QWidget *m_strip = nullptr;
    QLabel *m_stripTitle = nullptr;
    QWidget *m_stripContent = nullptr;
    QVBoxLayout *m_stripLines = nullptr;
    QToolButton *m_stripClose = nullptr;
    ComposerSuggestionModel *m_suggestionModel = nullptr;
    ComposerSuggestionList *m_suggestionList = nullptr;
    QWidget *m_inputBox = nullptr;
    QToolButton *m_emojiButton = nullptr;
    ActivityIndicator *m_spinner = nullptr;
    QStackedWidget *m_inputStack = nullptr;
    ComposerInput *m_input = nullptr;
    QLabel *m_status = nullptr;
    QWidget *m_actionBox = nullptr;
    QToolButton *m_micButton = nullptr;
    QToolButton *m_attachButton = nullptr;
    QToolButton *m_sendButton = nullptr;
    QWidget *m_emojiPanel = nullptr;
    QWidget *m_emojiPicker = nullptr;

    std::unique_ptr<platform::Recorder> m_recorder;
    bool m_recording = false;
    bool m_emojiOpen = false;
    bool m_hasText = false;
    bool m_editLoaded = false;
    bool m_busy = false;  // a pick or a recording's stop under way
    bool m_changing = false;
};

}  // namespace lumeno
