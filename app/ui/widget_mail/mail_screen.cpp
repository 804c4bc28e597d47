/*
 * Shows a form for one widget's offline mail: a switch, a subject and a text, with an OK button
 * that appears while they differ from the stored values. Edits lead to render(), which compares
 * the fields with the controller's current state. OK hands the three values to MailScreenBloc,
 * whose answer returns as a new state that is rendered at once and then passed to react(), which
 * tells the operator of a refusal. m_flag holds the switch's value between renders, and m_filling
 * holds render() off while the code itself writes the texts.
 */
#include "ui/widget_mail/mail_screen.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/activity_indicator.h"
#include "ui/utils/widgets/automation_parts.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/global_focus.h"
#include "ui/utils/widgets/light_input.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"
#include "ui/utils/widgets/form_switch.h"
#include "ui/utils/widgets/setting_rows.h"
#include "ui/utils/widgets/failure_texts.h"
#include "ui/widget_mail/mail_screen_bloc.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace lumeno {

// An empty result means there is nothing to tell. The subject has the same wording as in
// MailScreenBloc::save; change the two together.
std::optional<Refusal> mailRefusal(std::optional<UploadEnd> outcome)
{
    return refusalOf(outcome, pickText("تنظیمات ایمیل", "the mail settings"), InputKept::Here);
}

MailScreen::MailScreen(MWidget widget, bool dark, QWidget *parent)
    : BarPage(pickText("ارسال ایمیل", "Mail sending"), QString(), dark,
              {Body::Filling, theme::kMailMaxWidth}, parent),
      m_widget(std::move(widget))
{
    setObjectName(QStringLiteral("MailScreen"));
    qDebug().noquote() << "mylog : MailScreen created";
    m_loading = addIndicator(QStringLiteral("loading"));

    m_form = new QWidget(columnWidget());
    m_form->setObjectName(QStringLiteral("form"));
    auto *form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(theme::kSettingsSpacing);

    auto *line = new QHBoxLayout;
    line->addWidget(switchLabel(pickText("ارسال ایمیل به کاربر آفلاین",
                                         "Send Mail to offline user"),
                                dark, m_form),
                    1);
    m_switch = new FormSwitch(QStringLiteral("mailSwitch"), false, m_form);
    // Turning the switch changes m_flag alone; nothing is sent before OK.
    connect(m_switch, &FormSwitch::toggled, this, [this](bool wanted) {
        m_flag = wanted;
        render();
    });
    line->addWidget(m_switch);
    form->addLayout(line);

    m_title = new LabelledRow(pickText("عنوان ایمیل", "Mail Title"), dark,
                              RowLook::light(), m_form);
    m_title->editor()->setObjectName(QStringLiteral("mailTitle"));
    setGlobalFocous(m_title->editor(), QStringLiteral("mailTitle"));
    connect(m_title->editor(), &QLineEdit::textChanged, this, [this] { render(); });
    form->addWidget(m_title);

    m_content = new QPlainTextEdit(m_form);
    m_content->setObjectName(QStringLiteral("mailContent"));
    m_content->setPlaceholderText(pickText("متن پیام", "Mail Content"));
    styleTextField(m_content, dark);
    setGlobalFocous(m_content, QStringLiteral("mailContentText"));
    connect(m_content, &QPlainTextEdit::textChanged, this, [this] { render(); });
    form->addWidget(m_content, 1);

    m_ok = filledButton(pickText("تائید", "OK"), m_form);
    m_ok->setObjectName(QStringLiteral("okButton"));
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // After a successful save the new state equals the form, unless it was edited meanwhile,
        // and OK hides. After a failed one the controller has put its old values back, so the form
        // still differs and OK stays for another try.
        m_bloc->add(MailScreenSet{m_flag, m_title->text(), m_content->toPlainText()});
    });
    // The form keeps its height when the button hides.
    auto *okHolder = new QWidget(m_form);
    okHolder->setFixedHeight(theme::kPrimaryButtonHeight);
    auto *okLayout = new QHBoxLayout(okHolder);
    okLayout->setContentsMargins(0, 0, 0, 0);
    okLayout->addWidget(m_ok, 0, Qt::AlignHCenter);
    m_ok->setParent(okHolder);
    form->addWidget(okHolder);
    column()->addWidget(m_form, 1);

    // render() reads m_bloc, so nothing above this line may change a field whose signal is already
    // connected to it.
    m_bloc = new MailScreenBloc(OperatorRepository::instance(), WidgetRepository::instance(), m_widget, this);
    connect(m_bloc, &MailScreenBloc::stateChanged, this, [this] {
        render();
        // Waits for the next pass of the event loop, so a dialog does not open inside the
        // controller's signal. The state is copied now because a newer one may replace it before
        // then, and the context object drops the call if the page is deleted first.
        QTimer::singleShot(0, this, [this, state = m_bloc->state()] { react(state); });
    });
    render();
    // Sent after the connection above, so the answering state is heard. The controller answers
    // from its own copy of the widget.
    m_bloc->add(MailScreenLoadRequest{});
}

MailScreen::~MailScreen()
{
    // The controller is a child of the page and is deleted only by the base destructors, so it is
    // closed here, before the page's members go.
    m_bloc->close();
    qDebug().noquote() << "mylog : MailScreen closed";
}

void MailScreen::setOnSaved(std::function<void(const MWidget &)> onSaved)
{
    // A save already under way keeps the callback it started with; a new one serves later saves.
    m_bloc->setOnSaved(std::move(onSaved));
}

void MailScreen::render()
{
    if (m_filling)
        return;
    const auto *loaded = std::get_if<MailScreenLoaded>(&m_bloc->state());
    m_loading->setVisible(!loaded);
    m_form->setVisible(loaded != nullptr);
    if (!loaded)
        return;
    // Comes before the switch and the button are set, since it may change m_flag and both texts.
    fill(*loaded);
    m_switch->setValue(m_flag);
    m_ok->setVisible(m_flag != loaded->flag || m_title->text() != loaded->title
                     || m_content->toPlainText() != loaded->content);
}

// A form emptied while the switch is off starts again from the stored
// texts, or from the default ones naming the widget.
void MailScreen::fill(const MailScreenLoaded &state)
{
    // One typed character or a switched-on flag is enough to keep the form as it is, so a state
    // that arrives later does not overwrite the operator's input.
    if (!m_title->text().isEmpty() || !m_content->toPlainText().isEmpty() || m_flag)
        return;
    const QString name = m_widget.name;
    QString title = state.title;
    // Title and content fall back separately. For a widget named Shop with no stored title the
    // field gets "New Message in Shop"; as that differs from the empty stored title, OK shows at
    // once and the default can be saved unedited.
    if (title.isEmpty())
        title = pickText("پیام جدید در NAME", "New Message in NAME")
                    .replace(QStringLiteral("NAME"), name);
    QString content = state.content;
    if (content.isEmpty())
        content = pickText("شما پیام جدید در NAME دارید، برای مشاهده بر روی دکمه زیر کلیک کنید.",
                           "You have new message in NAME, click the button below to view.")
                      .replace(QStringLiteral("NAME"), name);
    // Both setters emit textChanged, which calls render(). Without the guard it would judge the OK
    // button by a new title beside an old content and flag.
    m_filling = true;
    m_title->editor()->setText(title);
    m_content->setPlainText(content);
    m_filling = false;
    m_flag = state.flag;
}

QCoro::Task<> MailScreen::react(MailScreenState state)
{
    const auto *loaded = std::get_if<MailScreenLoaded>(&state);
    if (!loaded)
        co_return;
    if (const std::optional<Refusal> refusal = mailRefusal(loaded->outcome)) {
        QCoro::Task<> told = tellRefusal(this, *refusal);
        co_await std::move(told);
    }
}

}  // namespace lumeno
