/*
 * Builds the widgets of one conversation once, then redraws them from the states its controller
 * publishes. The first header, chips or composer to be built asks bloc() for the controller, so it
 * exists before the constructor ends, and a zero timer then plays the initial state. showState
 * turns that state into a load request, and passes a message state to showConversation when it
 * belongs to this screen's visitor. Input takes the other direction: a press on a row arrives in
 * pressRow, which sends an event, opens a page or menu, or drives a recording's player. m_shown
 * keeps the last drawn state, which the menu and the article page read later.
 */
#include "ui/chat/chat_screen.h"

#include "data/repository/operator_repository.h"
#include "data/repository/visitor_repository.h"
#include "data/repository/widget_repository.h"
#include "ui/chat/chat_header.h"
#include "ui/chat/department_chips.h"
#include "ui/chat/chat_screen_bloc.h"
#include "ui/chat/composer.h"
#include "ui/chat/message_list_model.h"
#include "ui/chat/message_list_view.h"
#include "ui/image_view/image_view_screen.h"
#include "ui/utils/widgets/activity_indicator.h"
#include "ui/utils/widgets/console_menu.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/net/external_links.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/core/shown_text.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"
#include "ui/widget/home/widget_article.h"

#include <QDebug>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace lumeno {

namespace {

// The large grey outline and the text of a conversation without messages.
class EmptyChat : public QWidget {
public:
    // The stretches above and below the icon and text share the spare height equally, which keeps
    // the pair in the vertical middle.
    explicit EmptyChat(QWidget *parent) : QWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        layout->addStretch();
        auto *icon = new QLabel(this);
        icon->setPixmap(lineIcon(LineIcon::ChatBubble, theme::palette(parent).placeholder, 96).pixmap(96, 96));
        icon->setAlignment(Qt::AlignCenter);
        layout->addWidget(icon);
        auto *text = new QLabel(pickText("هنوز پیامی نیست", "There is no message yet"),
                                this);
        text->setObjectName(QStringLiteral("emptyText"));
        text->setAlignment(Qt::AlignCenter);
        text->setFont(theme::font(theme::kBodySize + 2, 400));
        QPalette pal = text->palette();
        pal.setColor(QPalette::WindowText, theme::palette(parent).placeholder);
        text->setPalette(pal);
        layout->addWidget(text);
        layout->addStretch();
    }
};

// A slot's stand-in until its real view is plugged in.
QWidget *placeholder(QWidget *parent, const QString &name, int height, bool framed, bool dark)
{
    auto *w = new QWidget(parent);
    w->setObjectName(name);
    w->setFixedHeight(height);
    if (framed) {
        w->setAttribute(Qt::WA_StyledBackground);
        w->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 14px; }")
                             .arg(name,
                                  theme::palette(dark).bubbleOut.name(),
                                  theme::palette(dark).fieldBorder.name()));
    }
    return w;
}

// The widget centred in a row, as wide as the row allows up to its maximum width.
QHBoxLayout *centred(QWidget *widget)
{
    // The widget has stretch 1 against 0 at the sides, so it takes the whole row until it reaches
    // its maximum width; past that only the side spacers can grow, by equal parts. A maximum of
    // 600 in a row of 1000 leaves 200 on each side. The row has no parent yet: the caller must add
    // it to a layout.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(0);
    widget->setSizePolicy(QSizePolicy::Expanding, widget->sizePolicy().verticalPolicy());
    row->addWidget(widget, 1);
    row->addStretch(0);
    return row;
}

// A deletion is a message of its own whose data holds the target's id, while its own id stays
// empty. The department is that of the team passed in, not the one stored in the target; without a
// team it is left unset.
Message deleteRecord(const Message &target, const std::optional<Team> &team)
{
    Message m;
    m.id = QString();
    m.type = QStringLiteral("DELETE");
    m.data = target.id;
    m.department = team ? OptText(team->code) : OptText();
    return m;
}

}  // namespace

// A null widget list is replaced by an empty one, so later code may dereference m_widgets
// unchecked. The controller gets this same list, not a copy.
ChatScreen::ChatScreen(VisitorPtr visitor, OnAction onAction, Operator op, bool dark,
                       std::shared_ptr<QList<MWidget>> widgets, QList<HelpQustion> helpQuestions,
                       QList<PartnerWidget> partnerWidgets, QWidget *parent)
    : QWidget(parent),
      m_visitor(std::move(visitor)),
      m_onAction(std::move(onAction)),
      m_op(std::move(op)),
      m_dark(dark),
      m_widgets(widgets ? std::move(widgets) : std::make_shared<QList<MWidget>>()),
      m_helpQuestions(std::move(helpQuestions)),
      m_partnerWidgets(std::move(partnerWidgets))
{
    qDebug().noquote() << "mylog : chatScreen created";
    // Comes before buildLayout because views such as EmptyChat take their colours from their
    // parent while they are being made.
    theme::markDark(this, m_dark);
    // Its own background: as a page of the window's stack it stands outside the shell's panes.
    QPalette background = palette();
    background.setColor(QPalette::Window, theme::palette(m_dark).screenBackground);
    background.setColor(QPalette::WindowText, theme::palette(m_dark).bodyText);
    setPalette(background);
    setAutoFillBackground(true);
    buildLayout();
    showSpinner();
    // The first build: the initial state, after the owner has placed the screen.
    QTimer::singleShot(0, this, [this] {
        // If showState has drawn a conversation before the event loop gets here, the initial state
        // is skipped; it would ask for a second load and put the spinner over the messages. With a
        // sink set, a fresh initial state is used in place of the controller's.
        if (!m_shown)
            showState(m_sink ? ChatScreenState(ChatScreenInitial{}) : bloc()->state());
    });
}

// The controller is closed here and deleted with the members. The child widgets go later, in the
// QWidget destructor, so the header, chips and composer outlive the controller they were given by
// reference and must not use it while being destroyed.
ChatScreen::~ChatScreen()
{
    if (m_bloc)
        m_bloc->close();
    qDebug().noquote() << "mylog : chatScreen disposed";
}

// The connection is made together with the controller, so each published state reaches showState
// once however often this is called. The bare pointer in the lambda is valid whenever it runs, as
// the connection ends with its sender.
ChatScreenBloc *ChatScreen::bloc()
{
    if (!m_bloc) {
        m_bloc = std::make_unique<ChatScreenBloc>(OperatorRepository::instance(), WidgetRepository::instance(),
                                                  VisitorRepository::instance(), m_widgets);
        ChatScreenBloc *raw = m_bloc.get();
        connect(raw, &BlocBase::stateChanged, this, [this, raw] { showState(raw->state()); });
    }
    return m_bloc.get();
}

// With a sink set, the events this screen sends, including the load that answers the initial
// state, go to the sink and not to the controller.
void ChatScreen::send(ChatScreenEvent event)
{
    if (m_sink)
        m_sink(std::move(event));
    else
        bloc()->add(std::move(event));
}

// Layout decisions follow the whole window, not the pane: a screen 500 wide inside a window of
// 1200 counts as 1200.
double ChatScreen::windowWidth() const
{
    const QWidget *w = window();
    return w ? w->width() : width();
}

bool ChatScreen::narrow() const
{
    return isNarrowWidth(windowWidth());
}

double ChatScreen::maxBubbleWidth() const
{
    return maxBubbleWidthFor(windowWidth());
}

// Runs once, from the constructor. The spinner and the conversation are two pages of m_pages, and
// the list and the empty text are two pages of m_listOrEmpty inside the second. applyWidth comes
// last because it needs the conversation page, the delegate and the list.
void ChatScreen::buildLayout()
{
    m_pages = new QStackedLayout(this);
    m_spinnerPage = new QWidget(this);
    auto *spinnerLayout = new QGridLayout(m_spinnerPage);
    auto *spinner = new ActivityIndicator(theme::palette(m_dark).placeholder, m_spinnerPage);
    spinner->setObjectName(QStringLiteral("chatSpinner"));
    spinnerLayout->addWidget(spinner, 0, 0, Qt::AlignCenter);
    m_pages->addWidget(m_spinnerPage);

    m_conversationPage = new QWidget(this);
    auto *column = new QVBoxLayout(m_conversationPage);
    column->setSpacing(4);

    // The list under the header, both in one cell.
    auto *stack = new QGridLayout;
    stack->setContentsMargins(0, 0, 0, 0);
    auto *listColumn = new QVBoxLayout;
    // The list and the header share a grid cell, so this top margin is what keeps the list from
    // starting underneath the header.
    listColumn->setContentsMargins(0, theme::kChatHeaderHeight, 0, 0);
    m_listBox = new QWidget(m_conversationPage);
    m_listBox->setMinimumWidth(theme::kChatListMinWidth);
    m_listBox->setMaximumWidth(theme::kChatListMaxWidth);
    m_listOrEmpty = new QStackedLayout(m_listBox);
    // The model comes first, then the delegate, then the view, since each takes the ones made
    // before it.
    m_model = new MessageListModel(this);
    m_delegate = new MessageBubbleDelegate(m_model, this);
    m_list = new MessageListView(m_model, m_delegate, m_listBox);
    m_list->setObjectName(QStringLiteral("messageList"));
    m_empty = new EmptyChat(m_listBox);
    m_listOrEmpty->addWidget(m_list);
    m_listOrEmpty->addWidget(m_empty);
    m_listBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    listColumn->addLayout(centred(m_listBox), 1);
    stack->addLayout(listColumn, 0, 0);
    // Made after m_listBox with the same parent, so it stacks above the list in the shared cell.
    m_headerSlot = createHeader();
    m_headerSlot->setMaximumWidth(theme::kChatHeaderMaxWidth);
    auto *headerRow = centred(m_headerSlot);
    auto *headerColumn = new QVBoxLayout;
    headerColumn->addLayout(headerRow);
    // The stretch takes the rest of the cell's height and so holds the header at the top.
    headerColumn->addStretch(1);
    stack->addLayout(headerColumn, 0, 0);
    column->addLayout(stack, 1);

    m_chipsSlot = createDepartmentChips();
    m_chipsSlot->setMaximumWidth(theme::kChatChipsMaxWidth);
    column->addLayout(centred(m_chipsSlot));

    m_typingRow = new QWidget(m_conversationPage);
    m_typingRow->setObjectName(QStringLiteral("typingRow"));
    m_typingRow->setMaximumWidth(theme::kChatTypingMaxWidth);
    auto *typing = new QHBoxLayout(m_typingRow);
    typing->setContentsMargins(10, 2, 10, 2);
    m_typingText = new QLabel(m_typingRow);
    m_typingText->setObjectName(QStringLiteral("typingText"));
    // The direction is fixed and AlignAbsolute keeps left meaning left, so the text is not
    // mirrored when the rest of the interface runs right to left.
    m_typingText->setLayoutDirection(Qt::LeftToRight);
    m_typingText->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    m_typingText->setWordWrap(true);
    m_typingText->setFont(theme::font(theme::kChatSmallTextSize + 1, 300));
    // Measured from the label's own font, so it has to follow setFont. With a line spacing of 18
    // and a limit of 3 lines, the label would stop growing at 54 pixels.
    m_typingText->setMaximumHeight(QFontMetrics(m_typingText->font()).lineSpacing() * theme::kChatTypingMaxLines);
    QPalette pal = m_typingText->palette();
    pal.setColor(QPalette::WindowText, theme::palette(m_dark).placeholder);
    m_typingText->setPalette(pal);
    typing->addWidget(m_typingText, 1);
    typing->addWidget(new ActivityIndicator(theme::palette(m_dark).placeholder, m_typingRow));
    m_typingRow->hide();
    column->addLayout(centred(m_typingRow));

    m_composerSlot = createComposer();
    m_composerSlot->setMinimumWidth(theme::kComposerMinWidth);
    m_composerSlot->setMaximumWidth(theme::kComposerMaxWidth);
    column->addLayout(centred(m_composerSlot));

    m_emojiSlot = createEmojiPanel();
    // The placeholder is made with height 0 and gets its height here. While hidden it takes no
    // room in the column.
    m_emojiSlot->setFixedHeight(theme::kEmojiPanelHeight);
    m_emojiSlot->setMaximumWidth(theme::kEmojiPanelMaxWidth);
    m_emojiSlot->hide();
    column->addLayout(centred(m_emojiSlot));
    m_pages->addWidget(m_conversationPage);

    connect(m_list, &MessageListView::rowPressed, this,
            [this](int row, RowHit hit, const QPoint &pos, const QUrl &link, const QRect &) {
                pressRow(row, hit, pos, link);
            });
    // Gives the margins and the delegate's widths a first value; showEvent repeats this once the
    // real window is known.
    applyWidth();
}

QWidget *ChatScreen::createHeader()
{
    ChatHeaderContext context{m_visitor, m_op, m_dark, m_onAction, {}};
    // This screen raises the alert for a refused action itself, in showState, so the header is
    // told not to.
    context.showsRefusals = false;
    auto *header = new ChatHeader(*bloc(), std::move(context), m_conversationPage);
    header->setObjectName(QStringLiteral("chatHeaderSlot"));
    return header;
}

QWidget *ChatScreen::createDepartmentChips()
{
    auto *chips = new DepartmentChips(*bloc(), m_op, m_dark, m_conversationPage);
    chips->setObjectName(QStringLiteral("departmentChipsSlot"));
    return chips;
}

QWidget *ChatScreen::createComposer()
{
    auto *composer = new Composer(*bloc(), ComposerContext{m_helpQuestions, m_partnerWidgets, m_dark}, m_conversationPage);
    composer->setObjectName(QStringLiteral("composerSlot"));
    // showState reaches the text input through this proxy, knowing the composer only as a plain
    // QWidget.
    composer->setFocusProxy(composer->input());
    return composer;
}

// The composer holds its emoji panel; this slot stays empty.
QWidget *ChatScreen::createEmojiPanel()
{
    return placeholder(m_conversationPage, QStringLiteral("emojiPanelSlot"), 0, false, m_dark);
}

void ChatScreen::setEmojiOpen(bool open)
{
    m_emojiOpen = open;
    m_emojiSlot->setVisible(open);
}

// The top-level window can change whenever the screen is placed under another parent, so it is
// looked up again at each show and the resize filter moves along with it. The old window is held
// in a QPointer, which turns null if that window has been deleted, and nothing is removed from it
// then.
void ChatScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QWidget *w = window();
    if (w != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = w;
        if (w && w != this)
            w->installEventFilter(this);
    }
    applyWidth();
}

// The resize is only observed: the base class's answer is returned, so the window still handles
// its own event.
bool ChatScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Resize)
        applyWidth();
    return QWidget::eventFilter(watched, event);
}

// Changes only the width and colour fields of the delegate's present context and hands it back, so
// the visitor, team and other values set by showConversation survive a resize.
void ChatScreen::applyWidth()
{
    const int side = narrow() ? theme::kChatSideMarginNarrow : theme::kChatSideMarginWide;
    // The limit itself belongs to the wide side: a window of 960 gets a bottom margin of 20, one
    // of 959 gets 10.
    const int bottom = windowWidth() >= 960 ? 20 : 10;
    if (auto *column = qobject_cast<QVBoxLayout *>(m_conversationPage->layout()))
        column->setContentsMargins(side, 0, side, bottom);
    BubbleContext context = m_delegate->context();
    context.maxBubbleWidth = maxBubbleWidth();
    context.windowWidth = windowWidth();
    context.dark = m_dark;
    m_delegate->setContext(std::move(context));
    m_list->viewport()->update();
}

// Both stacks have to agree, because the inner one keeps its page while the spinner covers the
// conversation.
bool ChatScreen::showingEmptyState() const
{
    return m_pages->currentWidget() == m_conversationPage && m_listOrEmpty->currentWidget() == m_empty;
}

bool ChatScreen::showingSpinner() const
{
    return m_pages->currentWidget() == m_spinnerPage;
}

void ChatScreen::showSpinner()
{
    m_pages->setCurrentWidget(m_spinnerPage);
}

// Draws one state. Only a message state for this visitor replaces what is on the conversation
// page; the initial and closing states bring back the spinner, and a refusal leaves the current
// page as it is.
void ChatScreen::showState(const ChatScreenState &state)
{
    if (std::holds_alternative<ChatScreenInitial>(state)) {
        // Nothing has been read yet, so the screen asks for its own conversation; the messages
        // arrive later as a state of their own.
        send(ChatScreenLoad{m_visitor, m_op});
        showSpinner();
    } else if (const auto *close = std::get_if<ChatScreenClose>(&state)) {
        if (close->noCharge && m_onAction)
            m_onAction(QStringLiteral("noCharge"), QStringLiteral("noCharge"));
        // Put off to the next turn of the event loop so that the owner's callback does not run in
        // the middle of handling this state. The timer belongs to the screen and dies with it, and
        // the width is judged when it fires.
        QTimer::singleShot(0, this, [this] {
            if (!narrow() && popCallback)
                popCallback();
        });
        showSpinner();
    } else if (const auto *shown = std::get_if<ChatScreenShowMessages>(&state)) {
        if (shown->focusInput && !narrow() && m_composerSlot->focusProxy())
            m_composerSlot->focusProxy()->setFocus();
        // A state with no visitor counts as a foreign one too. The screen asks again for its own
        // visitor and returns before showConversation, so m_shown still holds the last
        // conversation drawn.
        if (!shown->visitor || !m_visitor || shown->visitor->au != m_visitor->au) {
            // Another conversation's state is never drawn.
            send(ChatScreenLoad{m_visitor, m_op});
            showSpinner();
            return;
        }
        showConversation(*shown);
    } else if (const auto *refused = std::get_if<ChatScreenActionRefused>(&state)) {
        const AppLocalizations &l10n = AppLocalizations::of(this);
        const QString title = chatRefusalTitle(l10n);
        const QString text = chatRefusalText(*refused, l10n);
        // Sent before oneBtnDialog is called.
        Q_EMIT refusalShown(title, text);
        oneBtnDialog(this, title, text, pickText(l10n, "باشه", "OK"));
    }
}

// Expects a state whose visitor is set, which showState has checked. The delegate gets its context
// before the model gets its rows, so a measurement set off by the new rows already uses the new
// team, visitor and widths.
void ChatScreen::showConversation(const ChatScreenShowMessages &state)
{
    m_shown = state;
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const QList<MessagePtr> rows = chatListRows(state.messages, state.team ? state.team->code : QString(), l10n);

    BubbleContext context = m_delegate->context();
    context.visitor = state.visitor;
    context.wiOperators = state.wiOperators;
    context.team = state.team;
    context.op = m_op;
    context.dark = m_dark;
    context.widgets = m_widgets;
    context.helpQuestions = m_helpQuestions;
    context.maxBubbleWidth = maxBubbleWidth();
    context.windowWidth = windowWidth();
    // Cleared first, because the context is a copy of the previous one and would otherwise keep a
    // pointer from the last drawing. The first row of type "seen" wins: of rows seen A, text, seen
    // B, it is A. The pointer is bare, so something else must own that message while the context
    // is in use.
    context.newestSeen = nullptr;
    for (const MessagePtr &m : rows) {
        if (m->type == QLatin1String("seen")) {
            context.newestSeen = m.get();
            break;
        }
    }
    // The delegate outlives the controller when the screen is destroyed; the guarded pointer then
    // makes each message count as sent.
    QPointer<ChatScreenBloc> bloc = m_bloc.get();
    context.isNotSent = [bloc](const Message &m) { return bloc && bloc->isNotSent(m); };
    m_delegate->setContext(std::move(context));
    // The flag is false for the first filling and true for each later one, another team's rows
    // included, since nothing sets it back.
    m_model->setRows(keyedRows(rows), m_listFilled);
    m_listFilled = true;

    // Emptiness is judged by the rows left after chatListRows, not by the messages in the state.
    m_listOrEmpty->setCurrentWidget(showsEmptyState(rows) ? m_empty : static_cast<QWidget *>(m_list));
    const bool typing = state.visitor->isTyping;
    m_typingText->setText(typing ? shownWrapped(state.visitor->isTypingVal) : QString());
    m_typingRow->setVisible(typing);
    m_pages->setCurrentWidget(m_conversationPage);
    m_list->viewport()->update();
    // Comes last, so listeners find the rows, the typing text and the page already in place.
    Q_EMIT conversationShown(state);
}

void ChatScreen::pressRow(int row, RowHit hit, const QPoint &pos, const QUrl &link)
{
    // With 5 rows, both -1 and 5 are ignored, and the message lookup below gets a valid index.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const MessagePtr message = m_model->message(row);
    switch (hit) {
    case RowHit::None:
    case RowHit::Text:
        break;
    case RowHit::ReplyButton:
        send(ChatScreenReplyMessage{message});
        break;
    case RowHit::Actions:
        openActions(row);
        break;
    case RowHit::FileCard:
        openExternalLink(downloaderAddress(message->file.url));
        break;
    case RowHit::Picture:
        openPicture(message->file.url);
        break;
    case RowHit::Article:
        openArticle(*message);
        break;
    case RowHit::PlayButton: {
        // A player is made at the first press on a recording. The repaint connection is made only
        // then, so further presses do not add to it; it updates the list's viewport, where the
        // player is drawn.
        PlayerWidget *player = m_model->existingPlayer(message->id);
        if (!player) {
            player = m_model->player(message->id);
            connect(player, &PlayerWidget::changed, m_list->viewport(), qOverload<>(&QWidget::update));
        }
        player->press(message->data);
        break;
    }
    case RowHit::Slider: {
        PlayerWidget *player = m_model->existingPlayer(message->id);
        // A recording without a player has nothing to seek in, so the press is dropped.
        if (!player)
            break;
        const QRect rect = m_list->rowRect(row);
        // The geometry is taken at the row's natural height for its present width, not at the
        // height the row has in the list.
        const RowGeometry g = m_delegate->geometry(
            row, QRect(rect.left(), rect.top(), rect.width(), m_delegate->naturalHeight(row, rect.width())));
        const QRect slider = PlayerWidget::sliderRect(g.content);
        // Right to left: the start of the recording is on the right.
        const double share = std::clamp(double(slider.right() - pos.x()) / std::max(1, slider.width()), 0.0, 1.0);
        // A slider at x 100 with width 200 has its right() at 299, so a press at 249 gives 50 /
        // 200 = 0.25 and seeks to 20 of a maximum of 80. Presses beyond the ends are clamped to 0
        // or 1, and the least width of 1 avoids a division by zero.
        player->seek(share * player->sliderMaximum());
        break;
    }
    case RowHit::Link:
        openExternalLink(link);
        break;
    }
}

// Gives null for a row out of range, for a row that is not a bubble and for the visitor's own
// messages. Otherwise the menu is already open when it is returned.
QMenu *ChatScreen::openActions(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return nullptr;
    const RowView v = m_delegate->view(row);
    if (v.kind != RowView::Kind::Bubble || v.visitorSide)
        return nullptr;
    const MessagePtr message = m_model->message(row);
    auto *menu = new ConsoleMenu(m_dark, QStringLiteral("messageActions"), this);
    const AppLocalizations &l10n = AppLocalizations::of(this);
    // The team is copied as the menu opens, and the actions hold the message itself, not its row
    // number. Rows may move or the team may change while the menu is up, and the choice still
    // applies to what was pressed.
    const std::optional<Team> team = m_shown ? m_shown->team : std::nullopt;
    menu->addActionRow({
        {QStringLiteral("deleteAction"), pickText(l10n, "حذف", "Delete"), true, true,
         [this, message, team] {
             send(ChatScreenSendMessage{std::make_shared<Message>(deleteRecord(*message, team))});
         }},
        {QStringLiteral("editAction"), pickText(l10n, "ویرایش", "Edite"), false,
         v.editEnabled, [this, message] { send(ChatScreenEditMessage{message}); }},
        {QStringLiteral("replyAction"), pickText(l10n, "پاسخ", "Reply"), false, true,
         [this, message] { send(ChatScreenReplyMessage{message}); }},
    });
    // Beside the "..." that opened it, from its reading start, leaving it in sight.
    QWidget *viewport = m_list->viewport();
    const QRect opener = m_delegate->geometry(row, m_list->rowRect(row)).opener;
    // The menu has not been shown yet, so its size comes from the hint, raised to its minimum.
    const QSize size = menu->sizeHint().expandedTo(menu->minimumSize());
    const int gap = theme::kMenuItemPadding;
    // Right to left, the right edges line up: with the opener's right() at 299 and a menu 160
    // wide, x is 140.
    const int x = isRightToLeft() ? opener.right() + 1 - size.width() : opener.left();
    int y = opener.top() - gap - size.height();
    // The room is measured inside the list's viewport. With the opener's top at 100, a gap of 8
    // and a menu 120 high, y would be -28, so the menu goes below: a bottom at 123 gives 132.
    if (y < 0)
        y = opener.bottom() + 1 + gap;
    menu->popUpAt(viewport, viewport->mapToGlobal(QPoint(x, y)));
    return menu;
}

// In the window case the page stays owned by the screen and is deleted when it is closed, or with
// the screen if that goes first. setParent hides a widget, so show has to follow it.
void ChatScreen::pushPage(QWidget *page)
{
    if (PageStack *stack = PageStack::of(this)) {
        stack->show(page);
        return;
    }
    // Outside a navigator (a screen on its own) the page opens as a window.
    page->setParent(this, Qt::Window);
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->resize(window()->size());
    page->show();
}

void ChatScreen::openPicture(const QString &url)
{
    // Made under the screen, so that it takes the screen's dark or light colours.
    pushPage(new ImageViewScreen(url, this));
}

void ChatScreen::openArticle(const Message &message)
{
    const HelpQustion *question = articleFor(message.data, m_helpQuestions);
    if (!question)
        return;
    // The widget is looked up through the visitor last drawn. Before the first drawing, or when
    // none matches, the article opens with a default MWidget.
    const MWidget *widget = m_shown && m_shown->visitor ? widgetFor(m_shown->visitor->widgetAu, *m_widgets) : nullptr;
    pushPage(new WidgetArticle(*question, widget ? *widget : MWidget{}));
}

}  // namespace lumeno
