/*
 * Edits a private copy of a hook, m_hook, and hands the result back through leave(). The switch
 * and the condition list write into m_hook at once, while the message lives in its text field
 * until confirm() reads it. Each change of the conditions rebuilds their rows through
 * renderConditions(), which ends in renderOk(); typing calls renderOk() alone. The OK button shows
 * only while there is both a message and at least one condition, and confirm() checks the same
 * again.
 */
#include "ui/widget_hooks/hook_maker_screen.h"

#include "gen_l10n/app_localizations.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/core/shown_text.h"
#include "ui/utils/widgets/add_button.h"
#include "ui/utils/widgets/automation_parts.h"
#include "server/codes.h"
#include "ui/utils/widgets/global_focus.h"
#include "ui/utils/widgets/theme.h"
#include "ui/widget_hooks/condition_maker_screen.h"
#include "ui/utils/widgets/form_switch.h"
#include "ui/utils/widgets/setting_rows.h"
#include "ui/utils/widgets/screen_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumeno {

HookMakerScreen::HookMakerScreen(bool dark, Hook hook, QWidget *parent)
    : BarPage(pickText("قلاب جدید", "New Hook"), QString(), dark,
              {Body::Scrolling, theme::kHookPageWidth}, parent), m_hook(std::move(hook))
{
    setObjectName(QStringLiteral("hookMakerScreen"));

    auto *onceRow = new QHBoxLayout;
    onceRow->addWidget(switchLabel(pickText("فقط یک بار نمایش داده شود", "Show only once"), dark, columnWidget()), 1);
    m_once = new FormSwitch(QStringLiteral("hookOnce"), m_hook.o, columnWidget());
    connect(m_once, &FormSwitch::toggled, this, [this](bool wanted) {
        // The wanted value goes into the hook and back into the switch, so that the two agree.
        m_hook.o = wanted;
        m_once->setValue(wanted);
    });
    onceRow->addWidget(m_once);
    column()->addLayout(onceRow);

    m_message = new QPlainTextEdit(columnWidget());
    m_message->setObjectName(QStringLiteral("hookMessage"));
    m_message->setPlaceholderText(pickText("متن پیام", "Message Text"));
    m_message->setFixedHeight(theme::kHookMessageHeight);
    styleTextField(m_message, dark);
    m_message->setPlainText(m_hook.m);
    setGlobalFocous(m_message, QStringLiteral("groupMessTitle"), false);
    // Connected after setPlainText() on purpose: renderOk() uses m_ok, which is still null here,
    // so a signal from the first fill would crash.
    connect(m_message, &QPlainTextEdit::textChanged, this, &HookMakerScreen::renderOk);
    column()->addWidget(m_message);

    column()->addWidget(editorLabel(pickText("شرط ها", "Conditions"), dark, columnWidget()));
    m_conditions = new QVBoxLayout;
    m_conditions->setSpacing(0);
    column()->addLayout(m_conditions);
    m_newCondition = new AddButton(pickText("+ شرط جدید", "+ New Condition"), dark, columnWidget());
    m_newCondition->setObjectName(QStringLiteral("hookNewCondition"));
    connect(m_newCondition, &QPushButton::clicked, this, [this] { openConditionMaker(); });
    column()->addWidget(m_newCondition, 0, Qt::AlignHCenter);

    m_ok = filledButton(pickText("تائید", "OK"), columnWidget());
    m_ok->setObjectName(QStringLiteral("hookOk"));
    connect(m_ok, &QPushButton::clicked, this, &HookMakerScreen::confirm);
    column()->addWidget(m_ok, 0, Qt::AlignHCenter);
    column()->addStretch();

    // Has to come last, since it needs the layout for the rows and, through renderOk(), the OK
    // button.
    renderConditions();
}

void HookMakerScreen::renderConditions()
{
    // The row whose delete action is running may be among these, so deletion waits for the event
    // loop. Hiding them first keeps old rows from showing beside the new ones.
    for (CategoryButton *row : std::as_const(m_conditionRows)) {
        row->hide();
        row->deleteLater();
    }
    m_conditionRows.clear();
    for (int i = 0; i < m_hook.c.size(); ++i) {
        const Condition &c = m_hook.c[i];
        // The captured index stays right because every change of the list replaces all rows.
        auto *row = new CategoryButton(captionedValue(c.t, c.v), pickText("حذف", "Delete"),
                                       [this, i] { removeCondition(i); }, dark(), columnWidget());
        row->setObjectName(QStringLiteral("hookConditionRow"));
        m_conditions->addWidget(row);
        m_conditionRows << row;
    }
    renderOk();
}

void HookMakerScreen::renderOk()
{
    m_ok->setVisible(!m_message->toPlainText().isEmpty() && !m_hook.c.isEmpty());
}

void HookMakerScreen::addCondition(const Condition &condition)
{
    m_hook.c.append(condition);
    renderConditions();
}

void HookMakerScreen::removeCondition(int index)
{
    if (index < 0 || index >= m_hook.c.size())
        return;
    // Every condition of the same kind and value goes with it.
    const Condition tapped = m_hook.c[index];
    // The comparison uses a copy, as a reference into the list would not survive the removal. With
    // conditions (addressCon, x), (opOff), (addressCon, x), removing index 0 leaves just (opOff).
    m_hook.c.removeIf([&](const Condition &c) { return c.c == tapped.c && c.v == tapped.v; });
    renderConditions();
}

ConditionMakerScreen *HookMakerScreen::openConditionMaker()
{
    auto *editor = ConditionMakerScreen::open(this, dark());
    connect(editor, &ConditionMakerScreen::made, this, &HookMakerScreen::addCondition);
    return editor;
}

void HookMakerScreen::confirm()
{
    // Spaces alone count as a message, since isEmpty() does not trim.
    if (m_message->toPlainText().isEmpty() || m_hook.c.isEmpty())
        return;
    // An existing code is kept, and by it the hooks list replaces the old entry; a hook without
    // one gets a new code and is appended there.
    Hook out = m_hook;
    if (out.t.isEmpty())
        out.t = generateCode(kCodeLength);
    out.m = m_message->toPlainText();
    leave(QVariant::fromValue(out));
}

}  // namespace lumeno
