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

void WorkingHoursBloc::show()
{
    publish(WorkingHoursShowData{m_widget, m_edited});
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
    const std::optional<QString> au = m_operators.au();
    if (!au)
        co_return;
    const MWidget sent = m_widget;
    const quint64 edits = m_edits;
    const auto onSaved = m_onSaved;
    bool ok = false;
    try {
        ok = co_await m_widgets.updateWidget(m_operators.broswerId(), sent, *au);
    } catch (const std::exception &e) {
        // The screen keeps its state, "OK" included.
        qWarning().noquote() << "mylog : the working hours were not saved:" << e.what();
        co_return;
    }
    if (!ok)
        co_return;
    if (onSaved)
        onSaved(sent);
    if (!alive)
        co_return;
    // A change made while the save was on its way is not saved yet.
    if (edits == m_edits)
        m_edited = false;
    show();
}

}  // namespace lumeno
