#pragma once

#include "data/quick_reply.h"
#include "data/visitor.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace lumeno {

class Box;
class BoxStore;

// The box of every conversation head of the operator's widgets.
inline constexpr char kVisitorsBoxName[] = "op-visitors";

// How server answers about visitors and quick replies are written into the
// local boxes. Holds nothing: each operation opens the boxes it needs.
class WidgetHiveDataSource {
public:
    WidgetHiveDataSource() = default;
    explicit WidgetHiveDataSource(BoxStore &store) : m_store(&store) {}

    std::shared_ptr<Box> getVisitorsBox();
    // The last entry of that au, or null.
    VisitorPtr getVisitor(const QString &au);
    // Rewrites the visitors box from a fresh server list, keeping the heads
    // of operator-to-operator chats first; answers true.
    QCoro::Task<bool> saveVisitors(QList<VisitorPtr> list);

    // Replaces the widget's quick replies; answers true.
    bool saveQuickReply(const QString &au, const QList<QuickReplyPtr> &list);
    // The widget's quick replies in order; empty on any error.
    QList<QuickReplyPtr> internalGetQuickReplies(const QString &au);
    // The widget's quick-reply box; errors of the opening pass to the caller.
    std::shared_ptr<Box> quickReplyBox(const QString &au);

private:
    BoxStore &store() const;
    BoxStore *m_store = nullptr;  // the program's store unless a test gives one
};

}  // namespace lumeno
