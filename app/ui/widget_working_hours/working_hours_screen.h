#pragma once

#include "data/widget.h"
#include "ui/utils/widgets/bar_page.h"
#include "ui/widget_working_hours/working_hours_states.h"

#include <QCoro/QCoroTask>

#include <functional>

class QPushButton;
class QVBoxLayout;

namespace lumeno {

class ActivityIndicator;
class FormSwitch;
class WorkingHoursBloc;

// The day's range as its row shows it: "From 09:00 To 17:30".
QString workingHoursRangeText(const WorkingHRange &range, int day);

// The weekly hours of one widget, the week from Saturday: a master switch,
// a row per day with its switch and its range, and "OK" while there are
// unsaved changes. Edits a copy of the widget; closes without a result.
//
//   auto *page = new WorkingHoursScreen(*hubWidget, dark);
//   page->setOnSaved([hub](const MWidget &saved) { ... });
class WorkingHoursScreen : public BarPage {
    Q_OBJECT
public:
    WorkingHoursScreen(MWidget widget, bool dark, QWidget *parent = nullptr);
    ~WorkingHoursScreen() override;

    WorkingHoursBloc *bloc() const { return m_bloc; }
    void setOnSaved(std::function<void(const MWidget &)> onSaved);

    // The operator's actions, as the switches and rows run them.
    void flipMaster();
    void flipDay(int day);
    QCoro::Task<> pickRange(int day);

private:
    void render();
    void edit(const std::function<void(WorkingHRange &)> &change);
    WorkingHRange range() const;

    WorkingHoursBloc *m_bloc = nullptr;
    ActivityIndicator *m_loading = nullptr;
    QWidget *m_content = nullptr;
    FormSwitch *m_master = nullptr;
    QWidget *m_days = nullptr;
    QVBoxLayout *m_dayRows = nullptr;
    QPushButton *m_ok = nullptr;
};

}  // namespace lumeno
