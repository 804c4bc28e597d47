#include "ui/utils/core/unread.h"

#include "data/repository/visitor_repository.h"
#include "ui/utils/core/dates.h"

namespace lumeno {

bool checkLastVisit(VisitorRepository &visitors, const Visitor &visitor, const QString &operatorAu)
{
    const std::optional<qint64> looked = visitors.lastVisitorCheckedMillis(visitor.au, operatorAu);
    if (!looked || !visitor.lastMessageTs)
        return true;
    const std::optional<qint64> last = serverTimeMillis(*visitor.lastMessageTs);
    if (!last)
        return true;
    return *looked < *last;
}

}  // namespace lumeno
