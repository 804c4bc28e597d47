#include "forms_fixture.h"
#include "drawn_ink.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/theme.h"

#include "ui/utils/widgets/clock_range_picker.h"
#include "ui/utils/widgets/form_switch.h"
#include "ui/utils/widgets/setting_rows.h"
#include "ui/widget_working_hours/working_hours_bloc.h"
#include "ui/widget_working_hours/working_hours_screen.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// The sample shop's table: Saturday to Wednesday 09:00-17:00, Thursday
// 09:00-13:00, Friday off, the master switch on.
const QString kShopRange = QStringLiteral("[540,1020,540,1020,540,1020,540,1020,540,1020,540,780,0,0,1,1,1,1,1,1,0,1]");

// The screen on a stack, on its own copy of a widget.
struct Screen {
    StackWindow window;
    WorkingHoursScreen *page = nullptr;
    QList<MWidget> saved;

    explicit Screen(const MWidget &widget)
    {
        page = new WorkingHoursScreen(widget, false);
        page->setOnSaved([this](const MWidget &w) { saved << w; });
        window.stack()->show(page);
    }
    const WorkingHoursShowData *show() const { return std::get_if<WorkingHoursShowData>(&page->bloc()->state()); }
    WorkingHRange range() const { return *page->bloc()->widget().config.whRange; }
    SwitchCategoryButton *day(int d) const { return page->findChild<SwitchCategoryButton *>(QStringLiteral("day%1").arg(d)); }
    QPushButton *ok() const { return page->findChild<QPushButton *>(QStringLiteral("okButton")); }
    bool okShown() const { return ok()->isVisibleTo(page); }
    bool daysShown() const { return page->findChild<QWidget *>(QStringLiteral("dayRows"))->isVisibleTo(page); }
    bool masterOn() const { return page->findChild<FormSwitch *>()->value(); }
    void flipDay(int d) const { QTest::mouseClick(day(d)->toggle(), Qt::LeftButton); }
    void flipMaster() const { QTest::mouseClick(page->findChild<FormSwitch *>()->toggle(), Qt::LeftButton); }
    void tapDay(int d) const { QTest::mouseClick(day(d), Qt::LeftButton, {}, QPoint(day(d)->width() / 2, 10)); }
    QString dayTitle(int d) const
    {
        QStringList texts;
        for (QLabel *label : day(d)->findChildren<QLabel *>())
            texts << label->text();
        return texts.join(u'|');
    }
};

ClockRangePopup *openPicker()
{
    ClockRangePopup *popup = nullptr;
    QTest::qWaitFor([&] { return (popup = qobject_cast<ClockRangePopup *>(QApplication::activePopupWidget())); });
    return popup;
}

// Drags a handle of the open picker from one time to another.
void drag(ClockRangeDial *dial, QTime from, QTime to)
{
    QTest::mousePress(dial, Qt::LeftButton, {}, dial->pointFor(from).toPoint());
    QTest::mouseMove(dial, dial->pointFor(to).toPoint());
    QTest::mouseRelease(dial, Qt::LeftButton, {}, dial->pointFor(to).toPoint());
}

WorkingHRange rangeOf(const QString &text)
{
    return WorkingHRange::fromJson(json::Json::parse(text.toStdString()));
}

}  // namespace

class TestWorkingHours : public QObject {
    Q_OBJECT
    SettingsFixture m_fixture;

    MWidget shop()
    {
        std::optional<MWidget> w = loadWidget(kShopWidget);
        return w.value_or(MWidget{});
    }
    // What the stand-in holds of the configuration now, keys apart from "whRange".
    nlohmann::json storedWithout(const char *key)
    {
        auto c = storedConfig(m_fixture, kShopWidget);
        c.erase(key);
        return c;
    }

private slots:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void init()
    {
        m_fixture.reset();
        m_fixture.signIn(kSara);
    }

    // Saturday first; each row's range and switch from its own indices.
    void theWeekStartsOnSaturday()
    {
        Screen s(shop());
        QVERIFY(s.show());
        QVERIFY(!s.okShown());
        QVERIFY(s.masterOn());
        QVERIFY(s.daysShown());
        const QStringList names{"شنبه", "یکشنبه", "دوشنبه", "سه شنبه", "چهارشنبه", "پنجشنبه", "جمعه"};
        const QStringList ranges{"از 09:00 تا 17:00", "از 09:00 تا 17:00", "از 09:00 تا 17:00", "از 09:00 تا 17:00",
                                 "از 09:00 تا 17:00", "از 09:00 تا 13:00", "از 00:00 تا 00:00"};
        for (int d = 0; d < 7; ++d) {
            QVERIFY2(s.dayTitle(d).contains(names[d]), qPrintable(s.dayTitle(d)));
            QCOMPARE(workingHoursRangeText(s.range(), d), ranges[d]);
            QCOMPARE(s.day(d)->toggle()->value(), d != 6);
        }
        QCOMPARE(s.range(), rangeOf(kShopRange));
    }

    void theRangeText_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("text");
        QTest::newRow("a working day") << 540 << 1050 << "از 09:00 تا 17:30";
        QTest::newRow("midnight") << 0 << 1439 << "از 00:00 تا 23:59";
        // A table edited elsewhere: hour = minutes / 60, also past the day.
        QTest::newRow("beyond the day") << 1440 << 1500 << "از 24:00 تا 25:00";
        QTest::newRow("a negative start reads as midnight") << -5 << 60 << "از 00:00 تا 01:00";
    }
    void theRangeText()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, text);
        WorkingHRange r;
        r[4] = start;
        r[5] = end;
        QCOMPARE(workingHoursRangeText(r, 2), text);
    }

    // Friday turned on and Thursday given 10:00-14:00, saved: the whole
    // widget goes under Sara's au with only "whRange" changed, OK hides, the
    // opener hears of it.
    void aSavedWeek()
    {
        const MWidget widget = shop();
        const nlohmann::json before = storedWithout("whRange");
        Screen s(widget);
        s.flipDay(6);
        QVERIFY(s.okShown());
        QCOMPARE(s.range()[20], 1);
        s.tapDay(5);
        ClockRangePopup *popup = openPicker();
        QVERIFY(popup);
        drag(popup->dial(), QTime(9, 0), QTime(10, 0));
        drag(popup->dial(), QTime(13, 0), QTime(14, 0));
        QTest::mouseClick(popup->findChild<QPushButton *>(QStringLiteral("clockRangeOk")), Qt::LeftButton);
        QTRY_COMPARE(s.range()[10], 600);
        QCOMPARE(s.range()[11], 840);
        QCOMPARE(workingHoursRangeText(s.range(), 5), QStringLiteral("از 10:00 تا 14:00"));
        QTest::mouseClick(s.ok(), Qt::LeftButton);
        QTRY_VERIFY(!s.okShown());

        const QString config = onlySavedConfig(m_fixture, widget);
        QVERIFY(!config.isEmpty());
        const QString saved = QStringLiteral("[540,1020,540,1020,540,1020,540,1020,540,1020,600,840,0,0,1,1,1,1,1,1,1,1]");
        auto sent = nlohmann::json::parse(config.toStdString());
        QCOMPARE(str(sent["whRange"]), saved);
        sent.erase("whRange");
        QVERIFY(sameJson(sent, before));
        QCOMPARE(s.saved.size(), 1);
        QCOMPARE(s.saved[0].config.whRange->toMyString(), saved);
        QVERIFY(!s.show()->edited);
    }

    // The switch's label is in the navigation title's font, as on every
    // settings screen.
    void theSwitchLabelIsInTheTitleFont()
    {
        Screen s(shop());
        QVERIFY(QTest::qWaitForWindowExposed(s.page->window()));
        QTRY_VERIFY(s.show());
        const QStringList off = switchLabelsNotIn(s.page, theme::navTitleFont());
        QVERIFY2(off.isEmpty(), qPrintable(off.join(QStringLiteral("; "))));
    }

    // Off, the days hide but keep their values, and are saved as they were.
    void theMasterSwitchHidesTheDays()
    {
        Screen s(shop());
        s.flipMaster();
        QVERIFY(!s.daysShown());
        QVERIFY(!s.masterOn());
        QTest::mouseClick(s.ok(), Qt::LeftButton);
        QTRY_VERIFY(!s.okShown());
        QString expected = kShopRange;
        expected.replace(expected.size() - 2, 1, QStringLiteral("0"));
        QCOMPARE(str(storedConfig(m_fixture, kShopWidget)["whRange"]), expected);
    }

    // A stored value other than 0 and 1: the switch shows off, and a touch writes 0.
    void oddSwitchValues_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("master") << 21;
        QTest::newRow("a day") << 14;
    }
    void oddSwitchValues()
    {
        QFETCH(int, index);
        MWidget widget = shop();
        (*widget.config.whRange)[index] = 2;
        Screen s(widget);
        if (index == 21) {
            QVERIFY(!s.masterOn());
            QVERIFY(s.daysShown());
            s.flipMaster();
            QVERIFY(!s.daysShown());
        } else {
            QVERIFY(!s.day(0)->toggle()->value());
            s.flipDay(0);
            QVERIFY(!s.day(0)->toggle()->value());
        }
        QCOMPARE(s.range()[index], 0);
    }

    // Choosing a range for a day that is off turns it on; a picker closed
    // without a choice changes nothing.
    void thePicker()
    {
        Screen s(shop());
        s.tapDay(6);
        ClockRangePopup *popup = openPicker();
        QVERIFY(popup);
        popup->close();
        QTest::qWait(100);
        QVERIFY(!s.okShown());
        QCOMPARE(s.range(), rangeOf(kShopRange));

        s.tapDay(6);
        popup = openPicker();
        QVERIFY(popup);
        QTest::mouseClick(popup->findChild<QPushButton *>(QStringLiteral("clockRangeOk")), Qt::LeftButton);
        QTRY_COMPARE(s.range()[20], 1);
        QVERIFY(s.day(6)->toggle()->value());
        QVERIFY(s.okShown());
    }

    // A stored minute past the day shows as it reads and is kept when the
    // picker opened on it is confirmed unchanged.
    void aMinutePastTheDayIsKept()
    {
        MWidget widget = shop();
        (*widget.config.whRange)[12] = 1380;
        (*widget.config.whRange)[13] = 1500;
        Screen s(widget);
        QCOMPARE(workingHoursRangeText(s.range(), 6), QStringLiteral("از 23:00 تا 25:00"));
        s.tapDay(6);
        ClockRangePopup *popup = openPicker();
        QVERIFY(popup);
        QTest::mouseClick(popup->findChild<QPushButton *>(QStringLiteral("clockRangeOk")), Qt::LeftButton);
        QTRY_COMPARE(s.range()[20], 1);
        QCOMPARE(s.range()[12], 1380);
        QCOMPARE(s.range()[13], 1500);
    }

    // Refused or unanswered: told as on the other settings screens, the edits
    // and OK stay; a second press while the save is out sends nothing; a
    // later OK saves them.
    void aFailedSaveKeepsTheEdits_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("text");
        // Named as the working hours, not as the widget.
        const QString refused = refusalText(Refusal{QStringLiteral("ساعات کاری"), true, InputKept::Here, {}});
        const QString unreachable = refusalText(Refusal{QStringLiteral("ساعات کاری"), false, InputKept::Here, {}});
        QTest::newRow("refused") << "refuse" << refused;
        QTest::newRow("dropped") << "drop" << unreachable;
        QTest::newRow("server error") << "error" << unreachable;
    }
    void aFailedSaveKeepsTheEdits()
    {
        QFETCH(QString, fault);
        QFETCH(QString, text);
        const nlohmann::json storedBefore = storedConfig(m_fixture, kShopWidget);
        Screen s(shop());
        s.flipDay(0);
        m_fixture.standIn().fault(QStringLiteral("wi/edit.php"), fault);
        QTest::mouseClick(s.ok(), Qt::LeftButton);
        QVERIFY(!s.ok()->isEnabled());
        QTest::mouseClick(s.ok(), Qt::LeftButton);
        AlertDialog *alert = waitForAlert(5000);
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("خطا"));
        QCOMPARE(alert->text(), text);
        QVERIFY(pressAction(alert, QStringLiteral("تائید")));
        // A dropped connection the network layer may try once more by itself.
        if (fault != QLatin1String("drop"))
            QCOMPARE(m_fixture.requestsTo(QStringLiteral("wi/edit.php")).size(), 1u);
        QVERIFY(s.okShown() && s.ok()->isEnabled());
        QVERIFY(s.show()->edited);
        QCOMPARE(s.range()[14], 0);
        QCOMPARE(s.day(0)->toggle()->value(), false);
        QVERIFY(s.saved.isEmpty());
        QVERIFY(sameJson(storedConfig(m_fixture, kShopWidget), storedBefore));

        m_fixture.standIn().fault(QStringLiteral("wi/edit.php"), QString());
        QTest::mouseClick(s.ok(), Qt::LeftButton);
        QTRY_VERIFY(!s.okShown());
        QCOMPARE(s.saved.size(), 1);
        QVERIFY(m_fixture.storedConfigText(kShopWidget).contains(QStringLiteral("0,1,1,1,1,1,0,1]")));
    }

    // A change made while the save is on its way is not in it: OK stays.
    void aChangeDuringTheSaveKeepsOk()
    {
        Screen s(shop());
        s.flipDay(0);
        s.page->bloc()->add(WorkingHoursSave{});
        s.flipDay(1);
        QTRY_COMPARE(m_fixture.requestsTo(QStringLiteral("wi/edit.php")).size(), 1u);
        QTRY_COMPARE(s.saved.size(), 1);
        QTest::qWait(100);
        QVERIFY(s.okShown());
        QCOMPARE((*s.saved[0].config.whRange)[15], 1);
        QCOMPARE(s.range()[15], 0);
    }

    void nobodySignedInSendsNothing()
    {
        Screen s(shop());
        s.flipDay(0);
        preferences().remove(modeKey(QStringLiteral("myAu")));
        QTest::mouseClick(s.ok(), Qt::LeftButton);
        QTest::qWait(300);
        QCOMPARE(m_fixture.requestsTo(QStringLiteral("wi/edit.php")).size(), 0u);
        QVERIFY(s.okShown());
    }

    // From the hub: edits left unsaved stay out of the hub's record (so no
    // other screen's save can send them); a save goes into it.
    void theHubsRecordTakesOnlySavedHours()
    {
        HubOnStack h;
        const QString row = QStringLiteral("Working Hour");
        WorkingHoursScreen *page = h.open<WorkingHoursScreen>(row);
        QVERIFY(page);
        QTest::mouseClick(page->findChild<SwitchCategoryButton *>(QStringLiteral("day0"))->toggle(), Qt::LeftButton);
        QCOMPARE((*page->bloc()->widget().config.whRange)[14], 0);
        QVERIFY(h.back());
        QCOMPARE(*h.config().whRange, rangeOf(kShopRange));

        page = h.open<WorkingHoursScreen>(row);
        QVERIFY(page);
        QCOMPARE(*page->bloc()->widget().config.whRange, rangeOf(kShopRange));
        QTest::mouseClick(page->findChild<SwitchCategoryButton *>(QStringLiteral("day6"))->toggle(), Qt::LeftButton);
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        QTRY_VERIFY(!page->bloc()->edited());
        QCOMPARE((*h.config().whRange)[20], 1);
        QVERIFY(h.back());
        QCOMPARE((*h.config().whRange)[20], 1);
        QCOMPARE((*h.config().whRange)[14], 1);
    }
};

QTEST_MAIN(TestWorkingHours)
#include "tst_working_hours.moc"
