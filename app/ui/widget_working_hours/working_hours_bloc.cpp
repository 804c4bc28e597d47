#include "ui/widget_working_hours/working_hours_bloc.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"

#include <QDebug>

namespace lumeno {

WorkingHoursBloc::WorkingHoursBloc(MWidget widget, OperatorRepository &operators, WidgetRepository &widgets,
                                   QObject *parent)
    : Bloc(WorkingHoursInitial{}, parent), m_widget(std::move(widget)), m_operators(operators), m_widgets(widgets)
{
}

void WorkingHoursBloc::show(WorkingHoursFailure failure)
{
    publish(WorkingHoursShowData{m_widget, m_edited, m_saving, failure});
}

QCoro::Task<> WorkingHoursBloc::handle(WorkingHoursEvent event)
{
    if (std::holds_alternative<WorkingHoursLoadAll>(event)) {
        show();
    } else if (auto *edited = std::get_if<WorkingHoursEdited>(&event)) {
        m_edited = true;
        ++m_edits;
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
    const MWidget sent = m_widget;
    const quint64 edits = m_edits;
    const auto onSaved = m_onSaved;
    m_saving = true;
    show();
    bool ok = false;
    WorkingHoursFailure failure = WorkingHoursFailure::Refused;
    try {
        ok = co_await m_widgets.updateWidget(m_operators.broswerId(), sent, *au);
    } catch (const std::exception &e) {
        qWarning().noquote() << "mylog : the working hours were not saved:" << e.what();
        failure = WorkingHoursFailure::Connection;
    }
    if (ok && onSaved)
        onSaved(sent);
    if (!alive)
        co_return;
    m_saving = false;
    if (!ok) {
        // The values and "OK" stay, and the operator is told.
        show(failure);
        co_return;
    }
    // A change made while the save was on its way is not saved yet.
    if (edits == m_edits)
        m_edited = false;
    show();
}

}  // namespace lumeno
