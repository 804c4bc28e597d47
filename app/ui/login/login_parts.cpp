/*
 * Builds the four forms of the sign-in screen and turns their buttons and links into LoginEvents,
 * passed to the Send callback given at construction. The base class supplies the layout and the
 * helpers for titles, rows, buttons and links; each part's constructor calls them in the order in
 * which the items appear. Sign-in, sign-up and recovery send the typed values for the controller
 * to judge, while the new-password form checks its values itself. In the other direction,
 * showState sets the main button's waiting look from the controller's state.
 */
#include "ui/login/login_parts.h"

#include "gen_l10n/app_localizations.h"
#include "ui/login/login_alerts.h"
#include "ui/login/login_bloc.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/widgets/input_rows.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumeno {

LoginPartView::LoginPartView(LoginPart part, const AppLocalizations &l10n, bool dark, Send send, QWidget *parent)
    : QWidget(parent), m_l10n(l10n), m_dark(dark), m_send(std::move(send)), m_part(part)
{
    // The layout must exist before a derived constructor runs, since each add helper appends to
    // it.
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(theme::kLoginSpacing);
}

void LoginPartView::addTitle(const QString &text)
{
    auto *title = new QLabel(text, this);
    title->setObjectName(QStringLiteral("partTitle"));
    title->setFont(theme::font(theme::kLoginTitleSize, QFont::Bold));
    title->setAlignment(Qt::AlignCenter);
    QPalette pal = title->palette();
    pal.setColor(QPalette::WindowText, theme::palette(m_dark).bodyText);
    title->setPalette(pal);
    m_layout->addWidget(title);
}

// Returns the row under its own type, so a part can store the pointer without a cast. The name
// goes to the inner editor, not to the row, so a lookup by object name finds the line edit itself.
template <class Row>
Row *LoginPartView::addRow(Row *row, const char *name)
{
    row->editor()->setObjectName(QLatin1String(name));
    m_layout->addWidget(row);
    return row;
}

FilledButton *LoginPartView::addMainButton(const QString &text)
{
    // Kept in m_button and also returned, so the constructor can connect it. A part calls this
    // once; a second call would overwrite the pointer to the first button.
    m_button = new FilledButton(text, this);
    m_button->setObjectName(QStringLiteral("mainButton"));
    m_layout->addWidget(m_button);
    return m_button;
}

// Only the leading stretch is added here. The caller adds the trailing one after its last link,
// and the two together centre the links. Adding the row to m_layout also gives it its owner.
QHBoxLayout *LoginPartView::addLinks()
{
    auto *links = new QHBoxLayout;
    links->setSpacing(theme::kLoginSpacing / 2);
    links->addStretch();
    m_layout->addLayout(links);
    return links;
}

QPushButton *LoginPartView::addLink(QHBoxLayout *links, const QString &text, const char *name, LoginEvent event)
{
    auto *link = new QPushButton(text, this);
    link->setObjectName(QLatin1String(name));
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setFont(theme::navActionFont());
    // HexArgb keeps the colour's alpha, which the default name() would leave out.
    link->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }")
                            .arg(theme::palette(m_dark).primary.name(QColor::HexArgb)));
    // The event is copied into the connection, so each click sends the same one, even long after
    // the constructor's argument is gone.
    connect(link, &QPushButton::clicked, this, [this, event] { m_send(event); });
    links->addWidget(link);
    return link;
}

SignInPart::SignInPart(const AppLocalizations &l10n, bool dark, Send send, QWidget *parent)
    : LoginPartView(LoginPart::SignIn, l10n, dark, std::move(send), parent)
{
    setObjectName(QStringLiteral("SignInPart"));
    addTitle(pickText(m_l10n, "ورود", "Login"));
    m_mail = addRow(new MailFilledInput(pickText(m_l10n, "ایمیل", "Mail"), dark, this), "mailField");
    m_pass = addRow(new PassFilledInput(pickText(m_l10n, "رمز عبور", "Password"), dark, this), "passField");
    // The fields are read at the click, not when the form is built. Empty or malformed values are
    // sent too; the controller answers them with states of their own.
    connect(addMainButton(pickText(m_l10n, "ورود", "Login")), &FilledButton::activated, this,
            [this] { m_send(LoginSignInRequest{m_mail->text(), m_pass->text()}); });
    QHBoxLayout *links = addLinks();
    addLink(links, pickText(m_l10n, "عضویت", "Sign up"), "signUpLink", LoginSignupClicked{});
    auto *orWord = new QLabel(pickText(m_l10n, "یا", "or"), this);
    orWord->setFont(theme::navActionFont());
    QPalette pal = orWord->palette();
    pal.setColor(QPalette::WindowText, theme::palette(dark).bodyText);
    orWord->setPalette(pal);
    links->addWidget(orWord);
    addLink(links, pickText(m_l10n, "فراموشی رمز عبور", "Forget password"), "forgetLink", LoginForgetPasswordClicked{});
    links->addStretch();
}

void SignInPart::showState(const LoginState &state)
{
    // Only the waiting state turns the look on. Any other state, an error included, turns it off
    // and so makes the form ready for another attempt.
    mainButton()->setWaiting(std::holds_alternative<LoginSigninWaitForProcces>(state));
}

SignUpPart::SignUpPart(const AppLocalizations &l10n, bool dark, Send send, QWidget *parent)
    : LoginPartView(LoginPart::SignUp, l10n, dark, std::move(send), parent)
{
    setObjectName(QStringLiteral("SignUpPart"));
    addTitle(pickText(m_l10n, "عضویت", "Sign-up"));
    m_name = addRow(new FilledInput(QString(), pickText(m_l10n, "نام اپراتور", "Operator Name"), dark, this), "nameField");
    m_mail = addRow(new MailFilledInput(pickText(m_l10n, "ایمیل", "Mail"), dark, this), "mailField");
    m_pass = addRow(new PassFilledInput(pickText(m_l10n, "رمز عبور", "Password"), dark, this), "passField");
    m_repeat = addRow(new PassFilledInput(pickText(m_l10n, "تکرار رمز", "Repeat pass"), dark, this), "repeatField");
    connect(addMainButton(pickText(m_l10n, "عضویت", "Sign up")), &FilledButton::activated, this, [this] {
        // The four values are all QStrings and are matched by position, so they must follow the
        // field order of LoginSinUpRequest: name, mail, pass, repeat. A swapped pair would still
        // compile.
        m_send(LoginSinUpRequest{m_name->text(), m_mail->text(), m_pass->text(), m_repeat->text()});
    });
    QHBoxLayout *links = addLinks();
    addLink(links, pickText(m_l10n, "ورود", "Login"), "loginLink", LoginSigninClicked{});
    links->addStretch();
}

void SignUpPart::showState(const LoginState &state)
{
    // Tests the sign-up's own waiting state; the sign-in's waiting state has no effect on this
    // button.
    mainButton()->setWaiting(std::holds_alternative<LoginSignupWaitForProcces>(state));
}

ForgetPassPart::ForgetPassPart(const AppLocalizations &l10n, bool dark, Send send, QWidget *parent)
    : LoginPartView(LoginPart::Forget, l10n, dark, std::move(send), parent)
{
    setObjectName(QStringLiteral("ForgetPassPart"));
    addTitle(pickText(m_l10n, "فراموشی رمز عبور", "Forget password"));
    m_mail = addRow(new MailFilledInput(pickText(m_l10n, "ایمیل", "Mail"), dark, this), "mailField");
    connect(addMainButton(pickText(m_l10n, "ارسال ایمیل ریکاوری", "Send recovery mail")), &FilledButton::activated, this,
            [this] {
                // An empty field is ignored silently: no event and no alert. Any other text is
                // sent, and the controller reports a malformed address as
                // ForgetEmailFormatIsNotValid.
                if (!m_mail->text().isEmpty())
                    m_send(LoginForgetPasswordSendRecoveryMail{m_mail->text()});
            });
    QHBoxLayout *links = addLinks();
    addLink(links, pickText(m_l10n, "ورود", "Login"), "loginLink", LoginSigninClicked{});
    links->addStretch();
}

// Read from the field at each call, so an edit made while the recovery request is running shows up
// in the result.
QString ForgetPassPart::mail() const
{
    return m_mail->text();
}

// Unlike the other parts, this one adds neither a title nor links; its one action is submit.
Forget2Part::Forget2Part(const AppLocalizations &l10n, bool dark, Send send, QWidget *parent)
    : LoginPartView(LoginPart::Forget2, l10n, dark, std::move(send), parent)
{
    setObjectName(QStringLiteral("Forget2Part"));
    m_pass = addRow(new PassFilledInput(pickText(m_l10n, "رمز جدید", "New password"), dark, this), "newPassField");
    m_repeat = addRow(new PassFilledInput(pickText(m_l10n, "تکرار رمز", "Repeat new pass"), dark, this), "repeatField");
    connect(addMainButton(pickText(m_l10n, "تغییر رمز", "Change Password")), &FilledButton::activated, this, &Forget2Part::submit);
}

// The repetition is compared here because LoginPassChange carries a single password. The
// controller does not repeat either check, so any other sender of that event would have to make
// them first.
void Forget2Part::submit()
{
    // One copy is used for both checks and for the event, so what is sent is exactly what was
    // checked.
    const QString pass = m_pass->text();
    // Strength comes before the repetition: "abc" typed twice gives WeakPassword, while "abcdefg1"
    // and "abcdefg2" give RepetitionDiffers.
    if (!isValidLoginPassword(pass)) {
        showFormAlert(this, FormAlert::WeakPassword, m_l10n, m_dark);
        return;
    }
    if (m_repeat->text() != pass) {
        showFormAlert(this, FormAlert::RepetitionDiffers, m_l10n, m_dark);
        return;
    }
    m_send(LoginPassChange{pass});
}

// The new part belongs to the given parent, as usual for Qt widgets; with a null parent the caller
// has to delete it.
LoginPartView *makeLoginPart(LoginPart part, const AppLocalizations &l10n, bool dark, LoginPartView::Send send,
                             QWidget *parent)
{
    switch (part) {
    case LoginPart::SignUp:
        return new SignUpPart(l10n, dark, std::move(send), parent);
    case LoginPart::Forget:
        return new ForgetPassPart(l10n, dark, std::move(send), parent);
    case LoginPart::Forget2:
        return new Forget2Part(l10n, dark, std::move(send), parent);
    // Sign-in leaves the switch for the final return, which also takes any value outside the enum,
    // so the result is never null. Without a default label, compilers can warn when a new
    // LoginPart has no case.
    case LoginPart::SignIn:
        break;
    }
    return new SignInPart(l10n, dark, std::move(send), parent);
}

}  // namespace lumeno
