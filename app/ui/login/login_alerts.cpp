/*
 * Turns the controller's states into alert contents and opens the two dialogs that no StateAlert
 * describes. stateAlert only picks texts and a follow-up event; it displays nothing, so its caller
 * shows the alert and sends the event once it closes. The small text helpers are shared so that a
 * sign-up state and the new-password form's own check give the same wording.
 */
#include "ui/login/login_alerts.h"

#include "gen_l10n/app_localizations.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/theme.h"

namespace lumeno {

namespace {

QString errorTitle(const AppLocalizations &l10n)
{
    return pickText(l10n, "خطا", "Error");
}

QString successTitle(const AppLocalizations &l10n)
{
    return pickText(l10n, "موفقیت آمیز", "Success");
}

QString invalidMail(const AppLocalizations &l10n)
{
    return pickText(l10n, "لطفا ایمیل معتبر وارد کنید", "Please enter a valid email");
}

QString weakPassword(const AppLocalizations &l10n)
{
    return pickText(l10n, "رمز عبور باید حداقل 8 حرف و شامل اعداد و حروف انگلیسی باشد",
                    "The password must be at least 8 characters long and contain English letters and numbers");
}

QString repetitionDiffers(const AppLocalizations &l10n)
{
    return pickText(l10n, "رمز عبور و تکرار آن یکسان نیست", "The password and its repetition are not the same");
}

// The same words in both languages.
QString unknownError()
{
    return QStringLiteral("Unfortunately, an unknown error has occurred");
}

}  // namespace

// The alternatives are tested one by one, and the first match decides. A state that matches none,
// such as LoginOpenSignup or LoginOpenApp, reaches the last return and raises nothing.
std::optional<StateAlert> stateAlert(const LoginState &state, const AppLocalizations &l10n, const QString &typedMail)
{
    const QString error = errorTitle(l10n);
    // The follow-up event makes the controller publish LoginOpenSignin, so closing this alert
    // leads from the sign-up form to the sign-in form.
    if (std::holds_alternative<LoginSignupEmailSent>(state))
        return StateAlert{successTitle(l10n),
                          pickText(l10n, "ثبت نام شما انجام شد. اکنون میتوانید با ایمیل و رمز عبور خود وارد سامانه شوید",
                                   "Your registration has been completed. Now you can enter the system with your email "
                                   "and password"),
                          LoginSigninClicked{}};
    // This and the next sign-up errors are followed by LoginSignupClicked. The controller answers
    // it with LoginOpenSignup, which belongs to the same form but raises no alert, so the error
    // state does not stay current.
    if (std::holds_alternative<LoginSignUpFormatIsNotValid>(state))
        return StateAlert{error, invalidMail(l10n), LoginSignupClicked{}};
    if (std::holds_alternative<LoginPassFormatNotValid>(state))
        return StateAlert{error, weakPassword(l10n), LoginSignupClicked{}};
    if (std::holds_alternative<LoginSignUpPassNotSame>(state))
        return StateAlert{error, repetitionDiffers(l10n), LoginSignupClicked{}};
    if (std::holds_alternative<LoginSignUpFailed>(state))
        return StateAlert{error, unknownError(), LoginSignupClicked{}};
    if (std::holds_alternative<ForgetEmailFormatIsNotValid>(state))
        return StateAlert{error, invalidMail(l10n), LoginForgetPasswordClicked{}};
    // The same state serves for opening the recovery form and for reporting a result, so its type
    // is not enough and msg has to be compared. A msg that is neither constant raises no alert.
    if (const auto *s = std::get_if<LoginOpenForget>(&state)) {
        if (s->msg == QLatin1String(LoginOpenForget::kOpNotFound))
            return StateAlert{error, pickText(l10n, "ایمیل وارد شده در لومنو وجود ندارد", "This mail doesn`t exist"),
                              std::nullopt};
        if (s->msg == QLatin1String(LoginOpenForget::kMailSent))
            return StateAlert{successTitle(l10n),
                              pickText(l10n, "ایمیل حاوی لینک تائید ارسال شد به", "The e-mail was sent to") +
                                  QLatin1Char(' ') + typedMail,
                              LoginSigninClicked{}};
        return std::nullopt;
    }
    // Both results lead to the sign-in form, because the controller has dropped the reset code
    // before it publishes either of them.
    if (const auto *s = std::get_if<LoginOpenRpScreen>(&state)) {
        if (s->msg == QLatin1String(LoginOpenRpScreen::kOk))
            return StateAlert{successTitle(l10n),
                              pickText(l10n, "رمز عبور حساب کاربری شما تغییر یافت",
                                       "Your account password changed successfully"),
                              LoginSigninClicked{}};
        if (s->msg == QLatin1String(LoginOpenRpScreen::kError))
            return StateAlert{error, unknownError(), LoginSigninClicked{}};
        return std::nullopt;
    }
    // No event follows, so the state and the form it names stay in place for another attempt.
    if (std::holds_alternative<LoginConnectionFailed>(state))
        return StateAlert{error,
                          pickText(l10n, "ارتباط با سرور برقرار نشد. لطفا اتصال را بررسی کنید و دوباره تلاش کنید.",
                                   "The server could not be reached. Please check the connection and try again."),
                          std::nullopt};
    return std::nullopt;
}

QCoro::Task<std::optional<int>> signInFailedAlert(QWidget *context, const AppLocalizations &l10n, bool dark)
{
    AlertLook look;
    look.dark = dark;
    look.titleColour = theme::palette(dark).alertTitle;
    // The order matters: the position in this list is the number that callers receive, so swapping
    // the entries would swap their meaning.
    QList<AlertAction> actions{AlertAction{pickText(l10n, "فراموشی رمز عبور", "Forget password"), false, true},
                               AlertAction{pickText(l10n, "تائید", "OK"), true, false}};
    return showAlert(context, pickText(l10n, "خطا", "Login Failed"),
                     pickText(l10n, "نام کاربری یا رمز عبور اشتباه است", "The username or password is incorrect"),
                     std::move(actions), look);
}

void showFormAlert(QWidget *context, FormAlert alert, const AppLocalizations &l10n, bool dark)
{
    // Any value other than WeakPassword gets the repetition text, so a new FormAlert value needs
    // its own branch here.
    const QString text = alert == FormAlert::WeakPassword ? weakPassword(l10n) : repetitionDiffers(l10n);
    errorDialog(context, errorTitle(l10n), text, l10n, dark);  // nothing waits for it
}

}  // namespace lumeno
