#include "data/repository/operator_repository.h"

namespace lumeno {

OperatorRepository &OperatorRepository::instance()
{
    // Lives as long as the process: its client must not outlast the event loop's teardown.
    static OperatorRepository *repository = new OperatorRepository;
    return *repository;
}

QCoro::Task<std::optional<Operator>> OperatorRepository::login(QString mail, QString password)
{
    const QString browser = m_sp.broswerId();
    std::optional<Operator> op = co_await m_remote.login(browser, std::move(mail), std::move(password));
    if (op) {
        m_sp.setFirstStep(op->firstStep);
        m_sp.au(op->au);
    }
    co_return op;
}

QCoro::Task<std::optional<int>> OperatorRepository::signup(QString name, QString mail, QString password)
{
    const QString browser = m_sp.broswerId();
    co_return co_await m_remote.signup(browser, std::move(name), std::move(mail), std::move(password));
}

QCoro::Task<bool> OperatorRepository::sendForgetPassMail(QString mail)
{
    co_return co_await m_remote.sendForgetPassMail(std::move(mail));
}

QCoro::Task<bool> OperatorRepository::setPasswordByCode(QString rp, QString pass)
{
    co_return co_await m_remote.setPasswordByCode(std::move(rp), std::move(pass));
}

}  // namespace lumeno
