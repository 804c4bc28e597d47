#pragma once

#include "ui/utils/widgets/centred_panel.h"

#include <QDate>
#include <QTimeZone>
#include <QCoro/QCoroTask>

#include <optional>
#include <utility>

class QDateEdit;

namespace lumeno {

class AppLocalizations;

using DayRange = std::pair<QDate, QDate>;

// The first day the statistics reach back to: 1385/8/1.
QDate firstPickableDay();
// The Jalali day as "yyyy/MM/dd" in Western digits.
QString jalaliDayText(QDate day);
// The first instant of the day in the zone, in whole epoch seconds (the
// first valid instant where midnight falls in a clock change).
qint64 dayStartSeconds(QDate day, const QTimeZone &zone);

// Two typed Jalali days, from the first pickable day to today; the end never
// before the start.
class JalaliRangePanel : public CentredPanel {
    Q_OBJECT
public:
    JalaliRangePanel(QWidget *context, const AppLocalizations &l10n, QDate start, QDate end, bool dark);
    QDateEdit *fromEdit() const { return m_from; }
    QDateEdit *toEdit() const { return m_to; }
    void confirm();

private:
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
};

// Starts on the given days, or on the first of this Jalali month and today;
// answers the chosen range, or nullopt when the picker was dismissed.
QCoro::Task<std::optional<DayRange>> jalaliRangePicker(QWidget *context, const AppLocalizations &l10n,
                                                       std::optional<QDate> start, std::optional<QDate> end);

}  // namespace lumeno
