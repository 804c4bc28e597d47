#include "ui/utils/core/widget_saves.h"

#include "data/repository/widget_repository.h"

namespace lumeno {

MWidget newestWidget(const MWidget &shown)
{
    return Outbox::instance().newestWidget(shown.au).value_or(shown);
}

QCoro::Task<WidgetChange> handWidgetChange(WidgetRepository &widgets, QString browser, MWidget shown,
                                           std::function<void(MWidget &)> change, QString what, Alive owner,
                                           QString au)
{
    if (au.isEmpty())
        au = shown.au;
    Outbox::WidgetSender send = [&widgets, browser, au](MWidget sent) {
        return widgets.updateWidget(browser, sent, au);
    };
    return Outbox::instance().handWidget(std::move(shown), std::move(change), std::move(au), std::move(send),
                                         std::move(what), std::move(owner));
}

}  // namespace lumeno
