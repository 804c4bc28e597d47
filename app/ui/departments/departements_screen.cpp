/*
 * Shows a widget's departments and turns what the operator does into whole new lists for the bloc.
 * Control runs in a circle: a row, button or dialog builds a list from shownTeams(), the bloc
 * takes it as a DepartementsEventTeamsChanged, and each state it publishes comes back through
 * render(), which refills the model. The page thus never edits the model's list in place. Dialogs
 * and menus outlive the moment they were opened in, so they refer to a department by its code and
 * read the current list only when they answer.
 */
#include "ui/departments/departements_screen.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/departments/departement_list.h"
#include "ui/departments/departement_operators_screen.h"
#include "ui/departments/departement_title_screen.h"
#include "ui/departments/departements_bloc.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/widgets/add_button.h"
#include "ui/utils/widgets/activity_indicator.h"
#include "ui/utils/widgets/automation_parts.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/console_menu.h"
#include "ui/utils/widgets/theme.h"
#include "ui/widget_info/widget_info_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace lumeno {

namespace {

// The landing-mode notice: rounded, tinted, and a tap opens the editor.
class Banner : public QWidget {
public:
    Banner(bool dark, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent), m_dark(dark), m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::palette(m_dark).banner);
        p.drawRoundedRect(QRectF(rect()), theme::kNoticeRadius, theme::kNoticeRadius);
    }
    // Qt sends the release to the widget that was pressed, even when the pointer has left it, so
    // the rect check lets the operator cancel by dragging off. Nothing of the banner is used after
    // the callback, which may replace the page around it.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (m_onTap && rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    bool m_dark;
    std::function<void()> m_onTap;
};

}  // namespace

DepartementsScreen::DepartementsScreen(MWidget widget, bool dark, QWidget *parent)
    : BarPage(pickText("دپارتمان ها", "Departments"), QString(), dark,
              {Body::Scrolling, theme::kEditorColumnWidth}, parent)
{
    setObjectName(QStringLiteral("departementsScreen"));
    // Has to come before the bloc is made below: that call moves the widget away, and its name
    // with it.
    setTrailingText(widget.name);
    const theme::Palette pal = theme::palette(dark);
    m_bloc = new DepartementsBloc(OperatorRepository::instance(), WidgetRepository::instance(), std::move(widget),
                                  this);

    m_loading = new ActivityIndicator(pal.bodyText, columnWidget());
    m_loading->setObjectName(QStringLiteral("loading"));
    column()->addWidget(m_loading, 0, Qt::AlignHCenter);
    // Filled in by makeReadFailure through the pointer passed to it, and connected further down.
    QPushButton *retry = nullptr;
    m_failure = makeReadFailure(columnWidget(), dark, &retry);
    if (auto *text = m_failure->findChild<QLabel *>(QStringLiteral("readFailureText")))
        // The list waits for the widget's operators, which its rows' pickers need.
        text->setText(pickText("دپارتمان ها نمایش داده نشد: اپراتور های این ویجت از سرور خوانده نشد. اتصال را بررسی "
                               "کنید و دوباره تلاش کنید.",
                               "The departments could not be shown: the operators of this widget could not be read "
                               "from the server. Check the connection and try again."));
    // The bloc publishes nothing between the request and its answer, so the switch from the notice
    // to the loading indicator is made by hand here.
    connect(retry, &QPushButton::clicked, this, [this] {
        m_failure->hide();
        m_loading->show();
        m_bloc->add(DepartementsEventReload{});
    });
    column()->addWidget(m_failure);

    // Everything that needs a loaded list sits in this one widget, so render() can show or hide it
    // in a single step.
    m_content = new QWidget(columnWidget());
    m_content->setObjectName(QStringLiteral("content"));
    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(theme::kSettingsSpacing);

    auto *banner = new Banner(dark, [this] { openLandingMode(); }, m_content);
    banner->setObjectName(QStringLiteral("landingBanner"));
    auto *bannerLayout = new QHBoxLayout(banner);
    const int pad = theme::kDialogPadding;
    bannerLayout->setContentsMargins(pad, pad, pad, pad);
    auto *icon = new QLabel(banner);
    icon->setPixmap(lineIconPixmap(LineIcon::Info, QColor::fromRgba(theme::kBlueAccentColour), theme::kDepartementBannerIcon));
    bannerLayout->addWidget(icon, 0, Qt::AlignTop);
    auto *bannerText = settingsLabel(
        pickText("برای استفاده از قابلیت دپارتمان بندی نیاز است تا حتما ویجت خود را در حالت صفحه فرود قرار دهید (برای "
                 "تنظیم کلیک کنید)",
                 "To use the departmentalization feature, you need to set your widget in landing mode (click to set)"),
        theme::bodyFont(), settingsTextColour(dark), banner);
    bannerText->setWordWrap(true);
    bannerLayout->addWidget(bannerText, 1);
    m_banner = banner;
    content->addWidget(banner);

    // The view reports taps and drags only as row numbers; openRowMenu and move translate them
    // into departments.
    m_model = new DepartementListModel(this);
    m_list = new DepartementListView(dark, m_content);
    m_list->setModel(m_model);
    connect(m_list, &DepartementListView::tapped, this, &DepartementsScreen::openRowMenu);
    connect(m_list, &DepartementListView::moved, this, &DepartementsScreen::move);
    content->addWidget(m_list);

    // The bloc takes an unchanged list as a change like any other: it clears the last outcome and
    // saves again, so a retry needs no event of its own.
    m_retrySave = makeTextButton(m_content, pickText("ذخیره دوباره", "Save again"), [this] {
        // The list as it stands, sent again.
        m_bloc->add(DepartementsEventTeamsChanged{shownTeams()});
    });
    m_retrySave->setObjectName(QStringLiteral("departementsSaveAgain"));
    content->addWidget(m_retrySave, 0, Qt::AlignHCenter);

    m_new = new AddButton(pickText("دپارتمان جدید +", "+ New Departement"), dark, m_content);
    m_new->setObjectName(QStringLiteral("newDepartement"));
    connect(m_new, &QPushButton::clicked, this, &DepartementsScreen::addDepartement);
    content->addWidget(m_new, 0, Qt::AlignHCenter);
    column()->addWidget(m_content);
    column()->addStretch();

    // Connected before the first render(), because that call finds the initial state and asks for
    // the load, whose answer arrives through this signal.
    connect(m_bloc, &BlocBase::stateChanged, this, &DepartementsScreen::render);
    render();
}

// The bloc is a child of the page and is deleted only later, by the base class, so it is still
// there to be closed here.
DepartementsScreen::~DepartementsScreen()
{
    // A change still on its way, or waiting for one, goes out all the same:
    // the session's uploads hold it.
    m_bloc->close();
}

// Picks one of three faces: loading for the initial state, the content for a list, and the failure
// notice for anything else.
void DepartementsScreen::render()
{
    const DepartementsState &state = m_bloc->state();
    if (std::holds_alternative<DepartementsInitial>(state)) {
        m_loading->show();
        m_failure->hide();
        m_content->hide();
        // Asked for from here, so creating the page is enough to start the load. The reload ends
        // in a list or a failure, and neither comes back into this branch.
        m_bloc->add(DepartementsEventReload{});
        return;
    }
    const auto *s = std::get_if<DepartementsListOfDepartements>(&state);
    m_loading->setVisible(false);
    m_failure->setVisible(!s);
    m_content->setVisible(s != nullptr);
    if (!s)
        return;
    // The notice asks for landing mode, so it goes away when tabMode is "0".
    m_banner->setVisible(s->widget.config.tabMode != QLatin1String("0"));
    // After a refusal the bloc has already put the stored list back into this state, so setting it
    // also takes the refused change off the screen.
    m_model->setTeams(s->widget.config.departements);
    m_list->fit();
    // A save just answered no, or not at all: told once, as every screen tells
    // a refused save.
    std::optional<Refusal> refusal;
    // While no outcome is known, `saved` is empty and equals neither value, so `refusal` stays
    // empty. Refused is told as Stored, since the server's list is shown again; Failed as Here,
    // since the edited list stays on screen.
    if (s->saved == UploadEnd::Refused)
        refusal = Refusal{pickText("تغییر دپارتمان ها", "the change of the departments"), true, InputKept::Stored, {}};
    else if (s->saved == UploadEnd::Failed)
        refusal = Refusal{pickText("دپارتمان ها", "the departments"), false, InputKept::Here, {}};
    // Runs for each list state, with or without a refusal: the bloc repeats its last outcome when
    // it publishes for another reason, such as a reload, and that must not be told as a new
    // answer.
    m_refusals.seen(this, s->saving, refusal);
    // Only a change still on screen can be sent again.
    m_retrySave->setVisible(s->saved == UploadEnd::Failed);
}

// The base for each change. The bloc publishes a change before it starts saving it, so an edit
// made during a save already contains the one before it.
QList<Team> DepartementsScreen::shownTeams() const
{
    return m_model->teams();
}

// Gives the first department with the code, or null when it is gone. The pointer must not be kept
// past the next setTeams; callers copy the team at once.
const Team *DepartementsScreen::team(const QString &code) const
{
    for (const Team &t : m_model->teams())
        if (t.code == code)
            return &t;
    return nullptr;
}

void DepartementsScreen::addDepartement()
{
    // Until a list has loaded there is nothing to append to, and the bloc would drop the change.
    if (!std::holds_alternative<DepartementsListOfDepartements>(m_bloc->state()))
        return;
    auto *editor = DepartementTitleScreen::open(this, newDepartement(), dark());
    // The new department joins the list only on "OK"; closing the editor leaves no trace. The list
    // is read at that moment, so changes made since the editor opened are kept.
    connect(editor, &DepartementTitleScreen::edited, this, [this](const Team &team) {
        QList<Team> teams = shownTeams();
        teams.append(team);
        m_bloc->add(DepartementsEventTeamsChanged{teams});
    });
}

void DepartementsScreen::openRowMenu(int row)
{
    if (row < 0 || row >= m_model->teams().size())
        return;
    // The menu entries hold the code and not the row: if the list is reordered or rolled back
    // while the menu is open, the row number could mean another department.
    const QString code = m_model->teams()[row].code;
    auto *menu = new ConsoleMenu(dark(), QStringLiteral("departementMenu"), this);
    menu->addEntry(LineIcon::Group, pickText("انتخاب اپراتور ها", "Select Operators"), [this, code] { selectOperators(code); });
    menu->addEntry(LineIcon::Pen, pickText("ویرایش عنوان و توضیحات", "Edit title and content"),
                   [this, code] { editDepartement(code); });
    menu->addDestructive(pickText("حذف", "Delete"), [this, code] { askDelete(code); });
    menu->popUpUnder(m_list->viewport(), m_list->visualRect(m_model->index(row)));
}

// Needs both the loaded state, for its operators, and the department itself. The picker answers
// with the same team and only its partners changed, so replacedByCode can find its place by code.
void DepartementsScreen::selectOperators(const QString &code)
{
    const auto *s = std::get_if<DepartementsListOfDepartements>(&m_bloc->state());
    const Team *t = team(code);
    if (!s || !t)
        return;
    auto *picker = DepartementOperatorsScreen::open(this, dark(), s->dis, *t);
    connect(picker, &DepartementOperatorsScreen::chosen, this, [this](const Team &chosen) {
        m_bloc->add(DepartementsEventTeamsChanged{replacedByCode(shownTeams(), chosen)});
    });
}

// Needs no check of the state: the model is filled only from a loaded list, so before that team()
// finds nothing and this returns.
void DepartementsScreen::editDepartement(const QString &code)
{
    const Team *t = team(code);
    if (!t)
        return;
    auto *editor = DepartementTitleScreen::open(this, *t, dark());
    connect(editor, &DepartementTitleScreen::edited, this, [this](const Team &edited) {
        m_bloc->add(DepartementsEventTeamsChanged{replacedByCode(shownTeams(), edited)});
    });
}

void DepartementsScreen::askDelete(const QString &code)
{
    QPointer<DepartementsScreen> self(this);
    // The lambda captures nothing and takes its values as parameters, because a coroutine copies
    // its parameters into its own frame, while captures would vanish with the temporary lambda at
    // the first wait.
    [](QPointer<DepartementsScreen> self, QString code) -> QCoro::Task<> {
        const auto answer = co_await twoBtnDialog(self, pickText("هشدار!", "Alert!"),
                                                  pickText("میخواهید این مورد را حذف کنید؟", "Do you want to delete this item?"),
                                                  pickText("خیر", "No"), pickText("بله، حذف شود", "Yes, Delete!"));
        // The page may have been closed while the question was open, hence the QPointer check.
        // Only answer 1 deletes; any other leaves the list alone.
        if (self && answer == 1)
            self->m_bloc->add(DepartementsEventTeamsChanged{withoutCode(self->shownTeams(), code)});
    }(self, code);
}

// `to` is a gap counted before the row is taken out. With A, B, C, a move from 0 to 2 takes out A,
// lowers the target to 1 and gives B, A, C; a move from 1 to 2 leaves the order as it was.
void DepartementsScreen::move(int from, int to)
{
    if (!std::holds_alternative<DepartementsListOfDepartements>(m_bloc->state()))
        return;
    m_bloc->add(DepartementsEventTeamsChanged{movedTeam(shownTeams(), from, to)});
}

// Does nothing when the page is in no stack or is not the top one, so a further tap cannot replace
// some other page.
void DepartementsScreen::openLandingMode()
{
    // In place of this page: "Back" from the editor goes where this page would.
    if (PageStack *stack = PageStack::of(this); stack && stack->top() == this)
        stack->replaceTop(new WidgetInfoScreen(m_bloc->widget().au, dark()));
}

}  // namespace lumeno
