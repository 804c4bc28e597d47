#include "ui/chat/composer.h"

#include "gen_l10n/app_localizations.h"
#include "ui/chat/chat_screen_bloc.h"
#include "ui/chat/composer_icons.h"
#include "ui/utils/widgets/activity_indicator.h"
#include "ui/utils/net/codes.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/global_focus.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/core/message_display.h"
#include "ui/utils/core/shown_text.h"
#include "ui/utils/widgets/theme.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumeno {

namespace {

constexpr int kSubtitleRole = Qt::UserRole + 1;
constexpr int kArticleRole = Qt::UserRole + 2;

QColor rgba(QRgb value) { return QColor::fromRgba(value); }

QString tr2(const QString &fa, const QString &en) { return pickText(fa, en); }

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

// Paints a suggestion: the small button at the reading start, then the
// title over one grey line.
class SuggestionDelegate : public QStyledItemDelegate {
public:
    SuggestionDelegate(ComposerSuggestionList *list, bool dark) : QStyledItemDelegate(list), m_list(list), m_dark(dark) {}

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return QSize(100, theme::kComposerSuggestionRowHeight);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        p->save();
        const QRect row = option.rect;
        if (option.state & QStyle::State_MouseOver)
            p->fillRect(row, rgba(theme::kChipUnseen));
        const QRect button = m_list->buttonRect(row);
        const bool article = index.data(kArticleRole).toBool();
        const QIcon icon = chatIcon(article ? ChatIcon::Article : ChatIcon::Add, QColor::fromRgba(theme::kPrimary), 20);
        icon.paint(p, button.adjusted(8, 12, -8, -12));
        QRect text = row.adjusted(8, 4, -8, -4);
        if (option.direction == Qt::RightToLeft)
            text.setRight(button.left() - 4);
        else
            text.setLeft(button.right() + 4);
        const int align = Qt::AlignVCenter | Qt::AlignAbsolute | (option.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
        p->setPen(theme::palette(m_dark).bodyText);
        p->setFont(theme::font(theme::kBodySize, QFont::Light));
        const QFontMetrics titleMetrics(p->font());
        const QRect titleRect(text.left(), text.top(), text.width(), text.height() / 2 + 2);
        p->drawText(titleRect, align, titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
        p->setPen(rgba(theme::kComposerGrey));
        p->setFont(theme::font(theme::kBodySize - 2));
        const QFontMetrics subMetrics(p->font());
        const QString sub = index.data(kSubtitleRole).toString().simplified();
        const QRect subRect(text.left(), titleRect.bottom(), text.width(), text.height() - titleRect.height());
        p->drawText(subRect, align, subMetrics.elidedText(sub, Qt::ElideRight, text.width()));
        p->restore();
    }

private:
    ComposerSuggestionList *m_list;
    bool m_dark;
};

// The little dot shown in the emoji button's place while recording.
QIcon recordingDot()
{
    QPixmap pixmap(theme::kComposerIconSize * 2, theme::kComposerIconSize * 2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(rgba(theme::kComposerRed));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(pixmap.width() / 2.0, pixmap.height() / 2.0), pixmap.width() / 5.0, pixmap.width() / 5.0);
    p.end();
    pixmap.setDevicePixelRatio(2);
    return QIcon(pixmap);
}

}  // namespace

int narrowTapCaret(int position, int length)
{
    if (position == 0)
        return length;
    if (position == length)
        return 0;
    return -1;
}

// --- input -----------------------------------------------------------------

ComposerInput::ComposerInput(QWidget *parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("userInputMessage"));
    setLayoutDirection(Qt::RightToLeft);
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    // The start of a right-to-left line is its right edge; the plain text
    // layout reads a bare AlignLeading as left.
    option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    document()->setDefaultTextOption(option);
    setPlaceholderText(tr2(QStringLiteral("برای دسترسی به پاسخ سریع نقطه بگذارید"),
                           QStringLiteral("Dot to access quick reply")));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setFont(theme::font(theme::kBodySize + 1));
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
}

int ComposerInput::wantedHeight() const
{
    const int lines = qMax(1, document()->lineCount());
    const int text = int(lines * fontMetrics().lineSpacing() + 2 * document()->documentMargin()) + 6;
    return qBound(theme::kComposerInputMinHeight, text, theme::kComposerInputMaxHeight);
}

QSize ComposerInput::sizeHint() const
{
    return QSize(200, wantedHeight());
}

void ComposerInput::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (event->modifiers().testFlag(Qt::ShiftModifier)) {
            // The line break goes at the end, wherever the caret stands.
            QTextCursor end(document());
            end.movePosition(QTextCursor::End);
            end.insertText(QStringLiteral("\n"));
            setTextCursor(end);
        } else {
            Q_EMIT submitted();
        }
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ComposerInput::mouseReleaseEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseReleaseEvent(event);
    if (!narrowLayout || event->button() != Qt::LeftButton)
        return;
    const int length = int(toPlainText().size());
    const int moved = narrowTapCaret(textCursor().position(), length);
    if (moved >= 0) {
        QTextCursor c = textCursor();
        c.setPosition(moved);
        setTextCursor(c);
    }
}

// --- suggestions -----------------------------------------------------------

int ComposerSuggestionModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ComposerSuggestionModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ComposerSuggestion &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.title;
    case kSubtitleRole:
        return row.subtitle;
    case kArticleRole:
        return row.article;
    default:
        return {};
    }
}

void ComposerSuggestionModel::setRows(QList<ComposerSuggestion> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

ComposerSuggestionList::ComposerSuggestionList(QWidget *parent) : QListView(parent)
{
    setObjectName(QStringLiteral("composerSuggestions"));
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setUniformItemSizes(true);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
}

QRect ComposerSuggestionList::buttonRect(const QRect &row) const
{
    const int w = 40;
    return layoutDirection() == Qt::RightToLeft ? QRect(row.right() - w + 1, row.top(), w, row.height())
                                                : QRect(row.left(), row.top(), w, row.height());
}

void ComposerSuggestionList::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !index.isValid())
        return;
    Q_EMIT rowPressed(index.row(), buttonRect(visualRect(index)).contains(event->position().toPoint()));
}

// --- composer --------------------------------------------------------------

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
    m_stripTitle->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(theme::kComposerGrey).name()));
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
    m_stripClose->setIcon(lineIcon(LineIcon::Close, rgba(theme::kComposerGrey), 18));
    stripRow->addWidget(m_stripClose, 0, Qt::AlignTop);
    connect(m_stripClose, &QToolButton::clicked, this, [this] { m_bloc.add(ChatScreenCloseSide{false}); });
    strip->hide();
    column->addWidget(strip);

    // The suggestions.
    m_suggestionModel = new ComposerSuggestionModel(this);
    m_suggestionList = new ComposerSuggestionList(this);
    m_suggestionList->setModel(m_suggestionModel);
    m_suggestionList->setItemDelegate(new SuggestionDelegate(m_suggestionList, m_context.dark));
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
                                .arg(rgba(m_context.dark ? theme::kDarkComposerBox : theme::kComposerBox).name())
                                .arg(theme::kComposerRadius));
    inputBox->setMinimumHeight(theme::kComposerInputMinHeight);
    inputBox->setMaximumHeight(theme::kComposerInputMaxHeight);
    auto *boxRow = new QHBoxLayout(inputBox);
    boxRow->setContentsMargins(4, 0, 8, 0);
    boxRow->setSpacing(2);
    m_emojiButton = iconButton(inputBox, QStringLiteral("composerEmoji"));
    m_emojiButton->setFixedSize(40, theme::kComposerInputMinHeight);
    connect(m_emojiButton, &QToolButton::clicked, this, &Composer::pressEmoji);
    m_spinner = new ActivityIndicator(palette.bodyText, inputBox);
    m_spinner->setFixedSize(40, theme::kComposerInputMinHeight);
    m_spinner->hide();
    boxRow->addWidget(m_emojiButton, 0, Qt::AlignBottom);
    boxRow->addWidget(m_spinner, 0, Qt::AlignBottom);
    m_inputStack = new QStackedWidget(inputBox);
    m_input = new ComposerInput(m_inputStack);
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
    m_sendButton->setIcon(chatIcon(ChatIcon::Send, rgba(theme::kPrimary)));
    actions->addWidget(m_micButton);
    actions->addWidget(m_attachButton);
    actions->addWidget(m_sendButton);
    row->addWidget(m_actionBox, 0, Qt::AlignBottom);
    column->addLayout(row);
    connect(m_sendButton, &QToolButton::clicked, this, &Composer::pressSend);
    connect(m_micButton, &QToolButton::clicked, this, [this] { pressMicrophone(); });
    connect(m_attachButton, &QToolButton::clicked, this, [this] { pressAttach(); });
    connect(m_input, &ComposerInput::submitted, this, &Composer::submit);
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
    panelRow->addStretch(0);
    panelRow->addWidget(m_emojiPanel, 1);
    panelRow->addStretch(0);
    column->addLayout(panelRow);

    connect(&m_bloc, &BlocBase::stateChanged, this, &Composer::onState);
    if (!narrowLayout)
        QTimer::singleShot(0, m_input, [input = QPointer<ComposerInput>(m_input)] {
            if (input)
                input->setFocus(Qt::OtherFocusReason);
        });
    refresh();
    onState();
}

Composer::~Composer()
{
    releaseRecorder();
}

QString Composer::text() const
{
    return m_input->toPlainText();
}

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
    if (const auto *shown = std::get_if<ChatScreenShowMessages>(&m_bloc.state()))
        render(*shown);
}

void Composer::render(const ChatScreenShowMessages &state)
{
    m_state = state;
    loadEditText(state);
    renderStrip(state);
    setGlobalFocous(m_input, QStringLiteral("userInputMessage"), state.focusInput);
    refresh();
}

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
    while (QLayoutItem *item = m_stripLines->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!reply && !state.editMode && bots.isEmpty()) {
        m_strip->hide();
        return;
    }
    const bool dark = m_context.dark;
    const QString border = rgba(dark ? theme::kDarkStripBorder : theme::kStripBorder).name();
    const theme::Palette palette = theme::palette(dark);
    if (reply || state.editMode) {
        m_strip->setStyleSheet(QStringLiteral("#composerStrip { border: 1px solid %1; border-radius: 10px; }").arg(border));
        m_stripTitle->setText(reply ? tr2(QStringLiteral("پاسخ به"), QStringLiteral("Reply to"))
                                    : tr2(QStringLiteral("ویرایش"), QStringLiteral("Edite On")));
        auto *preview = new QLabel(
            shownPart(messagePreviewTextMode(state.replyOn.get(), AppLocalizations::of(this)), kShownLineLength).text,
            m_stripContent);
        preview->setObjectName(QStringLiteral("composerStripPreview"));
        preview->setFont(theme::font(theme::kBodySize, QFont::Bold));
        preview->setStyleSheet(QStringLiteral("color: %1;").arg(palette.bodyText.name(QColor::HexArgb)));
        preview->setTextFormat(Qt::PlainText);
        m_stripLines->addWidget(preview);
    } else {
        m_strip->setStyleSheet(QStringLiteral("#composerStrip { border: none; }"));
        m_stripTitle->setText(tr2(QStringLiteral("نتیجه پردازش:"), QStringLiteral("Processing result:")));
        for (const BotResponse &bot : bots) {
            auto *line = new QToolButton(m_stripContent);
            line->setObjectName(QStringLiteral("composerBotResponse"));
            line->setAutoRaise(true);
            line->setFocusPolicy(Qt::NoFocus);
            line->setText(botResponseLine(bot.percent, bot.dialog.r));
            line->setFont(theme::font(theme::kBodySize, QFont::Bold));
            line->setStyleSheet(QStringLiteral("color: %1; text-align: right;").arg(rgba(theme::kPrimary).name()));
            connect(line, &QToolButton::clicked, this, [this, dialog = bot.dialog] {
                m_bloc.add(ChatScreenBotResponseClicked{dialog});
            });
            m_stripLines->addWidget(line, 0, Qt::AlignLeading);
        }
    }
    m_strip->show();
}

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
    m_suggestionList->setFixedHeight(mode == ComposerMode::Plain ? 0 : theme::kComposerSuggestionsHeight);

    // The emoji button's place.
    m_spinner->setVisible(uploading);
    m_emojiButton->setVisible(!uploading);
    if (m_recording)
        m_emojiButton->setIcon(recordingDot());
    else
        m_emojiButton->setIcon(chatIcon(ChatIcon::EmojiFace,
                                        rgba(m_emojiOpen ? theme::kPrimary : theme::kComposerGrey)));

    if (uploading) {
        m_status->setText(tr2(QStringLiteral("در حال ارسال"), QStringLiteral("Uploading")));
        m_inputStack->setCurrentWidget(m_status);
    } else if (m_recording) {
        m_status->setText(tr2(QStringLiteral("در حال ضبط"), QStringLiteral("Recording")));
        m_inputStack->setCurrentWidget(m_status);
    } else {
        m_inputStack->setCurrentWidget(m_input);
    }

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
    m_micButton->setIcon(m_recording ? chatIcon(ChatIcon::Check, rgba(theme::kPrimary))
                                     : chatIcon(ChatIcon::Microphone, rgba(theme::kComposerGrey)));
    m_attachButton->setIcon(m_recording ? lineIcon(LineIcon::Close, rgba(theme::kComposerRed), theme::kComposerIconSize)
                                        : chatIcon(ChatIcon::PaperClip, rgba(theme::kComposerGrey)));
    m_emojiPanel->setVisible(m_emojiOpen);
    fitInputHeight();
}

void Composer::fitInputHeight()
{
    m_inputBox->setFixedHeight(m_inputStack->currentWidget() == m_input ? m_input->wantedHeight()
                                                                        : theme::kComposerInputMinHeight);
}

void Composer::setInputText(const QString &text)
{
    m_input->setPlainText(text);
    QTextCursor end = m_input->textCursor();
    end.movePosition(QTextCursor::End);
    m_input->setTextCursor(end);
}

void Composer::focusInput()
{
    if (m_input->isVisible() || !isVisible())
        m_input->setFocus(Qt::OtherFocusReason);
}

void Composer::textChanged()
{
    const QString t = text();
    m_bloc.add(ChatScreenTyping{t});
    if (t == QLatin1String("\n")) {
        m_input->clear();  // runs this again with the empty text
        return;
    }
    const bool flip = m_hasText == t.isEmpty();
    if (flip) {
        m_hasText = !t.isEmpty();
        focusInput();
    }
    refresh();
}

void Composer::sendData(ComposerMode mode, const QString &data)
{
    if (!m_state || !m_state->visitor)
        return;
    m_bloc.add(ChatScreenSendMessage{composerMessage(mode, data, *m_state->visitor, m_state->team)});
}

void Composer::pressSend()
{
    focusInput();
    const QString t = text();
    const std::optional<QString> data = composerData(t, articles(), replies());
    if (!data)
        return;  // no article matches: the text stays for the operator to mend
    sendData(composerMode(t), *data);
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
    if (!t.isEmpty())
        sendData(composerMode(t), *data);
    m_hasText = false;
    m_input->clear();
    focusInput();
    m_input->clear();
}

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
    if (m_recording)
        return;
    m_emojiOpen = !m_emojiOpen;
    if (m_emojiOpen)
        ensureEmojiPanel();
    m_input->clearFocus();
    refresh();
}

void Composer::ensureEmojiPanel()
{
    if (m_emojiPicker)
        return;
    const auto picker = platform::services().emojiPicker;
    if (!picker || !picker->isAvailable())
        return;
    QPointer<Composer> self = this;
    m_emojiPicker = picker->create(
        m_emojiPanel, [self](const QString &emoji) { if (self) self->pickEmoji(emoji); },
        [self] { if (self) self->emojiBackspace(); });
    if (m_emojiPicker)
        m_emojiPanel->layout()->addWidget(m_emojiPicker);
}

void Composer::pickEmoji(const QString &emoji)
{
    setInputText(text() + emoji);
}

void Composer::emojiBackspace()
{
    const QString t = text();
    if (!t.isEmpty())
        setInputText(removeLastCharacter(t));
}

void Composer::releaseRecorder()
{
    m_recorder.reset();
}

QCoro::Task<> Composer::pressAttach()
{
    if (m_busy)
        co_return;
    QPointer<Composer> self = this;
    if (m_recording) {
        m_busy = true;
        if (m_recorder) {
            // The cancelled recording is dropped.
            const std::optional<QString> path = co_await m_recorder->stop();
            if (!self)
                co_return;
            if (path)
                QFile::remove(*path);
        }
        releaseRecorder();
        m_recording = false;
        m_busy = false;
        refresh();
        co_return;
    }
    const auto selector = platform::services().fileSelector;
    if (!selector || !m_state || !m_state->visitor)
        co_return;
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const QString errorTitle = pickText(l10n, QStringLiteral("خطا"), QStringLiteral("Error"));
    const QString ok = pickText(l10n, QStringLiteral("تائید"), QStringLiteral("OK"));
    // Without a known limit no file can go: said before a file is chosen for nothing.
    const std::optional<qint64> limit = uploadLimit(m_context.partnerWidgets, m_state->visitor->widgetAu);
    if (!limit) {
        m_busy = true;
        co_await oneBtnDialog(this, errorTitle, noUploadText(m_state->visitor->id == QLatin1String("operator"), l10n), ok);
        if (self)
            m_busy = false;
        co_return;
    }
    m_busy = true;
    const std::optional<QString> picked = co_await selector->pickFile(window(), QString(), {});
    if (!self)
        co_return;
    m_busy = false;
    if (!picked || picked->isEmpty())
        co_return;
    // The size from the file system first: a huge file is refused unread.
    const QFileInfo info(*picked);
    if (exceedsUploadLimit(info.size(), *limit)) {
        co_await oneBtnDialog(this, errorTitle, uploadLimitText(*limit, l10n), ok);
        co_return;
    }
    QFile file(*picked);
    QByteArray bytes;
    const qint64 cap = *limit * 1048576 + 1;  // a file that grew since is caught below
    if (file.open(QIODevice::ReadOnly))
        bytes = file.read(cap);
    if (!file.isOpen() || (bytes.isEmpty() && info.size() > 0)) {
        co_await oneBtnDialog(this, errorTitle,
                              pickText(l10n, QStringLiteral("فایل خوانده نشد"), QStringLiteral("The file could not be read.")),
                              ok);
        co_return;
    }
    if (exceedsUploadLimit(bytes.size(), *limit)) {
        co_await oneBtnDialog(this, errorTitle, uploadLimitText(*limit, l10n), ok);
        co_return;
    }
    const qint64 size = bytes.size();
    m_bloc.add(ChatScreenSendFile{std::move(bytes), info.fileName(), size});
}

QCoro::Task<> Composer::pressMicrophone()
{
    if (m_busy)
        co_return;
    QPointer<Composer> self = this;
    if (m_recorder && m_recorder->isRecording()) {
        m_busy = true;
        const std::optional<QString> path = co_await m_recorder->stop();
        if (!self)
            co_return;
        releaseRecorder();
        m_recording = false;
        m_busy = false;
        refresh();
        if (!path) {
            // Nothing reached the file: the operator is told, not left to think it was sent.
            qWarning().noquote() << "mylog : the recording gave no file";
            co_await cannotRecord(pickText(AppLocalizations::of(this), QStringLiteral("صدایی ضبط نشد؛ پیام صوتی فرستاده نشد."),
                                           QStringLiteral("Nothing was recorded; no voice message was sent.")));
            co_return;
        }
        QFile file(*path);
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning().noquote() << "mylog : the recording could not be read:" << *path;
            co_return;
        }
        QByteArray bytes = file.readAll();
        file.close();
        // The take is in memory now; the visitor's voice does not stay behind in the temporary folder.
        QFile::remove(*path);
        m_bloc.add(ChatScreenSendVoice{std::move(bytes)});
        qDebug().noquote() << *path;
        co_return;
    }
    const auto factory = platform::services().recorder;
    if (!factory)
        co_return;
    if (!m_recorder) {
        m_recorder = factory->create(nullptr);
        connect(m_recorder.get(), &platform::Recorder::failed, this, [this](const QString &reason) {
            qWarning().noquote() << "mylog : recording stopped:" << reason;
            if (m_recording && !m_busy && !(m_recorder && m_recorder->isRecording())) {
                releaseRecorder();
                m_recording = false;
                refresh();
            }
        });
    }
    const AppLocalizations &l10n = AppLocalizations::of(this);
    m_busy = true;
    if (!m_recorder->isAvailable()) {
        bool allowed = false;
        if (const auto permissions = platform::services().permissionHandler)
            allowed = co_await permissions->requestMicrophone();
        if (!self)
            co_return;
        if (!allowed || !m_recorder || !m_recorder->isAvailable()) {
            releaseRecorder();
            co_await cannotRecord(pickText(l10n,
                                           QStringLiteral("صدا ضبط نمی‌شود: میکروفونی در دسترس نیست یا اجازه استفاده از آن داده نشده است."),
                                           QStringLiteral("No voice can be recorded: no microphone is available, or the console may not use it.")));
            co_return;
        }
    }
    const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("voice-%1.m4a").arg(generateCode(10)));
    // Recording shows only once the recorder hears the microphone, so that
    // the operator does not speak into a recorder still starting.
    const bool started = co_await m_recorder->start(path);
    if (!self)
        co_return;
    if (!started) {
        releaseRecorder();
        co_await cannotRecord(pickText(l10n, QStringLiteral("ضبط صدا شروع نشد."),
                                       QStringLiteral("The recording could not start.")));
        co_return;
    }
    m_busy = false;
    m_recording = true;
    refresh();
}

QCoro::Task<> Composer::cannotRecord(QString why)
{
    QPointer<Composer> self = this;
    const AppLocalizations &l10n = AppLocalizations::of(this);
    m_busy = true;
    co_await oneBtnDialog(this, pickText(l10n, QStringLiteral("خطا"), QStringLiteral("Error")), why,
                          pickText(l10n, QStringLiteral("تائید"), QStringLiteral("OK")));
    if (self)
        m_busy = false;
}

}  // namespace lumeno
