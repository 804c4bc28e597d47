#pragma once

#include <QString>

#include <variant>

namespace lumeno {

// What the sign-in controller publishes. Every publish reaches the screen,
// also one of the same kind as the state before.

struct LoginInitial {};
struct LoginOpenSignin {};
struct LoginSignInDataMissing {};
struct LoginEmailFormatIsNotValid {};
struct LoginSigninWaitForProcces {};
struct LoginOperatorNotFound {};
struct LoginOpenApp {};
struct LoginOpenSignup {};
struct LoginSignUpDataMissing {};
struct LoginSignUpFormatIsNotValid {};
struct LoginPassFormatNotValid {};
// The repetition of the new account's password differs from it.
struct LoginSignUpPassNotSame {};
struct LoginSignupWaitForProcces {};
struct LoginSignUpFailed {};
struct LoginSignupEmailSent {
    QString mail;  // as typed
};
struct LoginOpenForget {
    QString msg;  // empty when just opened, else kMailSent or kOpNotFound
    static constexpr char kMailSent[] = "NoError.MailSent!";
    static constexpr char kOpNotFound[] = "OpNotFound";
};
struct ForgetEmailFormatIsNotValid {};
struct LoginOpenRpScreen {
    QString msg;  // empty when just opened, else kOk or kError
    static constexpr char kOk[] = "ok";
    static constexpr char kError[] = "error";
};

// The four forms of the screen.
enum class LoginPart { SignIn, SignUp, Forget, Forget2 };

// The server could not be reached (or answered nothing readable) while the
// form was waiting; the form shows again with what was typed.
struct LoginConnectionFailed {
    LoginPart part = LoginPart::SignIn;
};

using LoginState =
    std::variant<LoginInitial, LoginOpenSignin, LoginSignInDataMissing, LoginEmailFormatIsNotValid,
                 LoginSigninWaitForProcces, LoginOperatorNotFound, LoginOpenApp, LoginOpenSignup,
                 LoginSignUpDataMissing, LoginSignUpFormatIsNotValid, LoginPassFormatNotValid, LoginSignUpPassNotSame,
                 LoginSignupWaitForProcces, LoginSignUpFailed, LoginSignupEmailSent, LoginOpenForget,
                 ForgetEmailFormatIsNotValid, LoginOpenRpScreen, LoginConnectionFailed>;

// The form a state shows.
LoginPart partOf(const LoginState &state);

}  // namespace lumeno
