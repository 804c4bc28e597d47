/*
 * Shows a widget's help categories and lets the operator open, edit, add, delete and reorder them,
 * or, in selection mode, pick one stored article and leave with it. Edits change the screen's own
 * copy of the list, which is then handed whole to the controller; the state that comes back
 * replaces that copy and refills the rows. Dialogs and the article maker are awaited, so after
 * each wait the code checks that the screen still exists and looks categories up by code again. A
 * counter, moved on whenever an editor opens, cancels the delayed reopening of an article list.
 */
#include "ui/help_center/help_center_settings_screen.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/help_center/article_maker_screen.h"
#include "ui/help_center/help_cat_title_screen.h"
#include "ui/help_center/help_category_list.h"
#include "ui/help_center/help_center_settings_bloc.h"
#include "ui/help_center/help_dialog.h"
#include "ui/help_center/help_questions_dialog_screen.h"
#include "ui/utils/widgets/add_button.h"
#include "ui/utils/widgets/activity_indicator.h"
#include "ui/utils/widgets/automation_parts.h"
#include "server/codes.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/console_menu.h"
#include "ui/utils/widgets/theme.h"

#include <QDebug>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace lumeno {

namespace {

// After a save or deletion the category's articles open again; after the
// maker's "Back" a little later.
constexpr int kReopenAfterChangeMs = 500;
constexpr int kReopenAfterBackMs = 600;

// What follows the document is the widget's home-page list.
std::optional<Refusal> helpRefusal(std::optional<UploadEnd> end)
{
    // The document itself was stored here and only the home-page list was turned down, so the
    // message names that list instead of the help centre.
    if (end == UploadEnd::FollowUpRefused)
        return Refusal{pickText("مقاله های صفحه اصلی ویجت", "the widget's home-page articles"), true,
                       InputKept::NextChange, {}};
    return refusalOf(end, pickText("مرکز راهنما", "the help centre"), InputKept::NextChange);
}

}  // namespace

// Builds the three pages, then lets the controller's state choose between them. In selection mode
// a notice stands above the rows, and a tap leads straight to the articles instead of the menu.
HelpCenterSettingsScreen::HelpCenterSettingsScreen(MWidget widget, bool dark, bool selection, QWidget *parent)
    : BarPage(pickText("مرکز راهنما", "Help Center"), QString(), dark,
              {Body::Scrolling, theme::kHelpColumnWidth}, parent),
      m_selection(selection)
{
    setObjectName(QStringLiteral("HelpCenterSettingsScreen"));
    qDebug().noquote() << "mylog : HelpCenterSettingsScreen created";
    setTrailingText(widget.name);
    // The widget is moved into the controller here, so its name has to be read before this line.
    m_bloc = new HelpCenterSettingsBloc(OperatorRepository::instance(), WidgetRepository::instance(),
                                        std::move(widget), this);

    // Pages are switched by index, so they must be added in the order waiting, failure, list that
    // Waiting, Failure and List stand for.
    m_pages = new QStackedWidget(columnWidget());
    auto *waiting = new QWidget(m_pages);
    auto *waitingLayout = new QVBoxLayout(waiting);
    waitingLayout->addWidget(new ActivityIndicator(theme::palette(dark).bodyText, waiting), 0, Qt::AlignCenter);
    m_pages->addWidget(waiting);
    m_pages->addWidget(makeReadFailure(m_pages, dark, &m_retry));
    connect(m_retry, &QPushButton::clicked, this, [this] {
        // The waiting page is put up here because the controller publishes nothing when a load
        // begins, only when it ends.
        m_pages->setCurrentIndex(Waiting);
        m_bloc->add(HelpCenterSettingsEventLoad{});
    });

    auto *list = new QWidget(m_pages);
    auto *layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::kSettingsSpacing);
    if (m_selection) {
        QWidget *notice = makeSelectionNotice(list, dark);
        // In line with the rows' texts.
        notice->layout()->setContentsMargins(theme::kHelpRowPadding, 0, theme::kHelpRowPadding, 0);
        layout->addWidget(notice);
    }
    m_empty = settingsLabel(emptyHelpListText(), theme::navActionFont(), settingsMutedColour(dark), list);
    m_empty->setObjectName(QStringLiteral("emptyText"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    layout->addWidget(m_empty);
    m_model = new HelpCategoryModel(this);
    m_view = new HelpCategoryView(dark, list);
    m_view->setModel(m_model);
    layout->addWidget(m_view);
    connect(m_view, &QListView::clicked, this, [this](const QModelIndex &index) { tapRow(index.row()); });
    connect(m_model, &HelpCategoryModel::moveRequested, this, [this](int from, int to) {
        // Not inside the view's drop: the rows are replaced.
        QTimer::singleShot(0, this, [this, from, to] { moveCategory(from, to); });
    });
    m_addCategory = new AddButton(pickText("+ دسته بندی جدید", "+ Add Category"),
                                  dark, list);
    m_addCategory->setObjectName(QStringLiteral("addCategory"));
    connect(m_addCategory, &QPushButton::clicked, this, [this] { addCategory(); });
    layout->addWidget(m_addCategory, 0, Qt::AlignHCenter);
    layout->addStretch();
    m_pages->addWidget(list);
    column()->addWidget(m_pages);

    connect(m_bloc, &BlocBase::stateChanged, this, &HelpCenterSettingsScreen::onState);
    // The first call is made by hand, since no change has been signalled yet. It finds the initial
    // state and asks for the load.
    onState();
}

HelpCenterSettingsScreen::~HelpCenterSettingsScreen()
{
    // The controller is a child of this screen and is destroyed only after this body, so it can
    // still be closed here.
    m_bloc->close();
    qDebug().noquote() << "mylog : HelpCenterSettingsScreen closed";
}

// Brings the page in line with the controller's state. A change is answered by more than one
// loaded state: one at once with neither code nor outcome, then one when its upload ends.
void HelpCenterSettingsScreen::onState()
{
    const HelpCenterSettingsState &state = m_bloc->state();
    if (std::holds_alternative<HelpCenterSettingsInitial>(state)) {
        m_pages->setCurrentIndex(Waiting);
        m_bloc->add(HelpCenterSettingsEventLoad{});
        return;
    }
    // The controller publishes this only while it has no list at all, so a list already shown is
    // not replaced by the failure page.
    if (std::holds_alternative<HelpCenterSettingsLoadFailed>(state)) {
        m_pages->setCurrentIndex(Failure);
        return;
    }
    const auto &s = std::get<HelpCenterSettingsLoaded>(state);
    m_categories = s.categories;
    // A late answer to an earlier change carries the list of that change.
    for (HelpCat &category : m_categories)
        for (HelpQustion &article : category.questions)
            if (const auto kept = m_kept.constFind(article.code); kept != m_kept.cend())
                article.elements = *kept;
    m_model->setCategories(m_categories);
    m_view->fitRows();
    m_view->setVisible(!m_categories.isEmpty());
    m_empty->setVisible(m_categories.isEmpty());
    // A change just answered no, or not at all: told once, as every screen
    // tells a refused save.
    m_refusals.seen(this, false, helpRefusal(s.upload));
    m_pages->setCurrentIndex(List);
    // With FollowUpRefused the document is on the server all the same, so listeners are told of
    // it. The callback below waits for a full save, because it hands on the widget as well.
    if (s.upload == UploadEnd::Saved || s.upload == UploadEnd::FollowUpRefused)
        Q_EMIT documentStored(m_bloc->stored(), m_bloc->widget().config.mAr);
    if (s.upload == UploadEnd::Saved && m_onSaved)
        m_onSaved(m_bloc->widget());
    // The code arrives with the upload's answer, and not when the upload failed, so the articles
    // reopen only after that answer. The number noted when the change was made is passed on, so an
    // editor opened while the upload ran keeps the list closed.
    if (s.code && indexOf(*s.code) >= 0)
        scheduleArticles(*s.code, kReopenAfterChangeMs, m_reopenAsked);
}

// Gives -1 for a category that is gone. Callers hold codes across waits because a row number may
// by then mean another category.
int HelpCenterSettingsScreen::indexOf(const QString &categoryCode) const
{
    for (int i = 0; i < m_categories.size(); ++i)
        if (m_categories[i].code == categoryCode)
            return i;
    return -1;
}

void HelpCenterSettingsScreen::scheduleArticles(const QString &categoryCode, int delayMs,
                                                std::optional<quint64> asked)
{
    QPointer<HelpCenterSettingsScreen> self(this);
    // Without a number from the caller, the current one is taken now and not when the timer fires,
    // so an editor opened during the delay makes this request stale.
    QTimer::singleShot(delayMs, this, [this, self, categoryCode, asked = asked.value_or(m_editors.current())] {
        // One list at a time, also when two answers name the same category,
        // none over the article maker, and none once another editor opened.
        if (!self || m_articlesOpen || !m_editors.isCurrent(asked))
            return;
        // The list opens only while this screen is the top page, not over another page pushed in
        // the meantime.
        if (PageStack *stack = PageStack::of(this); stack && stack->top() == this)
            openArticles(categoryCode, m_selection);
    });
}

// The one way edits leave the screen: callers alter m_categories first, then call this with the
// category whose articles changed, or with none for a change to the category list.
void HelpCenterSettingsScreen::changed(std::optional<QString> code)
{
    // What was kept goes with this change; the controller holds it from now.
    m_kept.clear();
    if (code)
        m_reopenAsked = m_editors.current();
    m_bloc->add(HelpCenterSettingsCatChanged{m_categories, std::move(code)});
}

void HelpCenterSettingsScreen::tapRow(int row)
{
    if (row < 0 || row >= m_categories.size())
        return;
    if (m_selection)
        openArticles(m_categories[row].code, true);
    else
        openRowMenu(row);
}

void HelpCenterSettingsScreen::openRowMenu(int row)
{
    if (row < 0 || row >= m_categories.size())
        return;
    const QString code = m_categories[row].code;
    // Opening the menu counts as opening an editor, so an article list still waiting to reopen
    // does not appear over it.
    m_editors.next();
    auto *menu = new ConsoleMenu(dark(), QStringLiteral("categoryMenu"), this);
    menu->addEntry(LineIcon::Help, pickText("سوالات مربوط به دسته بندی", "Questions"),
                   [this, code] { openArticles(code, false); });
    menu->addEntry(LineIcon::TextCursor, pickText("ویرایش عنوان و توضیحات", "Edit title and content"),
                   [this, code] {
                       if (const int i = indexOf(code); i >= 0)
                           editCategory(i);
                   });
    menu->addDestructive(pickText("حذف", "Delete"), [this, code] {
        if (const int i = indexOf(code); i >= 0)
            deleteCategory(i);
    });
    // Under the row, from its start, where the operator reads and taps it.
    menu->popUpUnder(m_view->viewport(), m_view->visualRect(m_model->index(row)));
}

// Runs one article dialog and passes its result on. The flag is set before the wait, so a second
// request meanwhile returns at once.
QCoro::Task<> HelpCenterSettingsScreen::openArticles(QString categoryCode, bool selection)
{
    const int row = indexOf(categoryCode);
    if (row < 0 || m_articlesOpen)
        co_return;
    QPointer<HelpCenterSettingsScreen> self(this);
    m_articlesOpen = true;
    m_editors.next();
    auto *body = new HelpQuestionsDialogScreen(m_categories[row], dark(), selection);
    const std::optional<QVariant> result =
        co_await showHelpDialog(this, body, &HelpQuestionsDialogScreen::sizeFor, dark());
    if (!self)
        co_return;
    // Cleared before the result is handled, since handling it may schedule the same list again and
    // that would be ignored while the flag is set.
    m_articlesOpen = false;
    co_await articleModal(categoryCode, result, selection);
}

QCoro::Task<> HelpCenterSettingsScreen::articleModal(QString categoryCode, std::optional<QVariant> result,
                                                     bool selection)
{
    // A dialog closed without a pick ends here, with nothing changed and nothing reopened.
    if (!result || !result->canConvert<ArticlePick>())
        co_return;
    const ArticlePick pick = result->value<ArticlePick>();
    if (selection && !pick.isNew) {
        // Only an article the server holds can be put on the widget's home page.
        if (m_bloc->isStored(pick.article.code)) {
            leave(QVariant::fromValue(pick.article));
            co_return;
        }
        QPointer<HelpCenterSettingsScreen> self(this);
        co_await oneBtnDialog(this, pickText("خطا", "Error"),
                              pickText("این مقاله هنوز روی سرور ذخیره نشده است.",
                                       "This article is not saved on the server yet."),
                              pickText("تائید", "OK"));
        // The delay is zero, but the counter is read only now, after the message was closed, so
        // the request counts as current.
        if (self)
            scheduleArticles(categoryCode, 0);
        co_return;
    }
    // A new article from "+ Add article" is made first, in both modes; once
    // stored it can be picked from the list that opens again.
    co_await editArticle(categoryCode, pick.article, pick.isNew);
}

// The maker's result decides what happens: none at all changes nothing, an invalid value means
// "Back", the string "delete" removes the article, and a list of blocks is the submitted article.
QCoro::Task<> HelpCenterSettingsScreen::editArticle(QString categoryCode, HelpQustion article, bool isNew)
{
    QPointer<HelpCenterSettingsScreen> self(this);
    PageStack *stack = PageStack::of(this);
    if (!stack)
        co_return;
    m_editors.next();
    // The list is shared with the maker so that its edits can still be read here after "Back",
    // which returns no blocks itself.
    auto blocks = std::make_shared<QList<HelpElement>>(article.elements);
    const std::optional<QVariant> result = co_await stack->push(new ArticleMakerScreen(blocks, dark()));
    if (!self || !result)
        co_return;
    // Looked up only after the wait, because a new state may have replaced m_categories while the
    // maker was open.
    const int row = indexOf(categoryCode);
    if (row < 0)
        co_return;
    QList<HelpQustion> &articles = m_categories[row].questions;
    if (!result->isValid()) {
        // "Back": what was changed stays with the stored article and goes
        // with the next upload.
        if (!isNew) {
            for (HelpQustion &a : articles)
                if (a.code == article.code)
                    a.elements = *blocks;
            // Nothing is uploaded now. onState lays these blocks over each list it receives, until
            // the next change takes them along. A new article left with "Back" is dropped, as it
            // has no stored entry to hold them.
            m_kept.insert(article.code, *blocks);
        }
        scheduleArticles(categoryCode, kReopenAfterBackMs);
        co_return;
    }
    if (result->typeId() == QMetaType::QString) {
        if (result->toString() != QLatin1String("delete"))
            co_return;
        articles.removeIf([&](const HelpQustion &a) { return a.code == article.code; });
        changed(categoryCode);
        co_return;
    }
    const QList<HelpElement> submitted = result->value<QList<HelpElement>>();
    // The first block's text serves as the title; with no blocks the title is empty.
    const QString title = submitted.isEmpty() ? QString() : submitted.first().data;
    bool replaced = false;
    // Whether it is stored is known from where it came, not from its title.
    if (!isNew) {
        for (HelpQustion &a : articles) {
            if (a.code == article.code) {
                a.title = title;
                a.elements = submitted;
                replaced = true;
            }
        }
    }
    // Reached by a new article, and also by a stored one that disappeared from the category while
    // it was being edited; both are added at the end under their own code.
    if (!replaced)
        articles.append(HelpQustion{article.code, title, submitted, std::nullopt});
    changed(categoryCode);
}

QCoro::Task<> HelpCenterSettingsScreen::editCategory(int row)
{
    if (row < 0 || row >= m_categories.size())
        co_return;
    QPointer<HelpCenterSettingsScreen> self(this);
    m_editors.next();
    // Qualified with the namespace, because the member function of the same name would otherwise
    // hide the dialog function.
    const std::optional<HelpCat> edited = co_await lumeno::editCategory(this, m_categories[row], dark());
    if (!self || !edited)
        co_return;
    for (HelpCat &category : m_categories)
        if (category.code == edited->code)
            category = *edited;
    changed(std::nullopt);
}

QCoro::Task<> HelpCenterSettingsScreen::deleteCategory(int row)
{
    if (row < 0 || row >= m_categories.size())
        co_return;
    QPointer<HelpCenterSettingsScreen> self(this);
    const QString code = m_categories[row].code;
    m_editors.next();
    const std::optional<int> answer =
        co_await twoBtnDialog(this, pickText("هشدار!", "Alert!"),
                              pickText("میخواهید این مورد را حذف کنید؟",
                                       "Do you want to delete this item?"),
                              pickText("خیر", "No"),
                              pickText("بله، حذف شود", "Yes, Delete!"));
    // Answers count from zero, so 1 is the second button, "Yes, Delete!". A dialog closed without
    // an answer compares unequal too and deletes nothing.
    if (!self || answer != 1)
        co_return;
    m_categories.removeIf([&](const HelpCat &c) { return c.code == code; });
    changed(std::nullopt);
}

QCoro::Task<> HelpCenterSettingsScreen::addCategory()
{
    QPointer<HelpCenterSettingsScreen> self(this);
    HelpCat fresh;
    // The code is set before the dialog opens, so the category that comes back can be told apart
    // by it. Nothing joins the list until the dialog returns one.
    fresh.code = generateCode(kCodeLength);
    m_editors.next();
    const std::optional<HelpCat> made = co_await lumeno::editCategory(this, fresh, dark());
    if (!self || !made)
        co_return;
    m_categories.append(*made);
    changed(std::nullopt);
}

// Here `to` is a gap between rows, counted before the row is taken out, so it may equal the size,
// meaning after the last row.
void HelpCenterSettingsScreen::moveCategory(int from, int to)
{
    if (from < 0 || from >= m_categories.size() || to < 0 || to > m_categories.size())
        return;
    const HelpCat moved = m_categories.takeAt(from);
    // Taking the row out shifts later gaps down by one. With A, B, C, moving 0 to 3 leaves B, C
    // and inserts at 2, giving B, C, A; moving 2 to 0 needs no correction and gives C, A, B.
    m_categories.insert(from < to ? to - 1 : to, moved);
    changed(std::nullopt);
}

}  // namespace lumeno
