/*
 * Writes server lists of visitors and quick replies into local boxes and reads them back. All
 * visitors share the box named kVisitorsBoxName, while quick replies lie in a box opened under the
 * au itself. Both saves replace the contents by clearing and refilling, but saveVisitors finishes
 * only after a pause of one second and a closing save.
 */
#include "data/source/widget_hive_data_source.h"

#include "data/box/box_store.h"

#include <QCoro/QCoroTimer>

#include <QDebug>

#include <chrono>

namespace lumeno {

BoxStore &WidgetHiveDataSource::store() const
{
    return m_store ? *m_store : boxStore();
}

std::shared_ptr<Box> WidgetHiveDataSource::getVisitorsBox()
{
    return store().open(QLatin1String(kVisitorsBoxName));
}

VisitorPtr WidgetHiveDataSource::getVisitor(const QString &au)
{
    return getVisitorsBox()->lastRecord<Visitor>([&](const Visitor &v) { return v.au == au; });
}

QCoro::Task<bool> WidgetHiveDataSource::saveVisitors(QList<VisitorPtr> list)
{
    const std::shared_ptr<Box> box = getVisitorsBox();
    // The operator heads must be gathered before clear(), as the server list is not relied on to
    // bring them back. They go in again ahead of that list.
    std::vector<BoxValue> heads;
    for (const VisitorPtr &v : box->records<Visitor>()) {
        if (v->id == QLatin1String("operator"))
            heads.emplace_back(v);
    }
    box->clear();
    box->addAll(std::move(heads));
    box->addAll(std::vector<BoxValue>(list.cbegin(), list.cend()));
    co_await QCoro::sleepFor(std::chrono::milliseconds(1000));
    // One more rewrite of the first entry wakes the listeners once the burst is over.
    try {
        // Asked after the pause because the box may have been closed or emptied meanwhile, and
        // front() needs an entry.
        if (box->isOpen() && !box->isEmpty())
            box->values().front().record()->save();
    } catch (const std::exception &e) {
        // Only logged: the lists were already added before the pause, so the answer stays true.
        qDebug().noquote() << "Visitors box: the closing save failed:" << e.what();
    }
    co_return true;
}

bool WidgetHiveDataSource::saveQuickReply(const QString &au, const QList<QuickReplyPtr> &list)
{
    const std::shared_ptr<Box> box = store().open(au);
    box->clear();
    box->addAll(std::vector<BoxValue>(list.cbegin(), list.cend()));
    return true;
}

std::shared_ptr<Box> WidgetHiveDataSource::quickReplyBox(const QString &au)
{
    return store().open(au);
}

QList<QuickReplyPtr> WidgetHiveDataSource::internalGetQuickReplies(const QString &au)
{
    try {
        const auto replies = store().open(au)->records<QuickReply>();
        return QList<QuickReplyPtr>(replies.cbegin(), replies.cend());
    } catch (const std::exception &) {
        return {};
    }
}

}  // namespace lumeno
