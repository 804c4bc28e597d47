/*
 * Shows one widget's weekly hours as a master switch and seven day rows, and sends each change to
 * the bloc as a whole new table. The screen keeps no hours of its own: range() reads the bloc's
 * copy, edit() changes a copy of that table and adds it as an event, and render() draws the state
 * that comes back. "OK" leaves the saving to the bloc, and a save that was not taken returns as a
 * state that render() reports.
 */
#include "ui/widget_working_hours/working_hours_screen.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/activity_indicator.h"
#include "ui/utils/widgets/automation_parts.h"
#include "ui/utils/widgets/clock_range_picker.h"
#include "ui/utils/core/dates.h"
#include "ui/utils/widgets/theme.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/form_switch.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/failure_texts.h"
#include "ui/utils/widgets/setting_rows.h"
#include "ui/widget_working_hours/working_hours_bloc.h"
#include "ui/utils/widgets/screen_parts.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace lumeno {

namespace {

// The table holds a start and an end minute per day in entries 0 to 13, the day switches in 14 to
// 20 and the master switch in 21. Tuesday, day 3, has its start in 6, its end in 7 and its switch
// in 17.
constexpr std::size_t kMaster = 21;
constexpr std::size_t kFirstDaySwitch = 14;
constexpr int kDays = 7;
constexpr int kLastMinute = 24 * 60 - 1;

struct DayName {
    const char *fa;
    const char *en;
};
// The week starts on Saturday.
constexpr DayName kDayNames[kDays]{{"شنبه", "Saturday"},       {"یکشنبه", "Sunday"},     {"دوشنبه", "Monday"},
                                   {"سه شنبه", "Tuesday"},     {"چهارشنبه", "Wednesday"}, {"پنجشنبه", "Thursday"},
                                   {"جمعه", "Friday"}};

// The picker's clock holds one day: a stored minute beyond it (a table
// edited elsewhere) opens the picker at the day's nearest end.
QTime timeOfMinutes(int minutes)
{
    // A stored 1500 becomes 1439, so the picker opens at 23:59.
    return intToTime(std::clamp(minutes, 0, kLastMinute));
}

// A stored minute as it reads, hour = minutes / 60, also past the day's end;
// a negative one reads as midnight.
QString minutesText(int minutes)
{
    minutes = std::max(minutes, 0);
    // Both parts are padded to two digits: 545 gives "09:05", and 1500 gives "25:00".
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Neither index is checked, so `day` must be 0 to 6: day 7 would give 14, which is Saturday's
// switch.
std::size_t startIndex(int day) { return std::size_t(day) * 2; }
std::size_t switchIndex(int day) { return kFirstDaySwitch + std::size_t(day); }

}  // namespace

QString workingHoursRangeText(const WorkingHRange &range, int day)
{
    // Uses the stored minutes unclamped, so a row can show a time that the picker cannot.
    return pickText("از", "From") + QLatin1Char(' ') +
           minutesText(range[startIndex(day)]) + QLatin1Char(' ') +
           pickText("تا", "To") + QLatin1Char(' ') +
           minutesText(range[startIndex(day) + 1]);
}

WorkingHoursScreen::WorkingHoursScreen(MWidget widget, bool dark, QWidget *parent)
    : BarPage(pickText("ساعات کاری", "Working Hour"), QString(), dark,
              {Body::Scrolling, theme::kWorkingHoursMaxWidth}, parent)
{
    setObjectName(QStringLiteral("WorkingHoursScreen"));
    // The name has to be read before the widget is moved into the bloc below.
    setTrailingText(widget.name);
    m_bloc = new WorkingHoursBloc(std::move(widget), OperatorRepository::instance(), WidgetRepository::instance(),
                                  this);

    m_loading = addIndicator(QStringLiteral("loading"));

    m_content = new QWidget(columnWidget());
    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(theme::kSettingsSpacing);
    auto *masterLine = new QHBoxLayout;
    masterLine->addWidget(switchLabel(pickText("تنظیم ساعت کاری", "Set working hours"),
                                      dark, m_content),
                          1);
    m_master = new FormSwitch(QStringLiteral("masterSwitch"), false, m_content);
    connect(m_master, &FormSwitch::toggled, this, [this] { flipMaster(); });
    masterLine->addWidget(m_master);
    content->addLayout(masterLine);

    // The rows have a container of their own, so the master switch can hide them together and
    // render() can refill their layout without touching the rest.
    m_days = new QWidget(m_content);
    m_days->setObjectName(QStringLiteral("dayRows"));
    m_dayRows = new QVBoxLayout(m_days);
    m_dayRows->setContentsMargins(0, 0, 0, 0);
    m_dayRows->setSpacing(0);
    content->addWidget(m_days);

    m_ok = filledButton(pickText("تائید", "OK"), m_content);
    m_ok->setObjectName(QStringLiteral("okButton"));
    connect(m_ok, &QPushButton::clicked, this, [this] { m_bloc->add(WorkingHoursSave{}); });
    content->addSpacing(theme::kSettingsSpacing);
    content->addWidget(m_ok, 0, Qt::AlignHCenter);
    column()->addWidget(m_content);
    column()->addStretch();

    // Connected before the first render(), which asks the bloc to load and needs the answer to
    // arrive here. Both come last because render() uses the widgets built above.
    connect(m_bloc, &WorkingHoursBloc::stateChanged, this, &WorkingHoursScreen::render);
    render();
    qDebug().noquote() << "mylog : WorkingHoursScreen created";
}

WorkingHoursScreen::~WorkingHoursScreen()
{
    m_bloc->close();
}

void WorkingHoursScreen::setOnSaved(std::function<void(const MWidget &)> onSaved)
{
    m_bloc->setOnSaved(std::move(onSaved));
}

WorkingHRange WorkingHoursScreen::range() const
{
    // A widget without stored hours is shown and edited as a newly constructed table; the bloc's
    // copy gets one only with the first edit.
    return m_bloc->widget().config.whRange.value_or(WorkingHRange());
}

void WorkingHoursScreen::edit(const std::function<void(WorkingHRange &)> &change)
{
    // The whole table is read again for each change, so an edit of one day carries the other
    // entries as the bloc now holds them.
    WorkingHRange r = range();
    change(r);
    m_bloc->add(WorkingHoursEdited{r});
}

// Both switches toggle the stored value whatever the switch reports: 0
// becomes 1, anything else 0.
void WorkingHoursScreen::flipMaster()
{
    edit([](WorkingHRange &r) { r[kMaster] = r[kMaster] == 0 ? 1 : 0; });
}

void WorkingHoursScreen::flipDay(int day)
{
    edit([day](WorkingHRange &r) { r[switchIndex(day)] = r[switchIndex(day)] == 0 ? 1 : 0; });
}

QCoro::Task<> WorkingHoursScreen::pickRange(int day)
{
    QPointer<WorkingHoursScreen> self(this);
    // The values the picker opens on, kept for the comparison below. The edit itself starts from
    // the table as it is after the wait, so other changes made meanwhile are not undone.
    const WorkingHRange r = range();
    const std::optional<TimeRange> chosen =
        co_await clockRangePicker(this, AppLocalizations::of(this), timeOfMinutes(r[startIndex(day)]),
                                  timeOfMinutes(r[startIndex(day) + 1]));
    // The screen may be destroyed while the picker is open, so `self` is checked before any member
    // is used. Without a chosen range nothing changes.
    if (!self || !chosen)
        co_return;
    // A time confirmed as the picker opened on it keeps the stored minute,
    // which the clock may not have been able to show.
    const auto minutes = [](QTime t, QTime opened, int stored) {
        // With 1500 stored the picker opens at 23:59: confirming 23:59 keeps 1500, while choosing
        // 17:30 stores 1050.
        return t == opened ? stored : t.hour() * 60 + t.minute();
    };
    // Choosing a range turns the day on.
    edit([&](WorkingHRange &table) {
        table[startIndex(day)] = minutes(chosen->first, timeOfMinutes(r[startIndex(day)]), r[startIndex(day)]);
        table[startIndex(day) + 1] =
            minutes(chosen->second, timeOfMinutes(r[startIndex(day) + 1]), r[startIndex(day) + 1]);
        table[switchIndex(day)] = 1;
    });
}

void WorkingHoursScreen::render()
{
    const auto *show = std::get_if<WorkingHoursShowData>(&m_bloc->state());
    m_loading->setVisible(!show);
    m_content->setVisible(show != nullptr);
    if (!show) {
        // In the initial state there is nothing to draw yet; the bloc answers this event with a
        // state that has the widget, and render() runs again.
        m_bloc->add(WorkingHoursLoadAll{});
        return;
    }
    const WorkingHRange r = show->widget.config.whRange.value_or(WorkingHRange());
    m_master->setValue(r[kMaster] == 1);
    m_days->setVisible(r[kMaster] != 0);
    // The rows stay usable during a save. A change made then keeps `edited` set once the save
    // succeeds, so "OK" remains for it.
    m_ok->setVisible(show->edited);
    m_ok->setEnabled(!show->saving);
    // The report is not awaited, so render() goes on to the rows.
    if (const std::optional<Refusal> refusal =
            refusalOf(show->failure, pickText("ساعات کاری", "the working hours"), InputKept::Here))
        tellRefusal(this, *refusal);

    // The rows show the values they were built with: build them again.
    clearLayout(m_dayRows);
    // Each row's callbacks capture its day by value, since they run long after this loop has
    // ended.
    for (int day = 0; day < kDays; ++day) {
        auto *row = new SwitchCategoryButton(
            pickText(kDayNames[day].fa, kDayNames[day].en),
            workingHoursRangeText(r, day), [this, day] { pickRange(day); }, dark(), r[switchIndex(day)] == 1,
            [this, day](bool) { flipDay(day); }, m_days);
        row->setObjectName(QStringLiteral("day%1").arg(day));
        m_dayRows->addWidget(row);
    }
}

}  // namespace lumeno
