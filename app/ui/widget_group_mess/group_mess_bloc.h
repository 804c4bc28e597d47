#pragma once

#include "data/widget.h"
#include "ui/utils/core/bloc.h"
#include "ui/widget_group_mess/group_mess_events.h"
#include "ui/widget_group_mess/group_mess_states.h"

namespace lumeno {

class VisitorRepository;

// One text to many visitors of a widget at once; the server picks the
// visitors by the filters and delivers it.
class GroupMessBloc : public Bloc<GroupMessEvent, GroupMessState> {
    Q_OBJECT
public:
    GroupMessBloc(VisitorRepository &visitors, MWidget widget, QObject *parent = nullptr);

protected:
    QCoro::Task<> handle(GroupMessEvent event) override;

private:
    QCoro::Task<> send(GroupMessSendEvent event);

    VisitorRepository &m_visitors;
    MWidget m_widget;
};

}  // namespace lumeno
