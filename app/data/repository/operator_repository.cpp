/*
 * Joins the local store, m_sp, with the server calls of m_remote for operators, memberships,
 * invoices and photos. Apart from the password-recovery calls and the dollar price, requests carry
 * the installation id read from m_sp. login and getOp are coroutines because they write part of
 * the reply back to the store; the other calls return the remote task directly and store nothing
 * from its result.
 */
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
    // The parameters are taken by value, so they belong to the coroutine and do not depend on the
    // caller's strings while it is suspended.
    std::optional<Operator> op = co_await m_remote.login(browser, std::move(mail), std::move(password));
    // An empty answer writes nothing, so the au and first step stored earlier stay in place.
    if (op) {
        m_sp.setFirstStep(op->firstStep);
        m_sp.au(op->au);
    }
    co_return op;
}

QCoro::Task<std::optional<int>> OperatorRepository::signup(QString name, QString mail, QString password)
{
    // Unlike login, this stores nothing from the answer, so a signup alone does not set the stored
    // au.
    return m_remote.signup(m_sp.broswerId(), std::move(name), std::move(mail), std::move(password));
}

QCoro::Task<bool> OperatorRepository::sendForgetPassMail(QString mail)
{
    return m_remote.sendForgetPassMail(std::move(mail));
}

QCoro::Task<bool> OperatorRepository::setPasswordByCode(QString rp, QString pass)
{
    return m_remote.setPasswordByCode(std::move(rp), std::move(pass));
}

QCoro::Task<std::optional<Operator>> OperatorRepository::getOp(QString au)
{
    const QString browser = m_sp.broswerId();
    std::optional<Operator> op = co_await m_remote.getOp(browser, std::move(au));
    // Only the first step is refreshed; the stored au is not touched, whichever au was asked for.
    if (op)
        m_sp.setFirstStep(op->firstStep);
    co_return op;
}

QCoro::Task<std::optional<QList<Di>>> OperatorRepository::getDi(QString au)
{
    return m_remote.getDi(m_sp.broswerId(), std::move(au));
}

QCoro::Task<std::optional<Operator>> OperatorRepository::changeOp(QString au, QString name, QString post)
{
    return m_remote.changeOp(m_sp.broswerId(), std::move(au), std::move(name), std::move(post));
}

QCoro::Task<VisitorPtr> OperatorRepository::opClicked(QString channel)
{
    return m_remote.opClicked(m_sp.broswerId(), std::move(channel));
}

QCoro::Task<bool> OperatorRepository::createOp(QString widget, QString mail, QString pass)
{
    return m_remote.createOp(m_sp.broswerId(), std::move(widget), std::move(mail), std::move(pass));
}

// The answer has three states, so test for a value before reading it: an optional holding false
// still counts as true in a condition.
QCoro::Task<std::optional<bool>> OperatorRepository::checkDi(QString widget, QString mail)
{
    return m_remote.checkDi(m_sp.broswerId(), std::move(widget), std::move(mail));
}

// The operator comes before the widget here, the reverse of createOp and checkDi; both are
// QStrings, so swapped arguments still compile.
QCoro::Task<bool> OperatorRepository::deleteDi(QString op, QString widget)
{
    return m_remote.deleteDi(m_sp.broswerId(), std::move(op), std::move(widget));
}

QCoro::Task<std::optional<Invoice>> OperatorRepository::getRemaning(QString au)
{
    return m_remote.getRemaning(m_sp.broswerId(), std::move(au));
}

QCoro::Task<std::optional<Invoice>> OperatorRepository::getAIRemaning(QString au)
{
    return m_remote.getAIRemaning(m_sp.broswerId(), std::move(au));
}

// The plain list has no separate state for "no answer", unlike the optional list of getDi.
QCoro::Task<QList<Invoice>> OperatorRepository::getInvoices(QString au)
{
    return m_remote.getInvoices(m_sp.broswerId(), std::move(au));
}

QCoro::Task<bool> OperatorRepository::makeFree(QString au)
{
    return m_remote.makeFree(m_sp.broswerId(), std::move(au));
}

QCoro::Task<bool> OperatorRepository::addInvoice(Invoice invoice)
{
    return m_remote.addInvoice(m_sp.broswerId(), std::move(invoice));
}

QCoro::Task<qint64> OperatorRepository::getDollarPrice()
{
    return m_remote.getDollarPrice();
}

QCoro::Task<std::optional<OpAnalyticsModel>> OperatorRepository::getAnalytics(QString au, QString wi, qint64 st,
                                                                               qint64 et)
{
    return m_remote.getAnalytics(m_sp.broswerId(), std::move(au), std::move(wi), st, et);
}

// The photo bytes are optional here and an unset file is forwarded as such, whereas
// uploadLandingPhoto takes them outright. The three texts share one type, so their order must be
// kept.
QCoro::Task<bool> OperatorRepository::setProfilePhoto(std::optional<QByteArray> file, QString newp, QString lastp,
                                                      QString au)
{
    return m_remote.setProfilePhoto(m_sp.broswerId(), std::move(file), std::move(newp), std::move(lastp),
                                    std::move(au));
}

QCoro::Task<std::optional<QString>> OperatorRepository::uploadLandingPhoto(QByteArray file, QString newp, QString wiau)
{
    return m_remote.uploadLandingPhoto(m_sp.broswerId(), std::move(file), std::move(newp), std::move(wiau));
}

}  // namespace lumeno
