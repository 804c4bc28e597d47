#pragma once

#include "data/help_center.h"
#include "data/invoice.h"
#include "data/operator.h"
#include "data/visitor.h"
#include "data/widget.h"
#include "ui/chat/chat_screen_events.h"
#include "ui/chat/chat_screen_states.h"
#include "ui/chat/message_bubble.h"
#include "data/partner_widget.h"
#include "ui/utils/widgets/isolated_widget.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QStackedLayout;

namespace lumeno {

class ChatScreenBloc;
class MessageListModel;
class MessageListView;

// One open conversation: the message list under its header, the department
// chips, the visitor's typing row and the composer. It makes its own chat
// controller and draws what that publishes; the owner hears from it through
// onAction: ("", "") the pane is to close, ("move", team code) a transfer,
// ("noCharge", "noCharge") the conversation credit is used up. In the wide
// layout the owner's pane sets popCallback, which the screen calls when the
// controller closes the conversation.
class ChatScreen : public QWidget, public PopCallbackWidget {
    Q_OBJECT
public:
    using OnAction = std::function<void(const QString &action, const QString &argument)>;

    ChatScreen(VisitorPtr visitor, OnAction onAction, Operator op, bool dark,
               std::shared_ptr<QList<MWidget>> widgets, QList<HelpQustion> helpQuestions,
               QList<PartnerWidget> partnerWidgets, QWidget *parent = nullptr);
    ~ChatScreen() override;

    // The controller, made on first use; closed with the screen.
    ChatScreenBloc *bloc();
    // Where the views' events go: the controller, or the sink when one is set (tests).
    void send(ChatScreenEvent event);
    void setEventSink(std::function<void(ChatScreenEvent)> sink) { m_sink = std::move(sink); }
    // Draws a state as if the controller had published it.
    void showState(const ChatScreenState &state);

    const VisitorPtr &visitor() const { return m_visitor; }
    const Operator &op() const { return m_op; }
    bool dark() const { return m_dark; }
    const std::shared_ptr<QList<MWidget>> &widgets() const { return m_widgets; }
    const QList<HelpQustion> &helpQuestions() const { return m_helpQuestions; }
    const QList<PartnerWidget> &partnerWidgets() const { return m_partnerWidgets; }
    // The last conversation drawn, or null.
    const ChatScreenShowMessages *shown() const { return m_shown ? &*m_shown : nullptr; }

    bool narrow() const;
    double windowWidth() const;
    double maxBubbleWidth() const;

    MessageListModel *listModel() const { return m_model; }
    MessageListView *listView() const { return m_list; }
    MessageBubbleDelegate *bubbles() const { return m_delegate; }
    bool showingEmptyState() const;
    bool showingSpinner() const;
    QLabel *typingText() const { return m_typingText; }

    // The slots the header, the chips, the composer and the emoji panel stand in.
    QWidget *headerSlot() const { return m_headerSlot; }
    QWidget *chipsSlot() const { return m_chipsSlot; }
    QWidget *composerSlot() const { return m_composerSlot; }
    QWidget *emojiSlot() const { return m_emojiSlot; }
    bool emojiOpen() const { return m_emojiOpen; }
    void setEmojiOpen(bool open);

    // What a press on a part of a row does; also for tests.
    void pressRow(int row, RowHit hit, const QPoint &pos = {}, const QUrl &link = {});
    // The actions menu of an operator-side row, opened; null for other rows.
    // The message's menu, beside its "..." (above it, or below where there is no room).
    QMenu *openActions(int row);

Q_SIGNALS:
    // After every drawing of the conversation: the header, chips and
    // composer follow the state from here.
    void conversationShown(const lumeno::ChatScreenShowMessages &state);
    // The controller refused an action; the alert is up.
    void refusalShown(const QString &title, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Each creates the view of its slot; placeholders until those views exist.
    QWidget *createHeader();
    QWidget *createDepartmentChips();
    QWidget *createComposer();
    QWidget *createEmojiPanel();

    void buildLayout();
    void showSpinner();
    void showConversation(const ChatScreenShowMessages &state);
    void applyWidth();
    void openPicture(const QString &url);
    void openArticle(const Message &message);
    void pushPage(QWidget *page);

    VisitorPtr m_visitor;
    OnAction m_onAction;
    Operator m_op;
    bool m_dark;
    std::shared_ptr<QList<MWidget>> m_widgets;
    QList<HelpQustion> m_helpQuestions;
    QList<PartnerWidget> m_partnerWidgets;

    bool m_emojiOpen = false;
    std::optional<ChatScreenShowMessages> m_shown;
    bool m_listFilled = false;
    std::function<void(ChatScreenEvent)> m_sink;

    QStackedLayout *m_pages = nullptr;
    QWidget *m_spinnerPage = nullptr;
    QWidget *m_conversationPage = nullptr;
    QWidget *m_listBox = nullptr;
    QStackedLayout *m_listOrEmpty = nullptr;
    QWidget *m_empty = nullptr;
    MessageListModel *m_model = nullptr;
    MessageBubbleDelegate *m_delegate = nullptr;
    MessageListView *m_list = nullptr;
    QWidget *m_headerSlot = nullptr;
    QWidget *m_chipsSlot = nullptr;
    QWidget *m_typingRow = nullptr;
    QLabel *m_typingText = nullptr;
    QWidget *m_composerSlot = nullptr;
    QWidget *m_emojiSlot = nullptr;
    QPointer<QWidget> m_watchedWindow;

    // Last, so it is closed before the views it feeds go.
    std::unique_ptr<ChatScreenBloc> m_bloc;
};

}  // namespace lumeno
