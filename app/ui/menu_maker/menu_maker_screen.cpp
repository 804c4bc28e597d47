/*
 * Draws the chat menu editor as a stack of pages (waiting, failed read, list of groups, one open
 * node) and turns input into events for the bloc. Data runs in a circle: a published state reaches
 * onState(), which renders the root or the last node of the path, and an edit goes through the
 * bloc and comes back as the next state. m_open is the screen's working copy of the open node; it
 * must be set before the fields are filled, because their change handlers compare against it to
 * tell typing from rendering.
 */
#include "ui/menu_maker/menu_maker_screen.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/departments/departement_operators_screen.h"
#include "ui/menu_maker/menu_maker_bloc.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/widgets/add_button.h"
#include "ui/utils/widgets/console_menu.h"
#include "ui/utils/widgets/automation_parts.h"
#include "server/codes.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/global_focus.h"
#include "ui/utils/widgets/light_input.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/network_picture.h"
#include "ui/utils/widgets/picture_cues.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"
#include "ui/widget_hooks/condition_maker_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumeno {

namespace {

// Returns the outer widget for the page and hands the inner layout back through column for the
// caller to fill. The holder takes the full width of the page, while the inner widget never grows
// beyond kEditorColumnWidth.
QWidget *centredColumn(QWidget *parent, QVBoxLayout **column)
{
    auto *holder = new QWidget(parent);
    auto *centre = new QHBoxLayout(holder);
    auto *inner = new QWidget(holder);
    inner->setMaximumWidth(theme::kEditorColumnWidth);
    *column = new QVBoxLayout(inner);
    (*column)->setContentsMargins(0, theme::kInfoPanelPadding, 0, theme::kInfoPanelPadding);
    (*column)->setSpacing(theme::kSettingRowSpacing);
    centre->addWidget(inner, 1);
    return holder;
}

}  // namespace

// The order matters: "showMenu" has to stay first, because renderNode() takes first() as the job
// of a group, and the action menu passes positions in this list to pickAction(). Being static, the
// list keeps the returned reference valid.
const QList<MenuAction> &menuActions()
{
    static const QList<MenuAction> actions{
        {"showMenu", QString::fromUtf8("نمایش پرسش بعدی"), "Show next question", true},
        {"openLink", QString::fromUtf8("بازکردن لینک در تب جدید"), "Open link in a new tab", true},
        {"transferConv", QString::fromUtf8("انتقال گفتگوبه اپراتور/اپراتوهای خاص"),
         "Transferring conversations to specific operator(s).", true},
        {"callJs", QString::fromUtf8("فراخوانی رویداد جاوااسکریپتی در صفحه سایت"), "Call JavaScript event on the page",
         true},
        {"nothing", QString::fromUtf8("کاری نکن و فقط متن پیام/پرسش تعریف شده رو انجام بده"), "Don't do anything",
         false},
    };
    return actions;
}

MenuMakerScreen::MenuMakerScreen(bool dark, MWidget widget, QWidget *parent)
    : BarPage(pickText("پیام گزینه ای", "Menu message"), widget.name, dark,
              {Body::Own}, parent),
      m_widget(std::move(widget))
{
    setObjectName(QStringLiteral("menuMakerScreen"));
    const theme::Palette pal = theme::palette(dark);
    m_bloc = new MenuMakerBloc(OperatorRepository::instance(), WidgetRepository::instance(), m_widget, this);

    const WaitingPages waiting = makeWaitingPages(this, dark);
    m_pages = waiting.pages;
    waiting.scroll->hide();
    // Pages are chosen by their position in the stack, so the unused scroll page leaves before the
    // failure, root and node pages are added in that order. A page put in between would shift the
    // ones after it. removeWidget() does not delete the page, hence the deleteLater().
    m_pages->removeWidget(waiting.scroll);
    waiting.scroll->deleteLater();
    m_pages->addWidget(makeReadFailure(m_pages, dark, &m_retry));
    connect(m_retry, &QPushButton::clicked, this, [this] {
        // The waiting page is set by hand because load() publishes nothing until its reads have
        // ended.
        m_pages->setCurrentIndex(Waiting);
        m_bloc->add(MenuMakerEventLoadAll{});
    });

    // Root view.
    QVBoxLayout *root = nullptr;
    QWidget *rootContent = centredColumn(m_pages, &root);
    fillScreenBackground(rootContent, dark);
    m_emptyRoot = new QWidget(rootContent);
    auto *emptyLayout = new QVBoxLayout(m_emptyRoot);
    auto *qa = new QLabel(QStringLiteral("Q/A"), m_emptyRoot);
    qa->setFont(theme::font(theme::kEditorBigTitleSize, QFont::Bold));
    qa->setAlignment(Qt::AlignCenter);
    setTextColour(qa, pal.bodyText);
    auto *none = new QLabel(pickText("هنوز مجموعه ای نساختید", "No group has been added yet"), m_emptyRoot);
    none->setFont(theme::navTitleFont());
    none->setAlignment(Qt::AlignCenter);
    setTextColour(none, pal.bodyText);
    auto *hint = new QLabel(pickText("یک مجموعه بسازید تا بتوانید یک پروسه کامل پرسش و پاسخ کاربران خود را اتوماتیک کنید",
                                     "Create a group so that you can automate a complete question and answer process "
                                     "for your users"),
                            m_emptyRoot);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    hint->setFont(theme::navActionFont());
    setTextColour(hint, theme::palette(dark).grey);
    emptyLayout->addWidget(qa);
    emptyLayout->addWidget(none);
    emptyLayout->addWidget(hint);
    root->addWidget(m_emptyRoot);
    m_groups = new QVBoxLayout;
    root->addLayout(m_groups);
    m_addGroup = makeAddRow(rootContent, dark, [this] { addGroup(); });
    m_addGroup->setObjectName(QStringLiteral("menuAddGroup"));
    m_addGroup->setAccessibleName(pickText("ساخت مجموعه جدید", "Add New Group"));
    root->addWidget(m_addGroup);
    m_rootSave = makeTextButton(rootContent, pickText("ذخیره", "Save"), [this] { m_bloc->add(MenuMakerEventSaveAll{}); });
    m_rootSave->setObjectName(QStringLiteral("menuSave"));
    root->addWidget(m_rootSave, 0, Qt::AlignHCenter);
    root->addStretch();
    m_pages->addWidget(makeScrolling(m_pages, rootContent));

    // Node view.
    auto *nodePage = new QWidget(m_pages);
    fillScreenBackground(nodePage, dark);
    auto *nodeLayout = new QVBoxLayout(nodePage);
    nodeLayout->setContentsMargins(0, 0, 0, 0);
    nodeLayout->addWidget(makeCrumbBar(nodePage, &m_crumbs));

    QVBoxLayout *column = nullptr;
    QWidget *nodeContent = centredColumn(nodePage, &column);
    fillScreenBackground(nodeContent, dark);
    m_backTo = makeTextButton(nodeContent, QString(), [this] {
        // The state is read at the time of the click, since the path changes while the button
        // stays. With main, a, b open the size is 3, so path[1], a, is the target and the bloc
        // cuts the path back to it.
        const auto *s = std::get_if<MenuMakerItemLoaded>(&m_bloc->state());
        if (s && s->path.size() >= 2)
            m_bloc->add(MenuMakerEventChangePosition{s->path[s->path.size() - 2].code});
    });
    m_backTo->setObjectName(QStringLiteral("menuBackTo"));
    column->addWidget(m_backTo, 0, Qt::AlignLeading);
    m_title = new LightInput2(pickText("نام مجموعه", "Group Name"), dark, [this](const QString &text) {
        // Text equal to the open node's title is no edit; without this test, filling the field
        // from a state could mark the menu as changed.
        if (text != m_open.title)
            changeOpen([&](MenuChat &n) { n.title = text; });
    });
    column->addWidget(m_title);
    m_message = new QPlainTextEdit(nodeContent);
    m_message->setObjectName(QStringLiteral("menuMessage"));
    m_message->setPlaceholderText(pickText("متن پرسش یا پیامی که میخواهید به کاربر نمایش داده شود", "Question text"));
    m_message->setFixedHeight(theme::kInputRowHeight * 2);
    styleTextField(m_message, dark);
    setGlobalFocous(m_message, QStringLiteral("groupMessTitle"), false);
    // textChanged also fires for setPlainText(), so the comparison with m_open is what keeps
    // renderNode() from sending an edit for text it has just put in.
    connect(m_message, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_message->toPlainText();
        if (text != m_open.message)
            changeOpen([&](MenuChat &n) { n.message = text; });
    });
    column->addWidget(m_message);
    m_action = makeMoreRow(nodeContent, QString(), QString(), dark, [this] {
        auto *menu = new ConsoleMenu(m_dark, QStringLiteral("menuActionMenu"), this);
        for (int i = 0; i < menuActions().size(); ++i)
            menu->addEntry(QIcon(), pickText(menuActions()[i].fa, menuActions()[i].en), [this, i] { pickAction(i); });
        menu->popUpUnder(m_action, m_action->rect());
    });
    m_action->setObjectName(QStringLiteral("menuAction"));
    column->addWidget(m_action);

    m_childrenBox = new QWidget(nodeContent);
    m_children = new QVBoxLayout(m_childrenBox);
    m_children->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_childrenBox);
    m_transfer = makeMoreRow(nodeContent, QString(), QString(), dark, [this] { openPicker(); });
    m_transfer->setObjectName(QStringLiteral("menuTransfer"));
    m_strip = new QHBoxLayout;
    m_strip->setSpacing(-theme::kStripAvatarSize / 4);
    // The cast relies on the row's layout being a box layout, as inserting at a position belongs
    // to QBoxLayout. The strip goes in at 0 and the person icon then also at 0, so the icon ends
    // up in front of the strip.
    static_cast<QBoxLayout *>(m_transfer->layout())->insertLayout(0, m_strip);
    m_allOperators = new QLabel(m_transfer);
    m_allOperators->setObjectName(QStringLiteral("allOperatorsIcon"));
    // Lets a click on the icon fall through to the row, which opens the picker.
    m_allOperators->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_allOperators->setPixmap(lineIconPixmap(LineIcon::Person, theme::palette(dark).bodyText, theme::kStripAvatarSize));
    static_cast<QBoxLayout *>(m_transfer->layout())->insertWidget(0, m_allOperators);
    m_transfer->findChild<MoreCue *>(QStringLiteral("rowTapText"))->setText(pickText("اپراتور ها", "Operators"));
    column->addWidget(m_transfer);
    m_value = new QLineEdit(nodeContent);
    m_value->setObjectName(QStringLiteral("menuValue"));
    m_value->setFixedHeight(theme::kInputRowHeight);
    styleTextField(m_value, dark);
    // textEdited fires only for typing and not for setText(), so no comparison with the open node
    // is needed here. This one field serves both the link and the JavaScript event name, each
    // stored as the value of the first job.
    connect(m_value, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_open.jobs.isEmpty())
            return;
        changeOpen([&](MenuChat &n) { n.jobs.first().v = text; });
    });
    column->addWidget(m_value);

    auto *condHeading = new QLabel(pickText("شرایط نمایش", "Conditions of display"), nodeContent);
    condHeading->setFont(theme::navTitleFont());
    setTextColour(condHeading, pal.bodyText);
    column->addWidget(condHeading);
    m_conditions = new QVBoxLayout;
    column->addLayout(m_conditions);
    auto *newCondition = new AddButton(pickText("+ شرط جدید", "+ New Condition"), dark, nodeContent);
    newCondition->setObjectName(QStringLiteral("menuNewCondition"));
    connect(newCondition, &QPushButton::clicked, this, [this] { openConditionMaker(); });
    column->addWidget(newCondition, 0, Qt::AlignHCenter);
    column->addStretch();
    nodeLayout->addWidget(makeScrolling(nodePage, nodeContent), 1);

    // Save and Delete sit below the scroll area and not in it, so they stay in view however long
    // the node's content gets.
    auto *bottom = new QHBoxLayout;
    m_nodeSave = makeTextButton(nodePage, pickText("ذخیره", "Save"), [this] { m_bloc->add(MenuMakerEventSaveAll{}); });
    m_nodeSave->setObjectName(QStringLiteral("menuSave"));
    auto *remove = makeTextButton(nodePage, pickText("حذف", "Delete"), [this] { askDelete(); });
    remove->setObjectName(QStringLiteral("menuDelete"));
    remove->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 8px; }")
                              .arg(theme::palette(dark).destructive.name()));
    bottom->addStretch();
    bottom->addWidget(m_nodeSave);
    bottom->addWidget(remove);
    bottom->addStretch();
    nodeLayout->addLayout(bottom);
    m_pages->addWidget(nodePage);
    body()->addWidget(m_pages, 1);

    connect(m_bloc, &BlocBase::stateChanged, this, &MenuMakerScreen::onState);
    // The bloc got its initial state before the signal was connected, so the first call is made by
    // hand. It finds MenuMakerInitial and starts the load. It has to come last, because rendering
    // uses the widgets built above.
    onState();
}

MenuMakerScreen::~MenuMakerScreen()
{
    // The bloc is a child of this widget and would be destroyed only in the base class destructor,
    // when the screen's own members are already gone. It is closed here while they still exist.
    m_bloc->close();
}

// Both pages have a button named "menuSave"; this gives the one on the page in view, and the
// root's while waiting or after a failed read.
QPushButton *MenuMakerScreen::saveButton() const
{
    return m_pages->currentIndex() == Node ? m_nodeSave : m_rootSave;
}

void MenuMakerScreen::onState()
{
    const MenuMakerState &state = m_bloc->state();
    if (std::holds_alternative<MenuMakerInitial>(state)) {
        m_pages->setCurrentIndex(Waiting);
        m_bloc->add(MenuMakerEventLoadAll{});
        return;
    }
    if (std::holds_alternative<MenuMakerLoadFailed>(state)) {
        m_pages->setCurrentIndex(Failure);
        return;
    }
    // The other two states have returned by now. std::get throws for anything but a loaded state,
    // so a new kind of state needs its own branch above.
    const auto &s = std::get<MenuMakerItemLoaded>(state);
    if (s.path.size() < 2) {
        // Forgetting the last node makes the next one count as newly opened in renderNode(), even
        // if it is the same node again.
        m_lastOpen.clear();
        renderRoot(s);
        m_pages->setCurrentIndex(Root);
    } else {
        renderNode(s);
        m_pages->setCurrentIndex(Node);
    }
    renderOutcome(s);
}

void MenuMakerScreen::renderOutcome(const MenuMakerItemLoaded &s)
{
    // An answer of no, or none at all, is told once, as every screen tells
    // a refused save; the menu stays as the operator left it, unsaved.
    m_refusals.seen(this, s.saving, refusalOf(s.saved, pickText("منوی گفتگو", "the chat menu"), InputKept::Here));
}

void MenuMakerScreen::renderRoot(const MenuMakerItemLoaded &s)
{
    // The rows are rebuilt for each state, and only groups get one: a button node is reached
    // through the node that leads to it.
    clearLayout(m_groups);
    int groups = 0;
    for (const MenuChat &node : s.data) {
        if (!node.itsGroup)
            continue;
        ++groups;
        // Copied for the click handler, which runs later, when this state may have been replaced
        // by another.
        const QString code = node.code;
        auto *row = makeMoreRow(m_addGroup->parentWidget(), node.title, node.message, m_dark,
                                [this, code] { m_bloc->add(MenuMakerEventChangePosition{code}); });
        row->setObjectName(QStringLiteral("menuGroupRow"));
        m_groups->addWidget(row);
    }
    m_emptyRoot->setVisible(groups == 0);
    // After the rows the plus sign alone; with none, the sign and its words.
    m_addGroup->setText(groups == 0 ? pickText("ساخت مجموعه جدید", "Add New Group") : QString());
    // Also without groups: deleting the last one is a change to save.
    m_rootSave->setVisible(s.dirty);
    // Shown but disabled during an upload. An edit meanwhile publishes a new state, in which the
    // bloc works out the saving flag afresh.
    m_rootSave->setEnabled(!s.saving);
}

void MenuMakerScreen::renderNode(const MenuMakerItemLoaded &s)
{
    // Set before any field is touched, because the change handlers compare their text with m_open.
    // Left for later, filling the message of a newly opened node would look like typing and
    // overwrite the text of the node open before. The path has at least two entries here, as
    // onState() sends shorter ones to renderRoot().
    m_open = s.path.last();
    const bool newlyOpened = m_open.code != m_lastOpen;
    m_lastOpen = m_open.code;

    clearLayout(m_crumbs);
    for (const MenuChat &node : s.path) {
        const QString code = node.code;
        m_crumbs->addWidget(makeCrumb(m_crumbs->parentWidget(), node.title, m_dark,
                                      [this, code] { m_bloc->add(MenuMakerEventChangePosition{code}); }));
    }
    m_crumbs->addStretch();

    m_backTo->setText(QStringLiteral("↩ ") + pickText("بازگشت به", "Back To") + QLatin1Char(' ') +
                      s.path[s.path.size() - 2].title);
    if (auto *label = m_title->findChild<QLabel *>(QStringLiteral("rowLabel")))
        label->setText(m_open.itsGroup ? pickText("نام مجموعه", "Group Name") : pickText("عنوان دکمه", "Button Title"));
    // Each typed letter comes back as a new state. Setting the text again would move the cursor to
    // the end, so the field is written only when it differs; the same holds for the message, where
    // the undo history would be lost too.
    if (m_title->text() != m_open.title)
        m_title->editor()->setText(m_open.title);
    if (m_message->toPlainText() != m_open.message)
        m_message->setPlainText(m_open.message);

    if (m_open.itsGroup) {
        m_action->hide();
        // A group always shows its next buttons: it gets the job once, when opened.
        if (newlyOpened && (m_open.jobs.isEmpty() || m_open.jobs.first().c != QLatin1String("showMenu"))) {
            const MenuAction &show = menuActions().first();
            Condition job{show.c, pickText(show.fa, show.en), true, QString()};
            // The job starts with an empty value, so the group has no buttons yet. The edit leads
            // to another state that draws the rest, hence the return. On that pass m_lastOpen
            // already equals the code, so the job is not set a second time. Opening such a group
            // therefore counts as a change to save.
            changeOpen([&](MenuChat &n) { n.jobs = {job}; });
            return;
        }
    } else {
        m_action->show();
        m_action->findChild<QLabel *>(QStringLiteral("rowTitle"))
            ->setText(pickText("وظیفه:  ", "Command:  ") + (m_open.jobs.isEmpty() ? QString() : m_open.jobs.last().t));
    }

    const QString kind = m_open.jobs.isEmpty() ? QString() : m_open.jobs.first().c;
    const QString value = m_open.jobs.isEmpty() ? QString() : m_open.jobs.first().v;
    clearLayout(m_children);
    bool childrenShown = false;
    if (kind == QLatin1String("showMenu")) {
        QList<const MenuChat *> rows;
        bool allFound = true;
        // Collects a node for each code, in the order of the value. One code without a node hides
        // the whole block, the add button included, since the rows below are dereferenced without
        // a test. An empty value finds nothing missing, so a new group shows the heading and the
        // add button alone.
        for (const QString &code : childCodes(m_open)) {
            const MenuChat *found = nullptr;
            for (const MenuChat &n : s.data)
                if (n.code == code)
                    found = &n;
            if (!found)
                allFound = false;
            rows << found;
        }
        if (allFound) {
            childrenShown = true;
            auto *heading = new QLabel(pickText("دکمه ها", "Buttons"), m_childrenBox);
            heading->setFont(theme::navTitleFont());
            setTextColour(heading, theme::palette(m_dark).bodyText);
            m_children->addWidget(heading);
            for (const MenuChat *n : rows) {
                const QString code = n->code;
                auto *row = makeMoreRow(m_childrenBox, n->title, n->message, m_dark,
                                        [this, code] { m_bloc->add(MenuMakerEventChangePosition{code}); });
                row->setObjectName(QStringLiteral("menuChildRow"));
                m_children->addWidget(row);
            }
            auto *add = new AddButton(pickText("+ دکمه جدید", "+ New Button"), m_dark, m_childrenBox);
            add->setObjectName(QStringLiteral("menuNewButton"));
            connect(add, &QPushButton::clicked, this, [this] { addButton(); });
            m_children->addWidget(add, 0, Qt::AlignHCenter);
        }
    }
    m_childrenBox->setVisible(childrenShown);

    m_transfer->setVisible(kind == QLatin1String("transferConv"));
    if (kind == QLatin1String("transferConv")) {
        const QStringList ids = value.split(QLatin1Char('-'), Qt::SkipEmptyParts);
        QStringList names;
        // Only the first three operators are pictured: "7-12-9-4" shows 7, 12 and 9, while the
        // value keeps all four. An id that is not among the known operators stands for its own
        // name; an operator without a name goes by the mail.
        for (const QString &id : ids.mid(0, 3)) {
            QString name = id;
            for (const Di &di : s.dis)
                if (di.opAu == id && di.opObj) {
                    name = di.opObj->name.value_or(di.opObj->mail);
                    break;
                }
            names << name;
        }
        // No one chosen: a person and "All Operators"; else the pictures alone.
        m_allOperators->setVisible(ids.isEmpty());
        m_transfer->findChild<QLabel *>(QStringLiteral("rowTitle"))
            ->setText(ids.isEmpty() ? pickText("همه ی اپراتور ها", "All Operators") : QString());
        clearLayout(m_strip);
        for (const QString &id : ids.mid(0, 3)) {
            auto *picture = new CirclePicture(theme::kStripAvatarSize, m_transfer);
            picture->setAttribute(Qt::WA_TransparentForMouseEvents);
            // The count before the picture is added is its own index: 0 for the first, 1 for the
            // second. This pairs it with its name only because the strip was cleared just before
            // and names was built from the same three ids.
            picture->setToolTip(names.value(int(m_strip->count())));
            // An operator that is not found gets the same picture as the fallback given to load().
            QString file = QStringLiteral("none");
            for (const Di &di : s.dis)
                if (di.opAu == id && di.opObj) {
                    file = di.opObj->picture;
                    break;
                }
            picture->load(QStringLiteral("pictures/op/") + file + QStringLiteral(".png"),
                          QStringLiteral("pictures/op/none.png"));
            m_strip->addWidget(picture);
        }
    }
    const bool field = kind == QLatin1String("openLink") || kind == QLatin1String("callJs");
    m_value->setVisible(field);
    if (field) {
        m_value->setPlaceholderText(kind == QLatin1String("openLink") ? pickText("لینک شما", "Your target link")
                                                                      : QStringLiteral("my_event"));
        if (m_value->text() != value)
            m_value->setText(value);
        setGlobalFocous(m_value, QStringLiteral("groupValueItem+") + m_open.code, false);
    }

    clearLayout(m_conditions);
    // The handler keeps its own copy of the condition, as clearLayout() and the next state replace
    // both the row and the list it came from.
    for (const Condition &c : m_open.conditions) {
        // A tap removes it, with every condition of the same kind and value.
        auto *row = makeMoreRow(m_childrenBox->parentWidget(), c.t, c.v, m_dark,
                                [this, c] {
                                    changeOpen([&](MenuChat &n) {
                                        n.conditions.removeIf(
                                            [&](const Condition &o) { return o.c == c.c && o.v == c.v; });
                                    });
                                },
                                1, pickText("حذف", "Delete"));
        row->setObjectName(QStringLiteral("menuConditionRow"));
        m_conditions->addWidget(row);
    }
    m_nodeSave->setVisible(s.dirty);
    m_nodeSave->setEnabled(!s.saving);
}

// Works on a copy and sends the whole node, not the difference. m_open takes the result at once,
// so a second edit made before the bloc's answer builds on the first instead of undoing it. The
// edit must leave the code alone: the bloc finds the node to replace by it. The function runs
// before this returns, so callers may capture locals by reference.
void MenuMakerScreen::changeOpen(const std::function<void(MenuChat &)> &edit)
{
    MenuChat node = m_open;
    edit(node);
    m_open = node;
    m_bloc->add(MenuMakerEventChangeItem{node});
}

void MenuMakerScreen::addGroup()
{
    const auto *s = std::get_if<MenuMakerItemLoaded>(&m_bloc->state());
    if (!s)
        return;
    int groups = 0;
    for (const MenuChat &n : s->data)
        groups += n.itsGroup ? 1 : 0;
    MenuChat node;
    node.code = generateCode(kCodeLength);
    // With two groups the new one is titled "(3)". The number is only a count, so after a deletion
    // a title can come up twice; nodes are told apart by their code.
    node.title = pickText("نام مجموعه", "Group Name") + QStringLiteral("(%1)").arg(groups + 1);
    node.message = pickText("پرسش مربوط به این مورد", "Group Question");
    node.itsGroup = true;
    m_bloc->add(MenuMakerNewGroup{node});
}

// Sends parent and child in one event instead of going through changeOpen(), so that the bloc can
// store the child first. With "a-b" as the value, the new button is titled "(3)" and the value
// becomes "a-b-" followed by the new code.
void MenuMakerScreen::addButton()
{
    if (m_open.jobs.isEmpty())
        return;
    QStringList codes = childCodes(m_open);
    MenuChat node;
    node.code = generateCode(kCodeLength);
    node.title = pickText("گزینه جدید", "New Button") + QStringLiteral("(%1)").arg(codes.size() + 1);
    codes << node.code;
    QStringList kept;
    for (const QString &c : codes)
        if (!c.trimmed().isEmpty())
            kept << c;
    m_open.jobs.first().v = kept.join(QLatin1Char('-'));
    m_bloc->add(MenuMakerNewItem{m_open, node});
}

void MenuMakerScreen::pickAction(int index)
{
    if (index < 0 || index >= menuActions().size())
        return;
    const MenuAction &a = menuActions()[index];
    // Replaces the whole job list and starts with an empty value, since a link means nothing as a
    // list of operators. Picking the same action again empties its value as well.
    Condition job{a.c, pickText(a.fa, a.en), a.hv, QString()};
    changeOpen([&](MenuChat &n) { n.jobs = {job}; });
}

void MenuMakerScreen::addCondition(const Condition &condition)
{
    changeOpen([&](MenuChat &n) { n.conditions.append(condition); });
}

// {"12", "7"} is stored as "12-7", and no ids as an empty value, which stands for all operators.
// An id must not contain '-', because openPicker() and renderNode() split the value there.
void MenuMakerScreen::setTransferOperators(const QStringList &ids)
{
    if (m_open.jobs.isEmpty())
        return;
    changeOpen([&](MenuChat &n) { n.jobs.first().v = ids.join(QLatin1Char('-')); });
}

void MenuMakerScreen::openPicker()
{
    const auto *s = std::get_if<MenuMakerItemLoaded>(&m_bloc->state());
    if (!s || m_open.jobs.isEmpty())
        return;
    // Empty parts are no operators: an empty value is "all operators".
    const QStringList ids = m_open.jobs.first().v.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    // The picker works on a Team, so the stored ids are wrapped into one on the way in and taken
    // out again when a choice comes back.
    auto *picker = DepartementOperatorsScreen::open(this, m_dark, s->dis, fakeTeam(ids));
    connect(picker, &DepartementOperatorsScreen::chosen, this,
            [this](const Team &team) { setTransferOperators(partnerIds(team)); });
}

void MenuMakerScreen::openConditionMaker()
{
    auto *editor = ConditionMakerScreen::open(this, m_dark);
    // The condition goes to the node that is open when the editor reports it.
    connect(editor, &ConditionMakerScreen::made, this, &MenuMakerScreen::addCondition);
}

void MenuMakerScreen::askDelete()
{
    // Taken before the dialog opens, so that the answer applies to the node that was asked about,
    // whatever is open by then.
    const QString code = m_open.code;
    QPointer<MenuMakerScreen> self(this);
    // The lambda captures nothing, because the closure is gone at the end of this statement while
    // the coroutine still waits for the answer. Parameters are copied into the coroutine's frame
    // and live as long as it does.
    [](QPointer<MenuMakerScreen> self, QString code) -> QCoro::Task<> {
        const auto answer = co_await twoBtnDialog(self, pickText("هشدار!", "Alert!"),
                                                  pickText("میخواهید این مورد را حذف کنید؟",
                                                           "Do you want to delete this item?"),
                                                  pickText("خیر", "No"), pickText("بله، حذف شود", "Yes, Delete!"));
        // The screen may have been closed during the dialog, which leaves the QPointer null. Only
        // 1, the second button, deletes; the bloc then cuts the path, so the view returns to the
        // node before.
        if (self && answer == 1)
            self->m_bloc->add(MenuMakerEventDeleteItem{code});
    }(self, code);
}

}  // namespace lumeno
