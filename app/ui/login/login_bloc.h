#pragma once

#include "data/operator.h"
#include "ui/login/login_events.h"
#include "ui/login/login_states.h"
#include "ui/utils/core/bloc.h"

#include <QString>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace lumeno {

// What the sign-in controller needs of the operator repository. Refusals are
// answers; transport and parse failures are thrown from the awaited task.
// Implementations keep running when the controller goes.
class LoginOperations {
public:
    virtual ~LoginOperations() = default;
    virtual QCoro::Task<std::optional<QString>> getLogin() = 0;
    // The operator on success; the repository has then stored his first-step flag and au.
    virtual QCoro::Task<std::optional<Operator>> login(QString mail, QString password) = 0;
    virtual QCoro::Task<bool> saveLogin(QString token) = 0;
    // 1 when the server accepted.
    virtual QCoro::Task<std::optional<int>> signup(QString name, QString mail, QString password) = 0;
    virtual QCoro::Task<bool> sendForgetPassMail(QString mail) = 0;
    virtual QCoro::Task<bool> setPasswordByCode(QString rp, QString pass) = 0;
};

// The operations of OperatorRepository::instance().
std::shared_ptr<LoginOperations> repositoryLoginOperations();

// The two fixed checks of typed values. A mail address passes when the
// pattern matches at its start; what follows the match is allowed.
bool isValidLoginMail(const QString &mail);
// At least 8 characters, none a line break, with an ASCII letter and an ASCII digit.
bool isValidLoginPassword(const QString &password);

// The controller of the sign-in screen: sign-in, sign-up, the recovery mail
// and a new password with the launch link's reset code, which it keeps for
// exactly one password change.
class LoginBloc : public Bloc<LoginEvent, LoginState> {
    Q_OBJECT
public:
    explicit LoginBloc(std::shared_ptr<LoginOperations> operations, QObject *parent = nullptr);

    const std::optional<QString> &rp() const { return m_rp; }

protected:
    QCoro::Task<> handle(LoginEvent event) override;
    void onClose() override;

private:
    QCoro::Task<> signIn(LoginSignInRequest request);
    QCoro::Task<> signUp(LoginSinUpRequest request);
    QCoro::Task<> sendRecoveryMail(LoginForgetPasswordSendRecoveryMail request);
    QCoro::Task<> changePassword(LoginPassChange request);
    QCoro::Task<> loaded(LoginLoaded event);

    std::shared_ptr<LoginOperations> m_operations;
    std::optional<QString> m_rp;
};

}  // namespace lumeno
