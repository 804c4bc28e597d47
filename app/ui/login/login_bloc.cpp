/*
 * Runs the sign-in screen's flows: each event is dispatched by handle, checked locally, sent to
 * LoginOperations if it passes, and answered by publishing a new LoginState. Requests go through
 * answerOf, which turns an exception into an empty optional, so a failed connection stays distinct
 * from a refusal by the server. After each wait a flow tests whether the controller is still alive
 * before it touches members or publishes. The reset code in m_rp is set by LoginLoaded and must be
 * there before a password change can be sent.
 */
#include "ui/login/login_bloc.h"

#include <QDebug>
#include <QRegularExpression>

namespace lumeno {

namespace {

// Joins several lambdas into one object with all their call operators, so that std::visit picks
// the branch by overload resolution.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Line terminators that the pattern's "." never matches.
bool hasLineTerminator(const QString &text)
{
    for (QChar c : text) {
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return true;
    }
    return false;
}

// QChar::isLetter would also accept Persian and other letters, which the password rule does not
// count.
bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Not awaited by the sign-in: the screen moves on while the store writes.
QCoro::Task<> storeLoginToken(std::shared_ptr<LoginOperations> operations, QString token)
{
    // Nobody awaits this task, so an exception that left it would reach no one; it is logged here
    // instead. The bool that saveLogin answers is not used.
    try {
        co_await operations->saveLogin(std::move(token));
    } catch (const std::exception &e) {
        qWarning().noquote() << "mylog : the login token could not be stored:" << e.what();
    }
}

// The answer of a request, or nullopt when it failed without one (the
// repository lets transport and parse failures pass).
template <class T>
QCoro::Task<std::optional<T>> answerOf(QCoro::Task<T> request, const char *what)
{
    // The await has to be inside the try, since that is where the request's exception is thrown
    // again. When T is itself an optional the result has two layers: the outer one is empty if no
    // answer came, the inner one if the answer was a refusal.
    try {
        co_return co_await std::move(request);
    } catch (const std::exception &e) {
        qWarning().noquote() << "mylog :" << what << "failed without an answer:" << e.what();
        co_return std::nullopt;
    }
}

}  // namespace

LoginPart partOf(const LoginState &state)
{
    // A lambda for the exact type wins over the generic one, which takes the states not named
    // here, such as LoginInitial and LoginOpenApp, to the sign-in form. A new sign-up or recovery
    // state compiles without a line of its own but would then switch the form to sign-in.
    // LoginConnectionFailed can come from several forms and therefore carries its part.
    return std::visit(
        Overloaded{
            [](const LoginOpenSignup &) { return LoginPart::SignUp; },
            [](const LoginSignupWaitForProcces &) { return LoginPart::SignUp; },
            [](const LoginSignUpDataMissing &) { return LoginPart::SignUp; },
            [](const LoginSignUpFormatIsNotValid &) { return LoginPart::SignUp; },
            [](const LoginPassFormatNotValid &) { return LoginPart::SignUp; },
            [](const LoginSignUpPassNotSame &) { return LoginPart::SignUp; },
            [](const LoginSignUpFailed &) { return LoginPart::SignUp; },
            [](const LoginSignupEmailSent &) { return LoginPart::SignUp; },
            [](const LoginOpenForget &) { return LoginPart::Forget; },
            [](const ForgetEmailFormatIsNotValid &) { return LoginPart::Forget; },
            [](const LoginOpenRpScreen &) { return LoginPart::Forget2; },
            [](const LoginConnectionFailed &s) { return s.part; },
            [](const auto &) { return LoginPart::SignIn; },
        },
        state);
}

bool isValidLoginMail(const QString &mail)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[a-zA-Z0-9.a-zA-Z0-9.!#$%&'*+-/=?^_`{|}~]+@[a-zA-Z0-9]+\\.[a-zA-Z]+"));
    return pattern.match(mail).hasMatch();
}

bool isValidLoginPassword(const QString &password)
{
    // Counted in UTF-16 units, as the pattern counts them.
    if (password.size() < 8 || hasLineTerminator(password))
        return false;
    // Both kinds are required: "abcdefg1" passes with its 8 characters, while "abcdefgh" lacks a
    // digit and "12345678" a letter.
    const bool letter = std::any_of(password.begin(), password.end(), isAsciiLetter);
    const bool digit = std::any_of(password.begin(), password.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return letter && digit;
}


LoginBloc::LoginBloc(std::shared_ptr<LoginOperations> operations, QObject *parent)
    : Bloc(LoginInitial{}, parent), m_operations(std::move(operations))
{
    qDebug().noquote() << "mylog : LoginBloc created";
}

void LoginBloc::onClose()
{
    qDebug().noquote() << "mylog : LoginBloc closed";
}

// Clicks only change the form and publish at once; the other events go to a coroutine of their
// own. The event's contents may be moved out because just one branch runs and nothing reads the
// event afterwards.
QCoro::Task<> LoginBloc::handle(LoginEvent event)
{
    if (auto *e = std::get_if<LoginLoaded>(&event)) {
        co_await loaded(std::move(*e));
    } else if (std::holds_alternative<LoginSigninClicked>(event)) {
        publish(LoginOpenSignin{});
    } else if (std::holds_alternative<LoginSignupClicked>(event)) {
        publish(LoginOpenSignup{});
    } else if (std::holds_alternative<LoginForgetPasswordClicked>(event)) {
        publish(LoginOpenForget{});
    } else if (auto *e = std::get_if<LoginSignInRequest>(&event)) {
        co_await signIn(std::move(*e));
    } else if (auto *e = std::get_if<LoginSinUpRequest>(&event)) {
        co_await signUp(std::move(*e));
    } else if (auto *e = std::get_if<LoginForgetPasswordSendRecoveryMail>(&event)) {
        co_await sendRecoveryMail(std::move(*e));
    } else if (auto *e = std::get_if<LoginPassChange>(&event)) {
        co_await changePassword(std::move(*e));
    }
}

QCoro::Task<> LoginBloc::loaded(LoginLoaded event)
{
    // A reset code takes precedence over a stored login: the token is not even read, so an
    // operator who is still signed in gets the new-password form too.
    if (event.rp) {
        m_rp = event.rp;
        publish(LoginOpenRpScreen{});
        co_return;
    }
    // Taken before the wait and tested after it, because the controller may be destroyed in
    // between and publish would then run on a dead object. The local copy of m_operations keeps
    // the operations alive for the same span.
    auto alive = this->alive();
    const auto operations = m_operations;
    std::optional<QString> token;
    try {
        token = co_await operations->getLogin();
    } catch (const std::exception &e) {
        // An unreadable store signs nobody in; the sign-in form stays.
        qWarning().noquote() << "mylog : the login token cannot be read:" << e.what();
        co_return;
    }
    if (!alive)
        co_return;
    // A missing or empty token publishes nothing, which leaves the sign-in form as it is.
    if (token && !token->isEmpty())
        publish(LoginOpenApp{});
}

QCoro::Task<> LoginBloc::signIn(LoginSignInRequest request)
{
    // Emptiness is tested before the format, so a blank form is reported as missing data and not
    // as a malformed address.
    if (request.mail.isEmpty() || request.pass.isEmpty()) {
        publish(LoginSignInDataMissing{});
        co_return;
    }
    if (!isValidLoginMail(request.mail)) {
        publish(LoginEmailFormatIsNotValid{});
        co_return;
    }
    // Published before the request starts, so that the form's button shows the wait; each outcome
    // below publishes another state, which ends it.
    publish(LoginSigninWaitForProcces{});
    auto alive = this->alive();
    const auto operations = m_operations;  // kept while the request and the token store run
    const auto answer = co_await answerOf(operations->login(request.mail.toLower(), request.pass), "the sign-in");
    if (!alive)
        co_return;
    // The outer optional is tested first: empty means no answer, an empty inner one means the
    // server refused, and only then is there an operator to read.
    if (!answer) {
        publish(LoginConnectionFailed{LoginPart::SignIn});
    } else if (!*answer) {
        publish(LoginOperatorNotFound{});
    } else {
        // The task is dropped on purpose, and the coroutine runs on without it. It holds its own
        // reference to the operations, so the write can finish even if opening the app destroys
        // this controller.
        storeLoginToken(operations, (*answer)->au);
        publish(LoginOpenApp{});
    }
}

QCoro::Task<> LoginBloc::signUp(LoginSinUpRequest request)
{
    // The checks run from missing data through mail and password to the repetition, and the first
    // that fails decides the one state published. Nothing is sent until all have passed.
    if (request.name.isEmpty() || request.mail.isEmpty() || request.pass.isEmpty() || request.repeat.isEmpty()) {
        publish(LoginSignUpDataMissing{});
        co_return;
    }
    if (!isValidLoginMail(request.mail)) {
        publish(LoginSignUpFormatIsNotValid{});
        co_return;
    }
    if (!isValidLoginPassword(request.pass)) {
        publish(LoginPassFormatNotValid{});
        co_return;
    }
    // A mistyped password would otherwise become the account's password.
    if (request.repeat != request.pass) {
        publish(LoginSignUpPassNotSame{});
        co_return;
    }
    publish(LoginSignupWaitForProcces{});
    auto alive = this->alive();
    const auto operations = m_operations;  // kept while the request runs
    const auto answer =
        co_await answerOf(operations->signup(request.name, request.mail.toLower(), request.pass), "the sign-up");
    if (!alive)
        co_return;
    // The answer is an optional inside an optional. Comparing an empty inner one with 1 gives
    // false, so a reply without a number ends as LoginSignUpFailed, like any number other than 1.
    if (!answer)
        publish(LoginConnectionFailed{LoginPart::SignUp});
    else if (*answer == 1)
        publish(LoginSignupEmailSent{request.mail});
    else
        publish(LoginSignUpFailed{});
}

QCoro::Task<> LoginBloc::sendRecoveryMail(LoginForgetPasswordSendRecoveryMail request)
{
    if (!isValidLoginMail(request.mail)) {
        publish(ForgetEmailFormatIsNotValid{});
        co_return;
    }
    auto alive = this->alive();
    const auto operations = m_operations;
    const auto sent = co_await answerOf(operations->sendForgetPassMail(request.mail), "the recovery mail");
    if (!alive)
        co_return;
    // This tests whether an answer came, not whether it was true; the bool itself is read through
    // *sent below. Mixing the two up would report an unknown address as a connection failure.
    if (!sent)
        publish(LoginConnectionFailed{LoginPart::Forget});
    else
        publish(LoginOpenForget{QString::fromLatin1(*sent ? LoginOpenForget::kMailSent : LoginOpenForget::kOpNotFound)});
}

QCoro::Task<> LoginBloc::changePassword(LoginPassChange request)
{
    // Without a code there is nothing to authorise the change. This is also where a second attempt
    // ends once the code has been used.
    if (!m_rp) {
        publish(LoginOpenSignin{});
        co_return;
    }
    auto alive = this->alive();
    const auto operations = m_operations;
    const auto changed =
        co_await answerOf(operations->setPasswordByCode(*m_rp, request.newPass), "the password change");
    if (!alive)
        co_return;
    if (!changed) {
        // Nothing was answered, so the code stays for another attempt.
        publish(LoginConnectionFailed{LoginPart::Forget2});
        co_return;
    }
    // Any answer, success or refusal, uses up the code. It is cleared before publishing, so
    // whoever reacts to the state already finds rp() empty.
    m_rp.reset();
    publish(LoginOpenRpScreen{QString::fromLatin1(*changed ? LoginOpenRpScreen::kOk : LoginOpenRpScreen::kError)});
}

}  // namespace lumeno
