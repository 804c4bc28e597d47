#pragma once

#include "ui/utils/core/bloc.h"
#include "ui/utils/core/editor_generation.h"
#include "ui/widget_working_hours/working_hours_events.h"
#include "ui/widget_working_hours/working_hours_states.h"

#include <functional>

namespace lumeno {

class OperatorRepository;
class WidgetRepository;

// The weekly hours of one widget. Works on its own copy of the widget; a
// save sends that copy whole under the signed-in operator's au, and only a
// successful one reports the saved record, for the opener to take in.
class WorkingHoursBloc : public Bloc<WorkingHoursEvent, WorkingHoursState> {
    Q_OBJECT
public:
    WorkingHoursBloc(MWidget widget, OperatorRepository &operators, WidgetRepository &widgets,
                     QObject *parent = nullptr);

    const MWidget &widget() const { return m_widget; }
    bool edited() const { return m_edited; }
    // Told the record each successful save sent, also when it answers after
    // the screen has gone; the callee guards what it writes into.
    void setOnSaved(std::function<void(const MWidget &)> onSaved) { m_onSaved = std::move(onSaved); }

protected:
    QCoro::Task<> handle(WorkingHoursEvent event) override;

private:
    QCoro::Task<> save();
    void show(std::optional<UploadEnd> failure = std::nullopt);

    MWidget m_widget;
    std::optional<WorkingHRange> m_stored;  // the hours the server holds, as far as known
    OperatorRepository &m_operators;
    WidgetRepository &m_widgets;
    bool m_edited = false;
    bool m_saving = false;
    std::function<void(const MWidget &)> m_onSaved;
    EditorGeneration m_edits;  // moves on with each change, to tell whether a save holds the latest
};

}  // namespace lumeno
