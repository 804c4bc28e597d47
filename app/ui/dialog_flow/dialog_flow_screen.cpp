/*
 * Shows a widget's dialog flow as four stacked pages and redraws them from the state its
 * DialogFlowBloc publishes. User actions do not change the list here: they go to the bloc as
 * events, and onState() picks the page and fills it from the state that comes back. The editor is
 * the exception, as its typed text lives in the fields and in the m_edit copies, which must
 * survive a redraw while a save is out or refused. Those copies have to be emptied when the editor
 * is left, because renderEditor() takes a dialog's texts only when it finds them empty.
 */
#include "ui/dialog_flow/dialog_flow_screen.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/dialog_flow/dialog_flow_bloc.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/widgets/add_button.h"
#include "ui/utils/widgets/input_rows.h"
#include "ui/utils/widgets/automation_parts.h"
#include "ui/utils/widgets/global_focus.h"
#include "ui/utils/widgets/light_input.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/console_menu.h"
#include "ui/utils/widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumeno {

namespace {

// Joins the strings of the first inner array in w with spaces: [["good", "day"], ["hello"]] gives
// "good day". Types are checked at each level, so w of another shape gives an empty text and
// entries that are not strings are skipped.
QString firstPhrase(const MDialog &d)
{
    QStringList words;
    if (d.w.is_array() && !d.w.empty() && d.w[0].is_array())
        for (const auto &word : d.w[0])
            if (word.is_string())
                words << QString::fromStdString(word.get<std::string>());
    return words.join(QLatin1Char(' '));
}

}  // namespace

// Pops only while this screen is on top of its stack; otherwise the pop would close another page.
void DialogFlowScreen::back()
{
    if (PageStack *stack = PageStack::of(this); stack && stack->top() == this)
        stack->pop(QStringLiteral("canceled"));
}

DialogFlowScreen::DialogFlowScreen(QString widgetAu, bool dark, QWidget *parent)
    : BarPage(pickText("جریان گفتگو", "Dialog Flow"), QString(), dark, {Body::Own},
              parent),
      m_widgetAu(std::move(widgetAu))
{
    setObjectName(QStringLiteral("dialogFlowScreen"));
    const theme::Palette pal = theme::palette(dark);
    m_bloc = new DialogFlowBloc(OperatorRepository::instance(), WidgetRepository::instance(), this);

    const WaitingPages waiting = makeWaitingPages(this, dark);
    m_pages = waiting.pages;
    // Pages are chosen by index, so the stack must follow the order of enum Page. The scroll page
    // that comes with the waiting page has no place in it and is taken out before the failure,
    // list and editor pages are added.
    m_pages->removeWidget(waiting.scroll);
    waiting.scroll->deleteLater();
    m_pages->addWidget(makeReadFailure(m_pages, dark, &m_retry));
    connect(m_retry, &QPushButton::clicked, this, [this] {
        // The bloc publishes nothing until the load has ended, so the waiting page is shown from
        // here; otherwise the failure would stay on screen meanwhile.
        m_pages->setCurrentIndex(Waiting);
        m_bloc->add(DialogFlowLoadAll{m_widgetAu});
    });

    // List.
    auto *listPage = new QWidget(m_pages);
    fillScreenBackground(listPage, dark);
    auto *listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(makeCrumbBar(listPage, &m_crumbs));

    auto *content = new QWidget(listPage);
    fillScreenBackground(content, dark);
    auto *centre = new QHBoxLayout(content);
    auto *columnWidget = new QWidget(content);
    columnWidget->setMaximumWidth(theme::kListRowWidth);
    auto *column = new QVBoxLayout(columnWidget);
    // The rows across the whole column, as on the rule and hook lists.
    column->setContentsMargins(0, theme::kPagePadding, 0, theme::kPagePadding);
    column->setSpacing(theme::kSettingRowSpacing);
    centre->addWidget(columnWidget, 1);
    m_empty = new QWidget(columnWidget);
    auto *emptyLayout = new QVBoxLayout(m_empty);
    auto *qa = new QLabel(QStringLiteral("Q/A"), m_empty);
    qa->setFont(theme::font(theme::kEditorBigTitleSize, QFont::Bold));
    qa->setAlignment(Qt::AlignCenter);
    setTextColour(qa, pal.bodyText);
    m_emptyText = new QLabel(
        pickText("متن پرسش و پاسخ ربات ثبت نشده است. در این بخش می توانید با اضافه کردن پرسش و پاسخ، ربات خود را "
                 "قدرتمندتر کنید. (این موارد به طور مستقیم توسط کاربران قابل مشاهده نیستند)",
                 "The question and answer text for the robot has not been registered. In this section, you can add "
                 "questions and answers, Make your robot more powerful. (These items cannot be seen directly by users)"),
        m_empty);
    m_emptyText->setObjectName(QStringLiteral("flowEmptyText"));
    m_emptyText->setWordWrap(true);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setFont(theme::navActionFont());
    setTextColour(m_emptyText, theme::palette(dark).grey);
    emptyLayout->addWidget(qa);
    emptyLayout->addWidget(m_emptyText);
    column->addWidget(m_empty);
    m_rows = makeListRows();
    column->addLayout(m_rows);
    column->addStretch();
    listLayout->addWidget(makeScrolling(listPage, content), 1);
    m_add = new AddButton(pickText("+ ایجاد پرسش و پاسخ جدید در همینجا", "+ Add new at this position"), dark, listPage);
    m_add->setObjectName(QStringLiteral("flowAdd"));
    // Adding uses the same editor as editing. The bloc's save() takes a dialog with an empty code
    // as new, gives it a code and appends it at the current level.
    connect(m_add, &QPushButton::clicked, this, [this] { m_bloc->add(DialogEdit{MDialog{}}); });
    listLayout->addWidget(m_add, 0, Qt::AlignHCenter);
    m_pages->addWidget(listPage);

    // Editor.
    auto *editorPage = new QWidget(m_pages);
    fillScreenBackground(editorPage, dark);
    auto *editorCentre = new QHBoxLayout(editorPage);
    auto *editorColumnWidget = new QWidget(editorPage);
    editorColumnWidget->setMaximumWidth(theme::kEditorColumnWidth);
    auto *editorColumn = new QVBoxLayout(editorColumnWidget);
    editorCentre->addWidget(editorColumnWidget, 1);
    m_title = new LabelledRow(pickText("عنوان پرسش", "Question title"), dark, RowLook::light(), editorColumnWidget);
    m_title->editor()->setObjectName(QStringLiteral("flowTitle"));
    setGlobalFocous(m_title->editor(), QStringLiteral("botQaTitle"), false);
    connect(m_title->editor(), &QLineEdit::textEdited, this, [this](const QString &t) { m_editTitle = t; });
    editorColumn->addWidget(m_title);
    m_answer = new QPlainTextEdit(editorColumnWidget);
    m_answer->setObjectName(QStringLiteral("flowAnswer"));
    m_answer->setPlaceholderText(pickText("متن پاسخ را وارد کنید", "Enter the text of the answer"));
    styleTextField(m_answer, dark);
    setGlobalFocous(m_answer, QStringLiteral("dialogFlowContentText"), false);
    // Unlike textEdited on the title, textChanged also fires when the program sets or clears the
    // text, so m_editAnswer follows those changes too.
    connect(m_answer, &QPlainTextEdit::textChanged, this, [this] { m_editAnswer = m_answer->toPlainText(); });
    editorColumn->addWidget(m_answer, 1);
    m_close = makeFormRowIcon(LineIcon::Close, QStringLiteral("flowClose"), editorColumnWidget);
    connect(m_close, &QPushButton::clicked, this, [this] {
        leaveEditor();
        m_bloc->add(DialogBackToList{});
    });
    auto *ok = new FilledButton(pickText("تائید", "OK"), editorColumnWidget);
    ok->setObjectName(QStringLiteral("flowOk"));
    ok->setFixedSize(theme::kPrimaryButtonWidth, theme::kPrimaryButtonHeight);
    connect(ok, &FilledButton::activated, this, [this] {
        const auto *s = std::get_if<DialogFlowLoaded>(&m_bloc->state());
        if (!s || !s->editing || s->saving)
            return;
        // Starts from the dialog being edited, so its code and the fields not shown here go along
        // unchanged. The code decides whether the bloc updates an existing dialog or appends a new
        // one.
        MDialog dialog = *s->editing;
        dialog.t = m_title->editor()->text();
        dialog.r = m_answer->toPlainText();
        // The fields keep the texts until the save is answered: a refusal
        // leaves them to be sent again.
        m_bloc->add(DialogEditSave{dialog});
    });
    m_ok = ok;
    editorColumn->addLayout(makeCloseOkBinRow(m_close, ok));
    m_pages->addWidget(editorPage);
    body()->addWidget(m_pages, 1);

    connect(m_bloc, &BlocBase::stateChanged, this, &DialogFlowScreen::onState);
    // The bloc starts in DialogFlowInitial without announcing it, so the first pass is made by
    // hand; it is what sets the first load going. It comes last because onState() needs the pages
    // and fields built.
    onState();
}

DialogFlowScreen::~DialogFlowScreen()
{
    // As a child object the bloc is deleted only by the QObject base destructor, when this class's
    // members are already gone. It is closed here, while they still exist.
    m_bloc->close();
}

QLineEdit *DialogFlowScreen::titleField() const
{
    return m_title->editor();
}

QList<QPushButton *> DialogFlowScreen::rows() const
{
    QList<QPushButton *> out;
    for (int i = 0; i < m_rows->count(); ++i)
        if (auto *b = qobject_cast<QPushButton *>(m_rows->itemAt(i)->widget()))
            out << b;
    return out;
}

// Empties the fields and their copies together. If either were left filled, the next dialog opened
// would show texts of the previous one, since renderEditor() fills only what is empty.
void DialogFlowScreen::leaveEditor()
{
    m_title->editor()->clear();
    m_answer->clear();
    m_editTitle.clear();
    m_editAnswer.clear();
    m_editA.clear();
}

// Runs on each published state. DialogFlowInitial is answered with a load request, and a failed
// load waits for the retry button. A loaded state shows the editor or the list, depending on
// editorOpen.
void DialogFlowScreen::onState()
{
    const DialogFlowState &state = m_bloc->state();
    if (std::holds_alternative<DialogFlowInitial>(state)) {
        m_pages->setCurrentIndex(Waiting);
        m_bloc->add(DialogFlowLoadAll{m_widgetAu});
        return;
    }
    if (std::holds_alternative<DialogFlowLoadFailed>(state)) {
        m_pages->setCurrentIndex(Failure);
        return;
    }
    const auto &s = std::get<DialogFlowLoaded>(state);
    // A change just answered no, or not at all: told once, as every screen
    // tells a refused save; the editor keeps what was typed.
    m_refusals.seen(this, s.saving, refusalOf(s.upload, pickText("پاسخ های ربات", "the bot's answers"), InputKept::NextChange));
    if (s.editorOpen) {
        renderEditor(s);
        m_pages->setCurrentIndex(Editor);
    } else {
        leaveEditor();
        renderList(s);
        m_pages->setCurrentIndex(List);
    }
}

// Rebuilds crumbs and rows from scratch. m_shown is filled in step with the rows, so that a row
// number given to edit() or remove() means the same dialog.
void DialogFlowScreen::renderList(const DialogFlowLoaded &s)
{
    clearLayout(m_crumbs);
    for (const MDialog &d : s.path) {
        // The dialog is captured by value, since the click comes long after this loop and the
        // state it reads from may have been replaced by then.
        m_crumbs->addWidget(makeCrumb(m_crumbs->parentWidget(), firstPhrase(d), m_dark,
                                      [this, d] { m_bloc->add(DialogBackTo{d}); }));
    }
    m_crumbs->addStretch();

    clearLayout(m_rows);
    m_shown.clear();
    // The path has at least one entry: the bloc starts it with the root, and going back stops at
    // the last one left. Only dialogs whose df equals the code of its last entry belong to the
    // level shown.
    const QString level = s.path.last().c;
    for (const MDialog &d : s.flow) {
        if (d.df != level)
            continue;
        m_shown << d;
        auto *row = makeListRow(m_empty->parentWidget(), d.t, d.r, m_dark, [] {}, 2);
        row->setObjectName(QStringLiteral("flowRow"));
        // The menu's handler needs the row itself, which exists only once makeListRow() has
        // returned. So an empty action is passed in, and the click connections are removed before
        // the real one is made.
        disconnect(row, &QPushButton::clicked, nullptr, nullptr);
        connect(row, &QPushButton::clicked, this, [this, row, d] { openRowMenu(row, d); });
        m_rows->addWidget(row);
    }
    m_empty->setVisible(m_shown.isEmpty());
}

// Runs again for each state published with the editor open, so it must not overwrite typed text:
// when a save goes out and when it is refused, only the locks change.
void DialogFlowScreen::renderEditor(const DialogFlowLoaded &s)
{
    // Nothing is typed into, or sent again, while the save is out.
    m_title->editor()->setReadOnly(s.saving);
    m_answer->setReadOnly(s.saving);
    m_ok->setEnabled(!s.saving);
    m_close->setEnabled(!s.saving);
    if (!s.editing)
        return;
    // Copies that are all empty mean the editor has just been opened, or nothing has been entered
    // yet; only then are the texts taken from the state.
    if (m_editTitle.isEmpty() && m_editAnswer.isEmpty() && m_editA.isEmpty()) {
        m_editTitle = s.editing->t;
        m_editAnswer = s.editing->r;
        m_editA = s.editing->a;
    }
    // Drawn again, the fields keep what is typed; empty ones take the texts.
    if (m_title->editor()->text().isEmpty() && m_answer->toPlainText().isEmpty()) {
        // Setting the answer fires textChanged, whose handler writes m_editAnswer. Local copies
        // keep the strings passed in apart from the members changed meanwhile.
        const QString title = m_editTitle;
        const QString answer = m_editAnswer;
        m_title->editor()->setText(title);
        m_answer->setPlainText(answer);
    }
}

// The entries hold their own copy of the dialog, so they still act on the right one if the list is
// redrawn while the menu is open.
void DialogFlowScreen::openRowMenu(QPushButton *row, const MDialog &dialog)
{
    auto *menu = new ConsoleMenu(dark(), QStringLiteral("flowRowMenu"), this);
    menu->addEntry(LineIcon::Pen, pickText("ویرایش", "Edit"), [this, dialog] { m_bloc->add(DialogEdit{dialog}); });
    menu->addDestructive(pickText("حذف", "Delete"), [this, dialog] { m_bloc->add(DialogDelete{dialog.c}); });
    menu->popUpUnder(row, row->rect());
}

// Counts rows as last drawn; a number outside the list is ignored.
void DialogFlowScreen::edit(int row)
{
    if (row >= 0 && row < m_shown.size())
        m_bloc->add(DialogEdit{m_shown[row]});
}

// Sends only the code. The bloc drops the dialog and publishes the shorter list before the upload
// is answered, so the row goes at once.
void DialogFlowScreen::remove(int row)
{
    if (row >= 0 && row < m_shown.size())
        m_bloc->add(DialogDelete{m_shown[row].c});
}

}  // namespace lumeno
