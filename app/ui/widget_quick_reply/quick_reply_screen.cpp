/*
 * Lets the user read, add, edit and delete the quick replies of one widget. Five stacked pages
 * cover waiting, a failed read, an empty list, the list and the form. Buttons and row clicks send
 * events to the bloc, and each state it publishes passes through render(), which picks the page
 * and locks controls while a change is out. A failure is told afterwards by react(). The form's
 * fields belong to the user once filled, so render() refills them only under the conditions it
 * checks.
 */
#include "ui/widget_quick_reply/quick_reply_screen.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/add_button.h"
#include "ui/utils/widgets/activity_indicator.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/automation_parts.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/global_focus.h"
#include "ui/utils/widgets/light_input.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"
#include "ui/utils/widgets/failure_texts.h"
#include "ui/widget_quick_reply/quick_reply_bloc.h"
#include "ui/widget_quick_reply/quick_reply_list.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace lumeno {

namespace {

// Returns a page whose layout has no margins and hands that layout back through the second
// argument. Parent and layout are owned in the usual Qt way; callers add their own stretches to
// place the content.
QWidget *centred(QWidget *parent, QVBoxLayout **layout)
{
    auto *page = new QWidget(parent);
    *layout = new QVBoxLayout(page);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(theme::kSettingsSpacing);
    return page;
}

// Finds the failure in whichever state is held, or gives null for a state without such a field.
// The pointer leads into the argument, so it is valid only as long as that state is.
const QuickReplyFailure *failureOf(const QuickReplyState &state)
{
    return std::visit(
        [](const auto &s) -> const QuickReplyFailure * {
            if constexpr (requires { s.failure; })
                return &s.failure;
            else
                return nullptr;
        },
        state);
}

}  // namespace

// None has no refusal, so callers must rule it out before dereferencing the result. For the rest,
// the flag tells a refusal by the server from a missing answer.
std::optional<Refusal> quickReplyRefusal(QuickReplyFailure failure)
{
    if (failure == QuickReplyFailure::None)
        return std::nullopt;
    return Refusal{pickText("تغییر پاسخ آماده", "the change to the quick reply"), failure == QuickReplyFailure::Refused,
                   InputKept::Here, {}};
}

// The base class is initialised before the members, so widget.name is read before the widget is
// moved into m_widget.
QuickReplyScreen::QuickReplyScreen(MWidget widget, bool dark, QWidget *parent)
    : BarPage(pickText("پاسخ آماده", "Quick Reply"), widget.name, dark,
              {Body::Filling, theme::kQuickReplyMaxWidth}, parent),
      m_widget(std::move(widget))
{
    setObjectName(QStringLiteral("QuickReplyScreen"));
    qDebug().noquote() << "mylog : QuickReplyScreen created";
    const QColor text = settingsTextColour(dark);
    // The stack must exist before everything below, as the pages and the form take it as their
    // parent. Indices follow the order of the addWidget calls, so the page constants have to keep
    // the order waiting, load failure, empty, list, form.
    m_pages = new QStackedWidget(columnWidget());
    m_pages->setObjectName(QStringLiteral("pages"));

    // Waiting.
    auto *waiting = new QWidget(m_pages);
    auto *waitingLayout = new QVBoxLayout(waiting);
    auto *spinner = new ActivityIndicator(theme::palette(dark).bodyText, waiting);
    spinner->setObjectName(QStringLiteral("loading"));
    waitingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    m_pages->addWidget(waiting);

    // The list could not be read.
    QPushButton *retry = nullptr;
    m_failure = makeReadFailure(m_pages, dark, &retry);
    connect(retry, &QPushButton::clicked, this, [this] {
        // Goes back to the spinner at once, without waiting for a state from the bloc. The event
        // gets a copy of the widget, so a further retry still has it.
        m_pages->setCurrentIndex(Waiting);
        m_bloc->add(QuickReplyGetData{m_widget});
    });
    m_pages->addWidget(m_failure);

    // No replies yet.
    QVBoxLayout *emptyLayout = nullptr;
    QWidget *empty = centred(m_pages, &emptyLayout);
    emptyLayout->addStretch();
    auto *emptyText = settingsLabel(pickText("لیست خالی است. جهت افزودن آیتم جدید روی دکمه افزودن کلیک کنید",
                                             "The list is empty. Click the \"Add\" button to add a new item"),
                                    theme::font(theme::kBodySize), text, empty);
    emptyText->setObjectName(QStringLiteral("emptyText"));
    emptyText->setWordWrap(true);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyText);
    emptyLayout->addWidget(addButton(empty, "emptyAdd"), 0, Qt::AlignHCenter);
    emptyLayout->addStretch();
    m_pages->addWidget(empty);

    // The list.
    QVBoxLayout *listLayout = nullptr;
    QWidget *listPage = centred(m_pages, &listLayout);
    m_model = new QuickReplyListModel(this);
    m_list = new QListView(listPage);
    m_list->setObjectName(QStringLiteral("replies"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new QuickReplyDelegate(dark, m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setCursor(Qt::PointingHandCursor);
    QPalette listPal = m_list->palette();
    listPal.setColor(QPalette::Base, theme::palette(dark).screenBackground);
    m_list->setPalette(listPal);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        // The model returns null for a row it no longer holds, and such a click is ignored.
        if (QuickReplyPtr reply = m_model->reply(index.row()))
            m_bloc->add(QuickReplyEdit{reply});
    });
    // As tall as its rows, so that the add button stands right under them;
    // a longer list scrolls.
    listLayout->addWidget(m_list, 1);
    listLayout->addWidget(addButton(listPage, "listAdd"), 0, Qt::AlignHCenter);
    listLayout->addStretch();
    // Adds up the height of every row after each setReplies(). Three rows of 70 allow 210 plus the
    // frame, which is 0 here. It is a maximum and not a fixed height, so the list can shrink in a
    // low window and scroll.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        int height = 0;
        for (int i = 0; i < m_model->rowCount(); ++i)
            height += m_list->sizeHintForRow(i);
        m_list->setMaximumHeight(height + 2 * m_list->frameWidth());
    });
    m_pages->addWidget(listPage);

    m_pages->addWidget(buildForm());
    column()->addWidget(m_pages, 1);

    // Created once all pages stand, because render() below writes to them. The handlers connected
    // earlier look up m_bloc when they run.
    m_bloc = new QuickReplyBloc(OperatorRepository::instance(), WidgetRepository::instance(), this);
    connect(m_bloc, &QuickReplyBloc::stateChanged, this, [this] {
        render();
        // Dialogs are left to the next turn of the event loop, outside the bloc's signal. The copy
        // keeps the state that was announced, even if another follows before the timer fires.
        QTimer::singleShot(0, this, [this, state = m_bloc->state()] { react(state); });
    });
    render();
    m_bloc->add(QuickReplyGetData{m_widget});
}

QuickReplyScreen::~QuickReplyScreen()
{
    // Done before the members go; the bloc is deleted later as a child of the screen.
    m_bloc->close();
    qDebug().noquote() << "mylog : QuickReplyScreen closed";
}

QPushButton *QuickReplyScreen::addButton(QWidget *parent, const char *name)
{
    QPushButton *button = new AddButton(pickText("+ افزودن", "+ Add"), dark(), parent);
    button->setObjectName(QString::fromLatin1(name));
    connect(button, &QPushButton::clicked, this, [this] { m_bloc->add(QuickReplyAdd{}); });
    // The empty page and the list page each have such a button, and setAddEnabled() switches them
    // together through this list.
    m_adds << button;
    return button;
}

void QuickReplyScreen::setAddEnabled(bool enabled)
{
    for (QPushButton *add : std::as_const(m_adds))
        add->setEnabled(enabled);
}

QWidget *QuickReplyScreen::buildForm()
{
    QVBoxLayout *layout = nullptr;
    // Called from the constructor after m_pages is set. The caller adds the returned page to the
    // stack.
    QWidget *form = centred(m_pages, &layout);
    form->setObjectName(QStringLiteral("form"));
    m_title = new LightInput(QString(), QString(), pickText("عنوان", "Title"), dark(),
                             form);
    m_title->editor()->setObjectName(QStringLiteral("replyTitle"));
    layout->addWidget(m_title);

    m_content = new QPlainTextEdit(form);
    m_content->setObjectName(QStringLiteral("replyContent"));
    m_content->setPlaceholderText(pickText("متن پاسخ آماده را وارد کنید",
                                           "Enter the text of the quick reply"));
    styleTextField(m_content, dark());
    setGlobalFocous(m_content, QStringLiteral("quickReplyExpanded"));
    layout->addWidget(m_content, 1);

    m_close = makeFormRowIcon(LineIcon::Close, QStringLiteral("closeForm"), form);
    connect(m_close, &QPushButton::clicked, this, [this] { m_bloc->add(QuickReplyAddCancel{}); });
    m_ok = filledButton(pickText("تائید", "OK"), form);
    m_ok->setObjectName(QStringLiteral("okButton"));
    connect(m_ok, &QPushButton::clicked, this, [this] { confirm(); });
    m_bin = makeFormRowIcon(LineIcon::Bin, QStringLiteral("deleteReply"), form);
    connect(m_bin, &QPushButton::clicked, this, [this] {
        // m_editing is null while a new reply is written, and then there is nothing to delete.
        if (m_editing)
            m_bloc->add(QuickReplyDelete{m_editing});
    });
    layout->addLayout(makeCloseOkBinRow(m_close, m_ok, m_bin));
    return form;
}

void QuickReplyScreen::confirm()
{
    const QString title = m_title->text();
    const QString content = m_content->toPlainText();
    // Both texts are required; with either one empty, no event is sent and the form stays open.
    if (title.isEmpty() || content.isEmpty())
        return;
    // A copy: the reply in the list keeps its stored texts until the server
    // answers with the new ones.
    m_bloc->add(QuickReplyNew{QuickReply(m_editing ? m_editing->id : QString(), title, content)});
}

void QuickReplyScreen::render()
{
    const QuickReplyState &state = m_bloc->state();
    // Leaving the form clears m_formShown, so opening the same reply again starts afresh.
    // Comparing replies alone would miss this for two new replies in a row, where both pointers
    // are null.
    const bool form = std::holds_alternative<QuickReplyAddState>(state);
    if (!form)
        m_formShown = false;
    if (std::holds_alternative<QuickReplyInitial>(state)) {
        m_pages->setCurrentIndex(Waiting);
    } else if (const auto *failed = std::get_if<QuickReplyLoadFailed>(&state)) {
        setReadFailureText(m_failure, failed->failure == QuickReplyFailure::Unreachable
                                          ? connectionFailureText()
                                          : pickText("لیست پاسخ های آماده دریافت نشد.",
                                                     "The quick replies could not be loaded."));
        m_pages->setCurrentIndex(LoadFailure);
    } else if (const auto *empty = std::get_if<QuickReplyEmptyState>(&state)) {
        // Empties the model as well, so that no rows of an earlier list stay behind the page.
        m_model->setReplies({});
        setAddEnabled(!empty->saving);
        m_pages->setCurrentIndex(Empty);
    } else if (const auto *list = std::get_if<QuickReplyShowList>(&state)) {
        m_model->setReplies(list->replies);
        setAddEnabled(!list->saving);
        // Rows are locked along with the add buttons, as the bloc opens no form while a change is
        // out.
        m_list->setEnabled(!list->saving);
        m_pages->setCurrentIndex(List);
    } else if (const auto *add = std::get_if<QuickReplyAddState>(&state)) {
        if (!m_formShown || add->reply != m_editing) {
            // A form opened afresh, or on another reply, starts from its reply.
            m_formShown = true;
            // Reached on a fresh opening or a different reply. When the same form is published
            // again, as saving or with a failure, this is skipped and the typed texts stay.
            m_title->editor()->clear();
            m_content->clear();
        }
        m_editing = add->reply;
        // A cleared title is the sign to fill both fields, from the reply or with empty texts for
        // a new one. A title with text in it leaves both alone.
        if (m_title->text().isEmpty()) {
            m_title->editor()->setText(m_editing ? m_editing->title : QString());
            m_content->setPlainText(m_editing ? m_editing->content : QString());
        }
        // Nothing sent twice, and no other form, while a change is out.
        m_ok->setEnabled(!add->saving);
        m_close->setEnabled(!add->saving);
        // What went out stays in sight as it was sent.
        m_title->editor()->setReadOnly(add->saving);
        m_content->setReadOnly(add->saving);
        // Drawn but inert for a new reply.
        showFormRowIcon(m_bin, LineIcon::Bin, m_editing != nullptr);
        // Needs a stored reply and no change under way, so for a new reply it stays disabled even
        // when nothing is being saved.
        m_bin->setEnabled(m_editing != nullptr && !add->saving);
        m_pages->setCurrentIndex(Form);
    }
}

QCoro::Task<> QuickReplyScreen::react(QuickReplyState state)
{
    const QuickReplyFailure *failure = failureOf(state);
    // A failed load is left out because its page already shows the text. State is a parameter held
    // by value, so the failure pointer stays good for as long as this coroutine runs.
    if (!failure || *failure == QuickReplyFailure::None || std::holds_alternative<QuickReplyLoadFailed>(state))
        co_return;
    QCoro::Task<> told = tellRefusal(this, *quickReplyRefusal(*failure));
    co_await std::move(told);
}

}  // namespace lumeno
