/*
 * Connects the sign-in controller to the application's single OperatorRepository by forwarding
 * each LoginOperations call to it. Results and exceptions reach the controller through the
 * repository's own tasks.
 */
#include "data/repository/operator_repository.h"
#include "ui/login/login_bloc.h"

#include <QCoro/QCoroTask>

namespace lumeno {

namespace {

// Holds no data, so an instance may be shared or released at any time without affecting the
// repository.
class RepositoryLoginOperations final : public LoginOperations {
public:
    QCoro::Task<std::optional<QString>> getLogin() override { return repo().getLogin(); }
    QCoro::Task<std::optional<Operator>> login(QString mail, QString password) override
    {
        // No coroutine is needed here: the arguments are moved into the call and the repository's
        // task is handed straight to the caller.
        return repo().login(std::move(mail), std::move(password));
    }
    // The repository takes the token by reference: keep it alive while it writes.
    QCoro::Task<bool> saveLogin(QString token) override { co_return co_await repo().saveLogin(token); }
    QCoro::Task<std::optional<int>> signup(QString name, QString mail, QString password) override
    {
        return repo().signup(std::move(name), std::move(mail), std::move(password));
    }
    QCoro::Task<bool> sendForgetPassMail(QString mail) override { return repo().sendForgetPassMail(std::move(mail)); }
    QCoro::Task<bool> setPasswordByCode(QString rp, QString pass) override
    {
        return repo().setPasswordByCode(std::move(rp), std::move(pass));
    }

private:
    // Looked up at each call, so creating this object does not yet touch the repository.
    static OperatorRepository &repo() { return OperatorRepository::instance(); }
};

}  // namespace

std::shared_ptr<LoginOperations> repositoryLoginOperations()
{
    return std::make_shared<RepositoryLoginOperations>();
}

}  // namespace lumeno
