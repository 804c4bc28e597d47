/*
 * Shows a widget's assignment rules as a list and sends the operator's changes to the bloc. The
 * constructor builds a loading sign, a failure notice and the list body, and onState shows one of
 * them according to the bloc's state. Rows are rebuilt from each loaded state; a row opens a menu,
 * from which the rule is edited or deleted. Adding and editing both go through openRule, whose
 * editor returns the finished rule for the bloc to store.
 */
#include "ui/asign/asign_screen.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/asign/asign_make_screen.h"
#include "ui/asign/asign_screen_bloc.h"
#include "ui/utils/core/shown_text.h"
#include "ui/utils/widgets/add_button.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/input_rows.h"
#include "ui/utils/widgets/activity_indicator.h"
#include "ui/utils/widgets/automation_parts.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/console_menu.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace lumeno {

AsignScreen::AsignScreen(MWidget widget, bool dark, QWidget *parent)
    : BarPage(pickText("اختصاص صفحه به اپراتور", "Assign to operator"), QString(), dark,
              {Body::Scrolling, theme::kListRowWidth}, parent)
{
    setObjectName(QStringLiteral("asignScreen"));
    // Read before widget is moved into the bloc two statements further down.
    setTrailingText(widget.name);
    const theme::Palette pal = theme::palette(dark);
    m_bloc = new AsignScreenBloc(OperatorRepository::instance(), WidgetRepository::instance(), std::move(widget), this);

    m_loading = new ActivityIndicator(pal.bodyText, columnWidget());
    m_loading->setObjectName(QStringLiteral("loading"));
    column()->addWidget(m_loading, 0, Qt::AlignHCenter);

    // Sets m_retry through its last argument, so the connection has to follow it.
    m_failure = makeReadFailure(columnWidget(), dark, &m_retry);
    // onState asks for no new load after a failure; this button does. It swaps the notice for the
    // loading sign by itself, without waiting for a state to be published.
    connect(m_retry, &QPushButton::clicked, this, [this] {
        m_failure->hide();
        m_loading->show();
        m_bloc->add(AsignScreenLoadEvent{});
    });
    column()->addWidget(m_failure);

    m_body = new QWidget(columnWidget());
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, theme::kInfoPanelPadding, 0, theme::kInfoPanelPadding);
    body->setSpacing(theme::kSettingRowSpacing);
    m_empty = new QLabel(pickText("لیست خالی است. جهت افزودن آیتم جدید روی دکمه افزودن کلیک کنید",
                                  "The list is empty. Click the \"Add\" button to add a new item"),
                         m_body);
    m_empty->setObjectName(QStringLiteral("emptyText"));
    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFont(theme::bodyFont());
    setTextColour(m_empty, pal.bodyText);
    body->addWidget(m_empty);
    m_rows = makeListRows();
    body->addLayout(m_rows);
    auto *add = new AddButton(pickText("+ افزودن", "+ Add"), dark, m_body);
    add->setObjectName(QStringLiteral("asignAdd"));
    // -1 is no row, so the editor opens without a rule.
    connect(add, &QPushButton::clicked, this, [this] { openRule(-1); });
    m_add = add;
    body->addWidget(add, 0, Qt::AlignHCenter);
    column()->addWidget(m_body);
    column()->addStretch();

    // Connected before onState is called by hand, because that call adds the first load event and
    // its answer has to arrive here.
    connect(m_bloc, &BlocBase::stateChanged, this, &AsignScreen::onState);
    onState();
}

// Closed while this class's members still exist; the bloc itself, a child, is deleted later by the
// base class.
AsignScreen::~AsignScreen()
{
    m_bloc->close();
}

// Exactly one of the three parts is visible: the body with loaded rules, the notice after a failed
// load, the loading sign in any other state.
void AsignScreen::onState()
{
    const auto *loaded = std::get_if<AsignScreenLoaded>(&m_bloc->state());
    const bool failed = std::holds_alternative<AsignScreenLoadFailed>(m_bloc->state());
    m_loading->setVisible(!loaded && !failed);
    m_failure->setVisible(failed);
    m_body->setVisible(loaded != nullptr);
    // Returning here keeps a failure from starting the next load at once, which could repeat
    // without end.
    if (failed)
        return;
    if (!loaded) {
        m_bloc->add(AsignScreenLoadEvent{});
        return;
    }
    renderRows(*loaded);
    // The rows are drawn first, so the list behind the message already shows the state that came
    // with the refusal.
    if (const std::optional<Refusal> refusal =
            refusalOf(loaded->outcome, pickText("تغییر قوانین", "the change of the rules"), InputKept::Stored))
        tellRefusal(this, *refusal);
}

// Rebuilds all rows, so that row i, m_ruleRows[i] and state.asigns[i] belong together and the
// index captured by a row's handler fits the state it was made from.
void AsignScreen::renderRows(const AsignScreenLoaded &state)
{
    clearLayout(m_rows);
    // The list holds plain pointers to the rows just cleared from the layout, so it is emptied
    // along with it.
    m_ruleRows.clear();
    m_empty->setVisible(state.asigns.isEmpty());
    for (int i = 0; i < state.asigns.size(); ++i) {
        const Asign &rule = state.asigns[i];
        const QString title = captionedValue(asignCaption(rule), rule.value);
        auto *row = makeListRow(m_body, title, QString(), dark(), [this, i] { openRowMenu(i); });
        row->setObjectName(QStringLiteral("asignRow"));
        // Relies on the row's first layout item being a box layout; the cast is not checked, so a
        // change in makeListRow has to be followed here.
        auto *texts = static_cast<QBoxLayout *>(row->layout()->itemAt(0)->layout());
        texts->insertWidget(0, makeOperatorStrip(row, rule, state.dis, theme::kAsignListAvatarSize, dark()));
        // Measured after the strip is in. With a minimum of 50 and a layout that asks for 60, the
        // row becomes 68 high; a larger minimum is kept.
        row->setMinimumHeight(qMax(row->minimumHeight(), row->layout()->sizeHint().height() + 8));
        m_rows->addWidget(row);
        m_ruleRows << row;
    }
}

// Returns null when no rules are loaded or the row is outside either list.
QMenu *AsignScreen::openRowMenu(int row)
{
    const auto *loaded = std::get_if<AsignScreenLoaded>(&m_bloc->state());
    if (!loaded || row < 0 || row >= loaded->asigns.size() || row >= m_ruleRows.size())
        return nullptr;
    // A copy, because the menu stays open while a new state may replace the list that this rule
    // comes from.
    const Asign rule = loaded->asigns[row];
    auto *menu = new ConsoleMenu(dark(), QStringLiteral("asignRowMenu"), this);
    menu->addEntry(LineIcon::Pen, pickText("ویرایش", "Edit"), [this, tag = rule.tag] {
        // The rule itself, wherever an answer meanwhile moved it.
        const auto *now = std::get_if<AsignScreenLoaded>(&m_bloc->state());
        // If the rule has been deleted meanwhile, or the state is no longer a loaded one, nothing
        // matches and no editor opens.
        for (int i = 0; now && i < now->asigns.size(); ++i)
            if (now->asigns[i].tag == tag) {
                openRule(i);
                return;
            }
    });
    // Deletes at once: the rule is small and made again in a moment.
    menu->addDestructive(pickText("حذف", "Delete"),
                         [this, rule] { m_bloc->add(AsignDelete{rule}); });
    QWidget *anchor = m_ruleRows[row];
    menu->popUpUnder(anchor, anchor->rect());
    return menu;
}

// A row in range opens its rule for editing; any other number, such as the -1 of the add button,
// opens an empty editor. Returns null until the rules are loaded.
AsignMakeScreen *AsignScreen::openRule(int row)
{
    const auto *loaded = std::get_if<AsignScreenLoaded>(&m_bloc->state());
    if (!loaded)
        return nullptr;
    std::optional<Asign> rule;
    if (row >= 0 && row < loaded->asigns.size())
        rule = loaded->asigns[row];
    auto *editor = AsignMakeScreen::open(this, dark(), rule, loaded->dis);
    // New and changed rules take the same way to the bloc. If the editor is closed without
    // confirming, no event is sent.
    connect(editor, &AsignMakeScreen::made, this, [this](const Asign &made) { m_bloc->add(AsignUpdateServer{made}); });
    return editor;
}

}  // namespace lumeno
