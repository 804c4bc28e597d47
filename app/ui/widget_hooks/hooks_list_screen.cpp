/*
 * Shows the state of a WidgetHooksBloc and turns the operator's actions into events for it.
 * onState() picks the visible part of the page (loading, failure, empty or list) and rebuilds the
 * rows on each loaded state; it also starts the first load. New and edited hooks take the same
 * path: openHook() pushes the editor page, waits for its result and sends it as an update event.
 * The page never alters the hooks itself, so a change appears only when the bloc publishes a list
 * that has it.
 */
#include "ui/widget_hooks/hooks_list_screen.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/widgets/add_button.h"
#include "ui/utils/widgets/activity_indicator.h"
#include "ui/utils/widgets/automation_parts.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/console_menu.h"
#include "ui/utils/widgets/theme.h"
#include "ui/widget_hooks/hook_maker_screen.h"
#include "ui/widget_hooks/widget_hooks_bloc.h"

#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumeno {

HooksListScreen::HooksListScreen(MWidget widget, bool dark, QWidget *parent)
    : BarPage(pickText("قلاب ها", "Hooks"), QString(), dark,
              {Body::Scrolling, theme::kListRowWidth}, parent), m_widget(std::move(widget))
{
    setObjectName(QStringLiteral("hooksListScreen"));
    setTrailingText(m_widget.name);
    const QColor text = settingsTextColour(dark);

    m_loading = addIndicator(QStringLiteral("loading"));

    m_failure = makeReadFailure(columnWidget(), dark, &m_retry);
    column()->addWidget(m_failure);
    // The bloc publishes nothing until the new read has ended, so the page swaps the failure box
    // for the loading indicator by itself.
    connect(m_retry, &QPushButton::clicked, this, [this] {
        m_failure->hide();
        m_loading->show();
        m_bloc->add(WidgetHooksLoadEvent{});
    });

    m_empty = new QWidget(columnWidget());
    m_empty->setObjectName(QStringLiteral("hooksEmpty"));
    auto *empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(0, theme::kPagePadding * 2, 0, 0);
    auto *emptyText = settingsLabel(pickText("لیست خالی است. جهت افزودن آیتم جدید روی دکمه افزودن کلیک کنید",
                                             "The list is empty. Click the \"Add\" button to add a new item"),
                                    theme::bodyFont(), text, m_empty);
    emptyText->setWordWrap(true);
    emptyText->setAlignment(Qt::AlignCenter);
    empty->addWidget(emptyText);
    m_add = new AddButton(pickText("+ افزودن", "+ Add"), dark, m_empty);
    m_add->setObjectName(QStringLiteral("hooksAdd"));
    connect(m_add, &QPushButton::clicked, this, [this] { newHook(); });
    empty->addWidget(m_add, 0, Qt::AlignHCenter);
    column()->addWidget(m_empty);

    m_list = new QWidget(columnWidget());
    m_list->setObjectName(QStringLiteral("hooksList"));
    auto *list = new QVBoxLayout(m_list);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(theme::kSettingsSpacing);
    m_rows = makeListRows();
    list->addLayout(m_rows);
    m_newHook = new AddButton(QStringLiteral("+ ") + pickText("قلاب جدید", "New Hook"), dark, m_list);
    m_newHook->setObjectName(QStringLiteral("hooksNew"));
    connect(m_newHook, &QPushButton::clicked, this, [this] { newHook(); });
    list->addWidget(m_newHook, 0, Qt::AlignHCenter);
    column()->addWidget(m_list);

    m_saving = addIndicator(QStringLiteral("saving"));
    column()->addStretch();

    // Created after the widgets, because onState() touches nearly all of them. The page is its
    // parent and so owns it.
    m_bloc = new WidgetHooksBloc(OperatorRepository::instance(), WidgetRepository::instance(), m_widget, this);
    connect(m_bloc, &BlocBase::stateChanged, this, &HooksListScreen::onState);
    // The bloc starts in its initial state without a signal reaching this page, so this direct
    // call is what sets the first view and requests the load.
    onState();
}

HooksListScreen::~HooksListScreen()
{
    // As a child object the bloc is deleted only in the QObject destructor, after the page's own
    // members are gone; it is closed here while they still exist.
    m_bloc->close();
}

QWidget *HooksListScreen::loadingIndicator() const
{
    return m_loading;
}

void HooksListScreen::onState()
{
    const WidgetHooksState &state = m_bloc->state();
    const auto *loaded = std::get_if<WidgetHooksAllLoaded>(&state);
    const bool failed = std::holds_alternative<WidgetHooksLoadFailed>(state);
    // Anything neither loaded nor failed counts as loading. A loaded state with no hooks and a
    // save under way shows the empty box together with the saving indicator.
    m_loading->setVisible(!loaded && !failed);
    m_failure->setVisible(failed);
    m_empty->setVisible(loaded && loaded->hooks.isEmpty());
    m_list->setVisible(loaded && !loaded->hooks.isEmpty());
    m_saving->setVisible(loaded && loaded->saving);
    // Only the initial state asks for a load. A failed one waits for the retry button, so a
    // failing read does not repeat itself endlessly.
    if (std::holds_alternative<WidgetHooksInitial>(state)) {
        m_bloc->add(WidgetHooksLoadEvent{});
        return;
    }
    if (!loaded) {
        // With no loaded state there is no save to report on, so the watch is told that nothing is
        // pending and nothing was refused.
        m_refusals.seen(this, false, std::nullopt);
        return;
    }

    // The old rows stay alive until the event loop deletes them, so they are hidden at once to
    // keep them from showing next to the new ones.
    for (QPushButton *row : std::as_const(m_rowButtons)) {
        row->hide();
        row->deleteLater();
    }
    m_rowButtons.clear();
    for (int i = 0; i < loaded->hooks.size(); ++i) {
        // Rows and hooks are built in step, so the index captured here fits both lists until the
        // next rebuild.
        auto *row = makeListRow(m_list, loaded->hooks[i].m, QString(), dark(), [this, i] { openRowMenu(i); });
        row->setObjectName(QStringLiteral("hookRow"));
        m_rows->addWidget(row);
        m_rowButtons << row;
    }

    // A change just answered no, or not at all: told once, as every screen
    // tells a refused save.
    m_refusals.seen(this, loaded->saving, refusalOf(loaded->outcome, pickText("قلاب ها", "the hooks"), InputKept::Stored));
}

QMenu *HooksListScreen::openRowMenu(int index)
{
    // Checked against the buttons first and the hooks below, since the method is public and takes
    // any index.
    if (index < 0 || index >= m_rowButtons.size())
        return nullptr;
    QPushButton *row = m_rowButtons[index];
    const auto *loaded = std::get_if<WidgetHooksAllLoaded>(&m_bloc->state());
    if (!loaded || index >= loaded->hooks.size())
        return nullptr;
    // The menu acts on this hook wherever an answer meanwhile moves it.
    const QString code = loaded->hooks[index].t;
    // Looks the code up again at the moment an entry is chosen. If the hook was at 2 and one
    // before it has gone, this gives 1; if the hook itself has gone it gives -1, which edit() and
    // remove() ignore.
    const auto at = [this, code] {
        const auto *now = std::get_if<WidgetHooksAllLoaded>(&m_bloc->state());
        if (now)
            for (int i = 0; i < now->hooks.size(); ++i)
                if (now->hooks[i].t == code)
                    return i;
        return -1;
    };
    auto *menu = new ConsoleMenu(dark(), QStringLiteral("hookMenu"), this);
    menu->addEntry(LineIcon::Pen, pickText("ویرایش", "Edit"), [this, at] { edit(at()); });
    menu->addDestructive(pickText("حذف", "Delete"), [this, at] { remove(at()); });
    menu->popUpUnder(row, row->rect());
    return menu;
}

QCoro::Task<> HooksListScreen::newHook()
{
    // Named tasks: temporaries of an awaited expression the compiler can destroy twice.
    QCoro::Task<> opening = openHook(Hook{});
    co_await std::move(opening);
}

QCoro::Task<> HooksListScreen::edit(int index)
{
    const auto *loaded = std::get_if<WidgetHooksAllLoaded>(&m_bloc->state());
    if (!loaded || index < 0 || index >= loaded->hooks.size())
        co_return;
    // The hook is copied into the coroutine's parameter, so a state published while the editor is
    // open cannot change it. The loaded pointer must not be used after the await, as it points
    // into the bloc's current state.
    QCoro::Task<> opening = openHook(loaded->hooks[index]);
    co_await std::move(opening);
}

void HooksListScreen::remove(int index)
{
    const auto *loaded = std::get_if<WidgetHooksAllLoaded>(&m_bloc->state());
    if (!loaded || index < 0 || index >= loaded->hooks.size())
        return;
    // The bloc uses just the code of this hook, so the deletion applies to the newest list even if
    // the rest of the hook has changed since.
    m_bloc->add(WidgetHooksDelete{loaded->hooks[index]});
}

QCoro::Task<> HooksListScreen::openHook(Hook hook)
{
    // The page can be destroyed while the editor is open. The guarded pointer turns null then, and
    // it has to be tested before any member is used after the await.
    QPointer<HooksListScreen> self(this);
    auto *stack = PageStack::of(this);
    if (!stack)
        co_return;
    // The page edits its own copy: leaving it without "OK" changes nothing here.
    const std::optional<QVariant> result = co_await stack->push(new HookMakerScreen(dark(), std::move(hook)));
    // Leaving with "Back" brings no hook, and the type check keeps any other value from being sent
    // as an update.
    if (!self || !result || !result->isValid() || result->metaType() != QMetaType::fromType<Hook>())
        co_return;
    m_bloc->add(WidgetHooksUpdateServer{result->value<Hook>()});
}

}  // namespace lumeno
