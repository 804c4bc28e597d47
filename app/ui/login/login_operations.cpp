#include "data/repository/operator_repository.h"
#include "ui/login/login_bloc.h"

#include <stdexcept>

namespace lumeno {

namespace {

class RepositoryLoginOperations final : public LoginOperations {
public:
    QCoro::Task<std::optional<QString>> getLogin() override { return repo().getLogin(); }
    QCoro::Task<bool> saveLogin(QString token) override { return repo().saveLogin(token); }
    // The server operations of sign-in are not reachable from this build yet.
    QCoro::Task<std::optional<Operator>> login(QString, QString) override
    {
        throw unavailable();
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<int>> signup(QString, QString, QString) override
    {
        throw unavailable();
        co_return std::nullopt;
    }
    QCoro::Task<bool> sendForgetPassMail(QString) override
    {
        throw unavailable();
        co_return false;
    }
    QCoro::Task<bool> setPasswordByCode(QString, QString) override
    {
        throw unavailable();
        co_return false;
    }

private:
    static OperatorRepository &repo() { return OperatorRepository::instance(); }
    static std::runtime_error unavailable() { return std::runtime_error("the sign-in operations are not available"); }
};

}  // namespace

std::shared_ptr<LoginOperations> repositoryLoginOperations()
{
    return std::make_shared<RepositoryLoginOperations>();
}

}  // namespace lumeno
