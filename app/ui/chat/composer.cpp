/*
 * Builds the chat's input area and keeps it in step with the controller. Controller states come in
 * through onState and render, which keeps a copy in m_state; refresh then derives the suggestions,
 * icons, visible page and sizes from that copy, the current text and the local recording and emoji
 * flags. In the other direction, each text change and each button press becomes an event added to
 * the controller, so a message is never sent from here directly. Changing the input's text in code
 * also runs textChanged, and through it refresh, so fields that those read must be up to date
 * before the text is set.
 */
#include "ui/chat/composer.h"

#include "gen_l10n/app_localizations.h"
#include "ui/chat/chat_screen_bloc.h"
#include "ui/chat/composer_icons.h"
#include "ui/utils/widgets/activity_indicator.h"
#include "ui/utils/widgets/global_focus.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/core/message_display.h"
#include "ui/utils/core/shown_text.h"
#include "ui/utils/widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumeno {

namespace {

using theme::rgba;

// The button refuses focus so that clicking it leaves the caret in the text field. The caller adds
// it to a layout and sets its icon; the parent owns it.
QToolButton *iconButton(QWidget *parent, const QString &name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(theme::kComposerButtonWidth, theme::kComposerButtonHeight);
    b->setIconSize(QSize(theme::kComposerIconSize, theme::kComposerIconSize));
    return b;
}

// The little dot shown in the emoji button's place while recording.
QIcon recordingDot(bool dark)
{
    // Painted at twice the icon size and marked as ratio 2 only at the end, so the drawing below
    // works in raw pixels. With an icon size of 24 the pixmap would be 48 wide and the dot's
    // radius 9.6 pixels, which shows as 4.8.
    QPixmap pixmap(theme::kComposerIconSize * 2, theme::kComposerIconSize * 2);
    // A new pixmap has undefined contents, so the area around the dot has to be cleared first.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(theme::palette(dark).destructive);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(pixmap.width() / 2.0, pixmap.height() / 2.0), pixmap.width() / 5.0, pixmap.width() / 5.0);
    p.end();
    pixmap.setDevicePixelRatio(2);
    return QIcon(pixmap);
}

}  // namespace

// Builds all the widgets once and hidden parts stay in the layout; later calls only show, hide,
// resize or refill them. The controller is held by reference and must outlive the composer.
Composer::Composer(ChatScreenBloc &bloc, ComposerContext context, QWidget *parent)
    : QWidget(parent), m_bloc(bloc), m_context(std::move(context))
{
    setObjectName(QStringLiteral("composer"));
    const theme::Palette palette = theme::palette(m_context.dark);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    // The strip: reply, edit or bot responses.
    auto *strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("composerStrip"));
    m_strip = strip;
    auto *stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(10, 6, 6, 6);
    auto *stripColumn = new QVBoxLayout;
    stripColumn->setSpacing(2);
    m_stripTitle = new QLabel(strip);
    m_stripTitle->setFont(theme::font(theme::kBodySize - 2));
    m_stripTitle->setStyleSheet(QStringLiteral("color: %1;").arg(theme::palette(m_context.dark).grey.name()));
    // The preview or the bot lines live in this inner widget, so renderStrip can empty its layout
    // without touching the title or the close button.
    m_stripContent = new QWidget(strip);
    m_stripLines = new QVBoxLayout(m_stripContent);
    m_stripLines->setContentsMargins(0, 0, 0, 0);
    m_stripLines->setSpacing(2);
    stripColumn->addWidget(m_stripTitle);
    stripColumn->addWidget(m_stripContent);
    stripRow->addLayout(stripColumn, 1);
    m_stripClose = new QToolButton(strip);
    m_stripClose->setObjectName(QStringLiteral("composerStripClose"));
    m_stripClose->setAutoRaise(true);
    m_stripClose->setFocusPolicy(Qt::NoFocus);
    m_stripClose->setIcon(lineIcon(LineIcon::Close, theme::palette(m_context.dark).grey, 18));
    stripRow->addWidget(m_stripClose, 0, Qt::AlignTop);
    // Closing only asks the controller. The strip itself disappears when a following state has no
    // reply, edit or bot responses left to show.
    connect(m_stripClose, &QToolButton::clicked, this, [this] { m_bloc.add(ChatScreenCloseSide{false}); });
    strip->hide();
    column->addWidget(strip);

    // The suggestions.
    m_suggestionModel = new ComposerSuggestionModel(this);
    m_suggestionList = new ComposerSuggestionList(this);
    m_suggestionList->setModel(m_suggestionModel);
    m_suggestionList->setItemDelegate(new ComposerSuggestionDelegate(m_suggestionList, m_context.dark));
    // Starts collapsed; refresh gives the list its height once the text selects articles or quick
    // replies.
    m_suggestionList->setFixedHeight(0);
    connect(m_suggestionList, &ComposerSuggestionList::rowPressed, this, &Composer::pressSuggestion);
    column->addWidget(m_suggestionList);

    // The input row.
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    auto *inputBox = new QFrame(this);
    inputBox->setObjectName(QStringLiteral("composerInputBox"));
    m_inputBox = inputBox;
    inputBox->setStyleSheet(QStringLiteral("#composerInputBox { background: %1; border-radius: %2px; }")
                                .arg(theme::palette(m_context.dark).field.name())
                                .arg(theme::kComposerRadius));
    inputBox->setMinimumHeight(theme::kComposerInputMinHeight);
    inputBox->setMaximumHeight(theme::kComposerInputMaxHeight);
    auto *boxRow = new QHBoxLayout(inputBox);
    boxRow->setContentsMargins(4, 0, 8, 0);
    boxRow->setSpacing(2);
    m_emojiButton = iconButton(inputBox, QStringLiteral("composerEmoji"));
    // Replaces the size set by iconButton. The spinner below gets the same size, so swapping the
    // two when an upload starts does not shift the input beside them.
    m_emojiButton->setFixedSize(40, theme::kComposerInputMinHeight);
    connect(m_emojiButton, &QToolButton::clicked, this, &Composer::pressEmoji);
    m_spinner = new ActivityIndicator(palette.bodyText, inputBox);
    m_spinner->setFixedSize(40, theme::kComposerInputMinHeight);
    m_spinner->hide();
    boxRow->addWidget(m_emojiButton, 0, Qt::AlignBottom);
    boxRow->addWidget(m_spinner, 0, Qt::AlignBottom);
    // Two pages share one place: the text field, and a label that stands in for it while uploading
    // or recording. The text is kept while the label shows.
    m_inputStack = new QStackedWidget(inputBox);
    m_input = new ComposerInput(m_inputStack);
    // HexArgb keeps the palette colour's alpha, which a plain name() would drop.
    m_input->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; color: %1; }")
                               .arg(palette.bodyText.name(QColor::HexArgb)));
    m_status = new QLabel(m_inputStack);
    m_status->setObjectName(QStringLiteral("composerStatus"));
    m_status->setFont(theme::font(theme::kBodySize));
    m_status->setStyleSheet(QStringLiteral("color: %1;").arg(palette.bodyText.name(QColor::HexArgb)));
    m_status->setAlignment(Qt::AlignVCenter | Qt::AlignLeading);
    m_inputStack->addWidget(m_input);
    m_inputStack->addWidget(m_status);
    boxRow->addWidget(m_inputStack, 1);
    row->addWidget(inputBox, 1);

    m_actionBox = new QWidget(this);
    m_actionBox->setObjectName(QStringLiteral("composerActions"));
    auto *actions = new QHBoxLayout(m_actionBox);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(0);
    m_micButton = iconButton(m_actionBox, QStringLiteral("composerMicrophone"));
    m_attachButton = iconButton(m_actionBox, QStringLiteral("composerAttach"));
    m_sendButton = iconButton(m_actionBox, QStringLiteral("composerSend"));
    m_sendButton->setIcon(chatIcon(ChatIcon::Send, theme::palette(m_context.dark).primary));
    actions->addWidget(m_micButton);
    actions->addWidget(m_attachButton);
    actions->addWidget(m_sendButton);
    row->addWidget(m_actionBox, 0, Qt::AlignBottom);
    column->addLayout(row);
    connect(m_sendButton, &QToolButton::clicked, this, &Composer::pressSend);
    // The returned tasks are dropped on purpose of the signal: a QCoro task starts at once and
    // runs on to its end without anyone holding it.
    connect(m_micButton, &QToolButton::clicked, this, [this] { pressMicrophone(); });
    connect(m_attachButton, &QToolButton::clicked, this, [this] { pressAttach(); });
    connect(m_input, &ComposerInput::submitted, this, &Composer::submit);
    // This fires for text set in code as well as for typing, so loading an edit, picking an emoji
    // and clearing after a send all pass through textChanged.
    connect(m_input, &QPlainTextEdit::textChanged, this, &Composer::textChanged);

    // The emoji panel, made on first opening.
    m_emojiPanel = new QWidget(this);
    m_emojiPanel->setObjectName(QStringLiteral("composerEmojiPanel"));
    m_emojiPanel->setFixedHeight(theme::kEmojiPanelHeight);
    m_emojiPanel->setMaximumWidth(theme::kEmojiPanelMaxWidth);
    auto *panelLayout = new QVBoxLayout(m_emojiPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    m_emojiPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_emojiPanel->hide();
    // As wide as the composer up to its bound, centred.
    auto *panelRow = new QHBoxLayout;
    // Only the panel has a stretch factor, so it takes the width first; once it reaches its
    // maximum, the two empty stretches share what is left equally.
    panelRow->addStretch(0);
    panelRow->addWidget(m_emojiPanel, 1);
    panelRow->addStretch(0);
    column->addLayout(panelRow);

    connect(&m_bloc, &BlocBase::stateChanged, this, &Composer::onState);
    // Put off until the event loop runs again, when construction is over. A narrow layout gets no
    // focus at the start.
    if (!narrowLayout)
        QTimer::singleShot(0, m_input, [input = QPointer<ComposerInput>(m_input)] {
            if (input)
                input->setFocus(Qt::OtherFocusReason);
        });
    // Sets up the look without any state first, then applies the state the controller already
    // holds, since the signal connected above reports only later changes.
    refresh();
    onState();
}

Composer::~Composer()
{
    // Done in the body, while the members and child widgets still exist.
    releaseRecorder();
}

QString Composer::text() const
{
    return m_input->toPlainText();
}

// Recomputed from the current text at each call, in the same order as the rows refresh shows.
// Empty until a state with a visitor has arrived, because the visitor's widget takes part in the
// choice.
QList<HelpQustion> Composer::articles() const
{
    if (!m_state || !m_state->visitor)
        return {};
    return articleSuggestions(m_context.helpQuestions, m_state->visitor->widgetAu, text());
}

QList<QuickReplyPtr> Composer::replies() const
{
    if (!m_state)
        return {};
    return quickReplySuggestions(m_state->quickReplies, text());
}

void Composer::onState()
{
    // States of other kinds are ignored: m_state and everything on screen stay as the last message
    // state left them.
    if (const auto *shown = std::get_if<ChatScreenShowMessages>(&m_bloc.state()))
        render(*shown);
}

void Composer::render(const ChatScreenShowMessages &state)
{
    // Stored before anything else, because loadEditText may set the text, and that runs refresh,
    // which reads m_state.
    m_state = state;
    loadEditText(state);
    renderStrip(state);
    setGlobalFocous(m_input, QStringLiteral("userInputMessage"), state.focusInput);
    refresh();
}

// Acts only when edit mode begins or ends. Many states may arrive during one edit, and
// m_editLoaded keeps them from overwriting what the operator has typed since; leaving edit mode
// empties the field once.
void Composer::loadEditText(const ChatScreenShowMessages &state)
{
    if (!state.editMode && m_editLoaded) {
        setInputText(QString());
        m_editLoaded = false;
    } else if (state.editMode && !m_editLoaded) {
        setInputText(state.replyOn ? state.replyOn->data : QString());
        m_editLoaded = true;
    }
    if (!state.editMode)
        m_editLoaded = false;
}

void Composer::renderStrip(const ChatScreenShowMessages &state)
{
    const bool reply = state.replyMode.value_or(false);
    const QList<BotResponse> bots = state.botResponse.value_or(QList<BotResponse>());
    // The lines are rebuilt for each state. takeAt hands over the layout item but deleting that
    // does not delete its widget, so both are deleted here.
    while (QLayoutItem *item = m_stripLines->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!reply && !state.editMode && bots.isEmpty()) {
        m_strip->hide();
        return;
    }
    const bool dark = m_context.dark;
    const QString border = theme::palette(dark).stripBorder.name();
    const theme::Palette palette = theme::palette(dark);
    // A reply or an edit takes precedence over bot responses, and a reply over an edit: with both
    // flags set the title is the reply's.
    if (reply || state.editMode) {
        m_strip->setStyleSheet(QStringLiteral("#composerStrip { border: 1px solid %1; border-radius: 10px; }").arg(border));
        m_stripTitle->setText(reply ? pickText("پاسخ به", "Reply to")
                                    : pickText("ویرایش", "Edite On"));
        auto *preview = new QLabel(
            shownPart(messagePreviewTextMode(state.replyOn.get(), AppLocalizations::of(this)), kShownLineLength).text,
            m_stripContent);
        preview->setObjectName(QStringLiteral("composerStripPreview"));
        preview->setFont(theme::font(theme::kBodySize, QFont::Bold));
        preview->setStyleSheet(QStringLiteral("color: %1;").arg(palette.bodyText.name(QColor::HexArgb)));
        // Message text may contain markup; PlainText keeps the label from interpreting it.
        preview->setTextFormat(Qt::PlainText);
        m_stripLines->addWidget(preview);
    } else {
        m_strip->setStyleSheet(QStringLiteral("#composerStrip { border: none; }"));
        m_stripTitle->setText(pickText("نتیجه پردازش:", "Processing result:"));
        for (const BotResponse &bot : bots) {
            auto *line = new QToolButton(m_stripContent);
            line->setObjectName(QStringLiteral("composerBotResponse"));
            line->setAutoRaise(true);
            line->setFocusPolicy(Qt::NoFocus);
            line->setText(botResponseLine(bot.percent, bot.dialog.r));
            line->setFont(theme::font(theme::kBodySize, QFont::Bold));
            line->setStyleSheet(QStringLiteral("color: %1; text-align: right;").arg(theme::palette(dark).primary.name()));
            // The dialog is captured by value because the list it comes from is local to this
            // call, while the click comes later.
            connect(line, &QToolButton::clicked, this, [this, dialog = bot.dialog] {
                m_bloc.add(ChatScreenBotResponseClicked{dialog});
            });
            m_stripLines->addWidget(line, 0, Qt::AlignLeading);
        }
    }
    m_strip->show();
}

// Brings every part that depends on the text or a flag up to date, and can be called at any time,
// even before the first state, when uploading and edit mode count as off.
void Composer::refresh()
{
    const QString t = text();
    const ComposerMode mode = composerMode(t);
    const bool uploading = m_state && m_state->uploading;
    const bool editMode = m_state && m_state->editMode;

    QList<ComposerSuggestion> rows;
    if (mode == ComposerMode::Article) {
        const AppLocalizations &l10n = AppLocalizations::of(this);
        for (const HelpQustion &q : articles())
            rows << ComposerSuggestion{q.title, articleSubtitle(q, l10n), true};
    } else if (mode == ComposerMode::QuickReply) {
        for (const QuickReplyPtr &r : replies())
            rows << ComposerSuggestion{r->title, r->content, false};
    }
    m_suggestionModel->setRows(rows);
    // Outside plain mode the list keeps its full height even when nothing matches, so the layout
    // does not jump as matches come and go.
    m_suggestionList->setFixedHeight(mode == ComposerMode::Plain ? 0 : theme::kComposerSuggestionsHeight);

    // The emoji button's place.
    m_spinner->setVisible(uploading);
    m_emojiButton->setVisible(!uploading);
    if (m_recording)
        m_emojiButton->setIcon(recordingDot(m_context.dark));
    else
        m_emojiButton->setIcon(chatIcon(ChatIcon::EmojiFace,
                                        m_emojiOpen ? theme::palette(m_context.dark).primary : theme::palette(m_context.dark).grey));

    // An upload wins over a recording, and either one hides the text field behind the status
    // label.
    if (uploading) {
        m_status->setText(pickText("در حال ارسال", "Uploading"));
        m_inputStack->setCurrentWidget(m_status);
    } else if (m_recording) {
        m_status->setText(pickText("در حال ضبط", "Recording"));
        m_inputStack->setCurrentWidget(m_status);
    } else {
        m_inputStack->setCurrentWidget(m_input);
    }

    // One button or two: with text, or in edit mode even with an empty field, only send shows;
    // otherwise microphone and attach do. The box below is sized to match, one or two button
    // heights wide.
    const bool single = !t.isEmpty() || editMode;
    if (uploading) {
        m_actionBox->setFixedSize(0, 0);
        m_actionBox->hide();
    } else {
        m_actionBox->show();
        m_actionBox->setFixedSize(single ? theme::kComposerButtonHeight : 2 * theme::kComposerButtonHeight,
                                  theme::kComposerButtonHeight);
    }
    m_sendButton->setVisible(single);
    m_micButton->setVisible(!single);
    m_attachButton->setVisible(!single);
    // While recording, the same two buttons carry a check mark and a close icon instead of the
    // microphone and the clip.
    m_micButton->setIcon(m_recording ? chatIcon(ChatIcon::Check, theme::palette(m_context.dark).primary)
                                     : chatIcon(ChatIcon::Microphone, theme::palette(m_context.dark).grey));
    m_attachButton->setIcon(m_recording ? lineIcon(LineIcon::Close, theme::palette(m_context.dark).destructive, theme::kComposerIconSize)
                                        : chatIcon(ChatIcon::PaperClip, theme::palette(m_context.dark).grey));
    m_emojiPanel->setVisible(m_emojiOpen);
    // Comes after the page has been chosen above, since the height depends on which page is
    // current.
    fitInputHeight();
}

void Composer::fitInputHeight()
{
    // The status label always gets the minimum height, however long the hidden text is; the text
    // field gets the height its lines ask for.
    m_inputBox->setFixedHeight(m_inputStack->currentWidget() == m_input ? m_input->wantedHeight()
                                                                        : theme::kComposerInputMinHeight);
}

void Composer::setInputText(const QString &text)
{
    m_input->setPlainText(text);
    // setPlainText leaves the caret at the start, so it is moved to the end for the operator to
    // type on.
    QTextCursor end = m_input->textCursor();
    end.movePosition(QTextCursor::End);
    m_input->setTextCursor(end);
}

void Composer::focusInput()
{
    // Skips the case where the composer is on screen but the status label covers the field. Before
    // the composer is shown the request still goes through, and Qt applies it once the field
    // becomes visible.
    if (m_input->isVisible() || !isVisible())
        m_input->setFocus(Qt::OtherFocusReason);
}

void Composer::textChanged()
{
    const QString t = text();
    m_bloc.add(ChatScreenTyping{t});
    // A lone line break counts as no text. Clearing re-enters this method, which does the rest
    // with the empty text, so the outer call must stop here rather than go on with its old copy.
    if (t == QLatin1String("\n")) {
        m_input->clear();  // runs this again with the empty text
        return;
    }
    // True only when the field goes between empty and filled. Typing "a" into an empty field
    // compares false with false and flips; adding "b" compares true with false and does not.
    const bool flip = m_hasText == t.isEmpty();
    if (flip) {
        m_hasText = !t.isEmpty();
        focusInput();
    }
    refresh();
}

void Composer::sendData(ComposerMode mode, const QString &data)
{
    // Without a visitor there is nobody to address the message to, so nothing is added to the
    // controller.
    if (!m_state || !m_state->visitor)
        return;
    m_bloc.add(ChatScreenSendMessage{composerMessage(mode, data, *m_state->visitor, m_state->team)});
}

void Composer::pressSend()
{
    focusInput();
    const QString t = text();
    // The text decides both the mode and the matches, so everything is worked out before the field
    // is cleared.
    const std::optional<QString> data = composerData(t, articles(), replies());
    if (!data)
        return;  // no article matches: the text stays for the operator to mend
    sendData(composerMode(t), *data);
    // Set before clearing, so that textChanged sees no flip: false against an empty text's true.
    m_hasText = false;
    m_input->clear();
    focusInput();
}

void Composer::submit()
{
    focusInput();
    const QString t = text();
    const std::optional<QString> data = composerData(t, articles(), replies());
    if (!data)
        return;
    // Unlike the send button, Enter on an empty field sends nothing.
    if (!t.isEmpty())
        sendData(composerMode(t), *data);
    m_hasText = false;
    m_input->clear();
    focusInput();
    m_input->clear();
}

// The row counts in the list last shown, while the matches are computed again from the current
// text, hence the range checks. Pressing a row sends it; the button on a quick reply's row puts
// its content in the field for further editing instead.
void Composer::pressSuggestion(int row, bool onButton)
{
    const QString t = text();
    const ComposerMode mode = composerMode(t);
    if (mode == ComposerMode::Article) {
        if (onButton)
            return;
        const QList<HelpQustion> list = articles();
        if (row < 0 || row >= list.size())
            return;
        // An article is sent by its code, whereas a quick reply is sent as its content.
        sendData(mode, list.at(row).code);
    } else if (mode == ComposerMode::QuickReply) {
        const QList<QuickReplyPtr> list = replies();
        if (row < 0 || row >= list.size())
            return;
        if (onButton) {
            setInputText(quickReplyAddText(t, list.at(row)->content));
            focusInput();
            return;
        }
        sendData(mode, list.at(row)->content);
    } else {
        return;
    }
    m_input->clear();
    focusInput();
}

void Composer::pressEmoji()
{
    // While recording, this button's place only shows the dot.
    if (m_recording)
        return;
    m_emojiOpen = !m_emojiOpen;
    // The picker is made before refresh shows the panel, so the panel does not open empty and fill
    // later.
    if (m_emojiOpen)
        ensureEmojiPanel();
    m_input->clearFocus();
    refresh();
}

void Composer::ensureEmojiPanel()
{
    // Made at most once. When no picker is available m_emojiPicker stays null, so the next opening
    // tries again.
    if (m_emojiPicker)
        return;
    const auto picker = platform::services().emojiPicker;
    if (!picker || !picker->isAvailable())
        return;
    // The callbacks belong to the picker; the guarded pointer turns a call that comes after the
    // composer is gone into nothing.
    QPointer<Composer> self = this;
    m_emojiPicker = picker->create(
        m_emojiPanel, [self](const QString &emoji) { if (self) self->pickEmoji(emoji); },
        [self] { if (self) self->emojiBackspace(); });
    if (m_emojiPicker)
        m_emojiPanel->layout()->addWidget(m_emojiPicker);
}

void Composer::pickEmoji(const QString &emoji)
{
    // The emoji goes at the end of the text, wherever the caret stood; emojiBackspace likewise
    // removes from the end.
    setInputText(text() + emoji);
}

void Composer::emojiBackspace()
{
    const QString t = text();
    if (!t.isEmpty())
        setInputText(removeLastCharacter(t));
}

}  // namespace lumeno
