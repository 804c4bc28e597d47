#include "ui/widget_working_hours/working_hours_bloc.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/core/widget_saves.h"

namespace lumeno {

WorkingHoursBloc::WorkingHoursBloc(MWidget widget, OperatorRepository &operators, WidgetRepository &widgets,
                                   QObject *parent)
    : Bloc(WorkingHoursInitial{}, parent), m_widget(newestWidget(widget)), m_stored(m_widget.config.whRange), m_operators(operators),
      m_widgets(widgets)
{
}

void WorkingHoursBloc::show(std::optional<UploadEnd> failure)
{
    publish(WorkingHoursShowData{m_widget, m_edited, m_saving, failure});
}

QCoro::Task<> WorkingHoursBloc::handle(WorkingHoursEvent event)
{
    if (std::holds_alternative<WorkingHoursLoadAll>(event)) {
        show();
    } else if (auto *edited = std::get_if<WorkingHoursEdited>(&event)) {
        m_edited = true;
        m_edits.next();
        m_widget.config.whRange = edited->range;
        show();
    } else if (std::holds_alternative<WorkingHoursSave>(event)) {
        co_await save();
    }
}

QCoro::Task<> WorkingHoursBloc::save()
{
    auto alive = this->alive();
    // One save at a time.
    if (m_saving)
        co_return;
    const std::optional<QString> au = m_operators.au();
    if (!au)
        co_return;
    const std::optional<WorkingHRange> range = m_widget.config.whRange;
    const quint64 edits = m_edits.current();
    const auto onSaved = m_onSaved;
    m_saving = true;
    show();
    // The line builds on the hours the server holds, not on this change.
    MWidget stored = m_widget;
    stored.config.whRange = m_stored;
    // On the widget's one line: the hours go onto the newest widget, and a
    // change of another screen still out is carried with them.
    QCoro::Task<WidgetChange> task = handWidgetChange(
        m_widgets, m_operators.broswerId(), stored, [range](MWidget &w) { w.config.whRange = range; },
        pickText("ساعات کاری", "the working hours"), alive, *au);
    const WidgetChange done = co_await std::move(task);
    const bool ok = done.end == UploadEnd::Saved;
    if (ok && onSaved)
        onSaved(done.sent);
    if (!alive)
        co_return;
    if (ok)
        m_stored = range;
    m_saving = false;
    if (done.end == UploadEnd::Replaced) {
        // A newer save carries the hours and answers for them.
        show();
        co_return;
    }
    if (!ok) {
        // The values and "OK" stay, and the operator is told.
        show(done.end);
        co_return;
    }
    // A change made while the save was on its way is not saved yet.
    if (m_edits.isCurrent(edits))
        m_edited = false;
    show();
}

}  // namespace lumeno
