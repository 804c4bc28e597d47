#include "data/repository/widget_repository.h"

#include <QCoro/QCoroTimer>
#include <QDebug>

#include <chrono>

namespace lumeno {

WidgetRepository &WidgetRepository::instance()
{
    // Lives as long as the process; never released.
    static auto *repository = new WidgetRepository;
    return *repository;
}

QCoro::Task<std::optional<QList<QuickReplyPtr>>> WidgetRepository::keepQuickReplies(
    QString au, QCoro::Task<std::optional<QList<QuickReplyPtr>>> call)
{
    std::optional<QList<QuickReplyPtr>> list = co_await std::move(call);
    if (list) {
        // The caller gets the list whatever becomes of the box write.
        try {
            m_hive.saveQuickReply(au, *list);
        } catch (const std::exception &e) {
            qDebug().noquote() << "The quick replies of" << au << "were not stored:" << e.what();
        }
    }
    co_return list;
}

QCoro::Task<std::optional<QList<QuickReplyPtr>>> WidgetRepository::getQuickReplies(QString browser, QString au)
{
    return keepQuickReplies(au, m_remote.getQuickReplies(std::move(browser), au));
}

QCoro::Task<std::optional<QList<QuickReplyPtr>>> WidgetRepository::addQuickReply(QString browser, QString au,
                                                                                 QuickReply reply)
{
    return keepQuickReplies(au, m_remote.addQuickReply(std::move(browser), au, std::move(reply)));
}

QCoro::Task<std::optional<QList<QuickReplyPtr>>> WidgetRepository::updateQuickReply(QString browser, QString au,
                                                                                    QuickReply reply)
{
    return keepQuickReplies(au, m_remote.updateQuickReply(std::move(browser), au, std::move(reply)));
}

QCoro::Task<std::optional<QList<QuickReplyPtr>>> WidgetRepository::deleteQuickReply(QString browser, QString au,
                                                                                    QString id)
{
    return keepQuickReplies(au, m_remote.deleteQuickReply(std::move(browser), au, std::move(id)));
}

QCoro::Task<std::optional<QList<VisitorPtr>>> WidgetRepository::updateVisitors(QString browser, QStringList widgets)
{
    std::optional<QList<VisitorPtr>> list = co_await m_remote.updateVisitors(std::move(browser), std::move(widgets));
    if (list) {
        // Ten thousand heads read and then stored in one turn of the event
        // loop held it for longer than a person waits unawares: stored at the
        // next turn. The box still holds the old list meanwhile, whole.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        co_await m_hive.saveVisitors(*list);
    }
    co_return list;
}

}  // namespace lumeno
