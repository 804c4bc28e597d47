/*
 * Lets the operator choose a first and a last day in the Jalali calendar. jalaliRangePicker fills
 * in the missing days, shows a JalaliRangePanel and waits; the OK button runs confirm, which
 * finishes the panel with both days in a QVariant, and the waiting coroutine unpacks them into a
 * DayRange. A QDate belongs to no calendar, so jalali() is needed only where a day is shown, split
 * into parts or built from them.
 */
#include "ui/utils/widgets/jalali_range_picker.h"

#include "data/clock.h"
#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"

#include <QCalendar>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumeno {

namespace {

const QCalendar &jalali()
{
    static const QCalendar calendar(QCalendar::System::Jalali);
    return calendar;
}

QDateEdit *makeDayEdit(QWidget *parent, QDate day, const char *name)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setCalendar(jalali());
    edit->setLocale(QLocale::c());  // Western digits
    edit->setLayoutDirection(Qt::LeftToRight);
    edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    // The range goes in before the day, so setDate brings a day outside it to the nearest end: a
    // future day becomes today.
    edit->setDateRange(firstPickableDay(), now().date());
    edit->setDate(day);
    edit->setFont(theme::pickerFont());
    edit->setMinimumHeight(theme::kInputRowHeight - 10);
    // Arrows would step the year a whole year at a time, and stand greyed at
    // either end of the range; the operator types the day, or steps the part
    // under the cursor with the arrow keys.
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setAlignment(Qt::AlignCenter);
    edit->setFixedWidth(theme::kRangeDayFieldWidth);
    return edit;
}

}  // namespace

QDate firstPickableDay()
{
    // The first day of the eighth Jalali month of 1385, which is 23 October 2006.
    return jalali().dateFromParts(1385, 8, 1);
}

QString jalaliDayText(QDate day)
{
    const QCalendar::YearMonthDay parts = jalali().partsFromDate(day);
    // Padded with zeros to fixed widths, so firstPickableDay reads "1385/08/01".
    return QStringLiteral("%1/%2/%3")
        .arg(parts.year, 4, 10, QLatin1Char('0'))
        .arg(parts.month, 2, 10, QLatin1Char('0'))
        .arg(parts.day, 2, 10, QLatin1Char('0'));
}

qint64 dayStartSeconds(QDate day, const QTimeZone &zone)
{
    // The same day starts at different moments in different zones: 2 January 1970 gives 86400 in
    // UTC and 73800 at +03:30. Where a clock change skips midnight, startOfDay gives the first
    // moment that exists.
    return day.startOfDay(zone).toMSecsSinceEpoch() / 1000;
}

JalaliRangePanel::JalaliRangePanel(QWidget *context, const AppLocalizations &l10n, QDate start, QDate end, bool dark)
    : CentredPanel(context, dark, PanelSize{0, theme::kDialogWideInset, theme::kRangePickerHeight, 0}, PanelFrame::Sheet)
{
    setObjectName(QStringLiteral("jalaliRangePicker"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(theme::kDialogPadding, theme::kDialogPadding / 2, theme::kDialogPadding,
                               theme::kDialogPadding);
    addCloseRow(layout, QStringLiteral("closeButton"));
    auto *grid = new QGridLayout;
    m_from = makeDayEdit(this, start, "fromDay");
    m_to = makeDayEdit(this, end, "toDay");
    // Keeps the last day from falling before the first. With 5 to 10 chosen, moving the first day
    // to 12 raises the last to 12 as well, while moving it back leaves the last day alone. Both
    // fields end at today, so this minimum does not pass the maximum.
    m_to->setMinimumDate(m_from->date());
    connect(m_from, &QDateEdit::dateChanged, this, [this](QDate day) { m_to->setMinimumDate(day); });
    auto caption = [&](const QString &text) {
        auto *label = new QLabel(text, this);
        label->setFont(theme::bodyFont());
        return label;
    };
    grid->addWidget(caption(pickText(l10n, "از", "From")), 0, 0);
    grid->addWidget(m_from, 0, 1);
    grid->addWidget(caption(pickText(l10n, "تا", "To")), 1, 0);
    grid->addWidget(m_to, 1, 1);
    // The fields stand beside their captions, the rest of the row left empty.
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    layout->addStretch();
    // The console's filled main button, as every dialog's "OK".
    QPushButton *ok = filledButton(pickText(l10n, "تائید", "OK"), this);
    ok->setObjectName(QStringLiteral("rangeOk"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &JalaliRangePanel::confirm);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}

void JalaliRangePanel::confirm()
{
    // The order counts: jalaliRangePicker reads the first entry as the start and the second as the
    // end.
    finish(QVariant::fromValue(QList<QDate>{m_from->date(), m_to->date()}));
}

QCoro::Task<std::optional<DayRange>> jalaliRangePicker(QWidget *context, const AppLocalizations &l10n,
                                                       std::optional<QDate> start, std::optional<QDate> end)
{
    const QDate today = now().date();
    const QCalendar::YearMonthDay parts = jalali().partsFromDate(today);
    // Without given days the range runs from the first of the current Jalali month to today: on
    // 1403/05/17 it is 1403/05/01 to 1403/05/17.
    const QDate monthStart = jalali().dateFromParts(parts.year, parts.month, 1);
    auto *panel = new JalaliRangePanel(context, l10n, start.value_or(monthStart), end.value_or(today),
                                       theme::isDark(context));
    // `context` and `l10n` are not owned here and may be gone after the wait, so they are used
    // above it and not below.
    const std::optional<QVariant> answer = co_await showPanel(panel);
    if (!answer)
        co_return std::nullopt;
    const auto days = answer->value<QList<QDate>>();
    // A QVariant of another type gives an empty list, which ends as no choice instead of a read
    // past its end.
    if (days.size() != 2)
        co_return std::nullopt;
    co_return DayRange{days[0], days[1]};
}

}  // namespace lumeno
