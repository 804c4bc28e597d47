/*
 * Keeps one optional condition, m_chosen, and redraws the dialog from it. conditionKinds() is the
 * shared table: its order gives the captions, and a picked index leads back through pickKind() to
 * an entry whose code, caption and value flag are copied into m_chosen. Picking a kind and editing
 * the value both end in render(), which decides whether the value field and the OK button show.
 * confirm() fills in the typed value, emits the finished condition and closes.
 */
#include "ui/widget_hooks/condition_maker_screen.h"

#include "ui/utils/core/pick_text.h"

#include <QLineEdit>
#include <QPushButton>

namespace lumeno {

const QList<ConditionKind> &conditionKinds()
{
    static const QList<ConditionKind> kinds{
        {"addressEq", QString::fromUtf8("آدرس صفحه برابر بود با"), "If the page address was equal to", true},
        {"addressCon", QString::fromUtf8("آدرس صفحه شامل"), "If the page address contains", true},
        {"opOnline", QString::fromUtf8("اپراتوری آنلاین بود"), "The operator was online", false},
        {"opOff", QString::fromUtf8("اپراتور ها آفلاین بودند"), "The operator was offline", false},
        {"haveConv", QString::fromUtf8("کاربر گفتگویی ای داشت"), "The user have conversation", false},
        {"noConv", QString::fromUtf8("کاربر گفتگویی نداشت"), "The user dont have conversation", false},
    };
    return kinds;
}

ConditionMakerScreen::ConditionMakerScreen(QWidget *context, bool dark)
    : ConditionPanel(context, dark, QStringLiteral("condition"))
{
    setObjectName(QStringLiteral("conditionMaker"));
    connect(valueField(), &QLineEdit::textChanged, this, &ConditionMakerScreen::render);
    render();
}

ConditionMakerScreen *ConditionMakerScreen::open(QWidget *context, bool dark)
{
    auto *editor = new ConditionMakerScreen(context, dark);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->present();
    return editor;
}

void ConditionMakerScreen::pickKind(int index)
{
    const auto &kinds = conditionKinds();
    if (index < 0 || index >= kinds.size())
        return;
    const ConditionKind &kind = kinds[index];
    // A fresh Condition drops what the previous pick held. Its value stays unset until confirm(),
    // and text already typed in the field is left there.
    Condition c;
    c.c = kind.c;
    c.t = pickText(kind.fa, kind.en);
    c.hv = kind.hv;
    m_chosen = c;
    render();
}

QStringList ConditionMakerScreen::kindCaptions() const
{
    QStringList captions;
    for (const ConditionKind &kind : conditionKinds())
        captions << pickText(kind.fa, kind.en);
    return captions;
}

int ConditionMakerScreen::chosenKind() const
{
    const auto &kinds = conditionKinds();
    // Matching goes by code, not by caption, so a change of language does not lose the selection.
    for (int i = 0; i < kinds.size(); ++i)
        if (m_chosen && m_chosen->c == kinds[i].c)
            return i;
    return -1;
}

void ConditionMakerScreen::confirm()
{
    // Repeats the rule by which render() shows the button, because confirm() is public and can be
    // called without it.
    if (!m_chosen || (m_chosen->hv && valueField()->text().isEmpty()))
        return;
    Condition out = *m_chosen;
    // Typed text can outlive a change of kind: after "abc" is typed for addressEq and opOnline is
    // then picked, the condition goes out with an empty value.
    out.v = out.hv ? valueField()->text() : QString();
    Q_EMIT made(out);
    accept();
}

void ConditionMakerScreen::render()
{
    showChoice(m_chosen ? std::optional<QString>(m_chosen->t) : std::nullopt);
    valueField()->setVisible(m_chosen && m_chosen->hv);
    okButton()->setVisible(m_chosen && (!m_chosen->hv || !valueField()->text().isEmpty()));
}

}  // namespace lumeno
