#include "ui/widget_hooks/condition_maker_screen.h"

#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/console_menu.h"
#include "ui/utils/widgets/input_rows.h"
#include "ui/utils/widgets/automation_parts.h"
#include "ui/utils/widgets/global_focus.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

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
    : CentredPanel(context, dark, PanelSize{theme::kConditionPanelWidth, 0, theme::kConditionPanelHeight, 0})
{
    setObjectName(QStringLiteral("conditionMaker"));
    const theme::Palette pal = theme::palette(dark);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(theme::kInfoPanelPadding, theme::kInfoPanelPadding / 2, theme::kInfoPanelPadding,
                               theme::kInfoPanelPadding);
    auto *top = new QHBoxLayout;
    top->addStretch();
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("conditionClose"));
    m_close->setIcon(lineIcon(LineIcon::Close, QColor::fromRgba(theme::kDestructive), 20));
    m_close->setAutoRaise(true);
    connect(m_close, &QToolButton::clicked, this, &QDialog::reject);
    top->addWidget(m_close);
    layout->addLayout(top);

    auto *heading = new QLabel(pickText(QString::fromUtf8("درصورتیکه"), QStringLiteral("If")), this);
    heading->setFont(theme::navTitleFont());
    setTextColour(heading, pal.bodyText);
    layout->addWidget(heading);

    m_selector = new QToolButton(this);
    m_selector->setObjectName(QStringLiteral("conditionKind"));
    m_selector->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_selector->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_selector->setFixedHeight(theme::kInputRowHeight);
    m_selector->setFont(theme::pickerFont());
    connect(m_selector, &QToolButton::clicked, this, &ConditionMakerScreen::openMenu);
    layout->addWidget(m_selector);

    m_value = new QLineEdit(this);
    m_value->setObjectName(QStringLiteral("conditionValue"));
    m_value->setPlaceholderText(pickText(QString::fromUtf8("مقدار را وارد کنید"), QStringLiteral("Enter value")));
    m_value->setFixedHeight(theme::kInputRowHeight);
    m_value->setFont(theme::pickerFont());
    styleTextField(m_value, dark);
    setGlobalFocous(m_value, QStringLiteral("conditionTextValue"));
    connect(m_value, &QLineEdit::textChanged, this, &ConditionMakerScreen::render);
    layout->addWidget(m_value);
    layout->addStretch();

    auto *ok = new FilledButton(pickText(QString::fromUtf8("تائید"), QStringLiteral("OK")), this);
    ok->setObjectName(QStringLiteral("conditionOk"));
    ok->setFixedSize(theme::kDialogButtonWidth, theme::kDialogButtonHeight);
    connect(ok, &FilledButton::activated, this, &ConditionMakerScreen::confirm);
    m_ok = ok;
    layout->addWidget(ok, 0, Qt::AlignHCenter);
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
    Condition c;
    c.c = kind.c;
    c.t = pickText(kind.fa, kind.en);
    c.hv = kind.hv;
    m_chosen = c;
    render();
}

void ConditionMakerScreen::openMenu()
{
    auto *menu = new ConsoleMenu(theme::isDark(this), QStringLiteral("conditionKindMenu"), this);
    const auto &kinds = conditionKinds();
    for (int i = 0; i < kinds.size(); ++i) {
        QAction *action = menu->addEntry(LineIcon::Help, pickText(kinds[i].fa, kinds[i].en), [this, i] { pickKind(i); });
        action->setCheckable(true);
        action->setChecked(m_chosen && m_chosen->c == kinds[i].c);
    }
    menu->popUpUnder(m_selector, m_selector->rect());
}

void ConditionMakerScreen::confirm()
{
    if (!m_chosen || (m_chosen->hv && m_value->text().isEmpty()))
        return;
    Condition out = *m_chosen;
    out.v = out.hv ? m_value->text() : QString();
    Q_EMIT made(out);
    accept();
}

void ConditionMakerScreen::render()
{
    const theme::Palette pal = theme::palette(isDarkPanel());
    QColor dim = pal.bodyText;
    dim.setAlphaF(0.45);
    const QColor border = QColor::fromRgba(isDarkPanel() ? theme::kDarkInputBorder : theme::kInputBorder);
    m_selector->setText(m_chosen ? m_chosen->t
                                 : pickText(QString::fromUtf8("یک شرط را انتخاب کنید"),
                                            QStringLiteral("Choose a condition")));
    m_selector->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; border-radius: %2px; color: %3; "
                                             "padding: 0 %4px; text-align: left; }")
                                  .arg(border.name(QColor::HexArgb))
                                  .arg(theme::kInputRowHeight / 2)
                                  .arg((m_chosen ? pal.bodyText : dim).name(QColor::HexArgb))
                                  .arg(theme::kInputPadding));
    m_value->setVisible(m_chosen && m_chosen->hv);
    m_ok->setVisible(m_chosen && (!m_chosen->hv || !m_value->text().isEmpty()));
}

}  // namespace lumeno
