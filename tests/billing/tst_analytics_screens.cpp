// Both statistics screens against the stand-in: the range, the exact epoch
// seconds sent, the tiles, and every failure road.

#include "drawn_ink.h"
#include "billing_fixture.h"
#include "data/repository/operator_repository.h"
#include "data/widget.h"
#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/analytics_parts.h"
#include "ui/op_analytics/op_analytics_bloc.h"
#include "ui/op_analytics/op_analytics_screen.h"
#include "data/clock.h"
#include "ui/utils/core/shown_text.h"
#include "ui/utils/widgets/network_picture.h"
#include "ui/widget_analytics/widget_analytics_bloc.h"
#include "ui/widget_analytics/widget_analytics_screen.h"
#include "ui/utils/widgets/theme.h"

#include <QCalendar>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace lumeno;
using namespace lumeno::test;

namespace {

QDate jalaliDay(int y, int m, int d)
{
    return QCalendar(QCalendar::System::Jalali).dateFromParts(y, m, d);
}

// The day of the sample conversations: 2024-05-12.
const QDate kSampleDay = QDate(2024, 5, 12);

// No picture is set, which operatorPictureFallsBack relies on; the post is the text
// opensEmptyWithThePicker expects in the "headPost" label.
Operator sara()
{
    Operator op;
    op.au = kSara;
    op.name = QStringLiteral("سارا رضایی");
    op.post = QStringLiteral("مدیر پشتیبانی");
    return op;
}

// The picture names a logo that does not load, so widgetFigures can expect the default widget
// picture in its place. Returned by value, so a test may change its own copy, as
// aLongNameKeepsToItsRoom does with the name.
MWidget shop()
{
    MWidget widget;
    widget.au = kShop;
    widget.name = QStringLiteral("فروشگاه کتاب");
    widget.config.color = 0xFF448AFF;
    widget.config.picture = QStringLiteral("no-such-logo");
    return widget;
}

// Flattens the tiles to "title=value" strings, so one list comparison checks captions, figures and
// order together. The order is that of the child objects, not of their positions on the page. A
// screen without tiles gives an empty list, which sampleDayFigures uses to see that old figures
// are gone.
QStringList tileTexts(const AnalyticsScreenBase *screen)
{
    QStringList out;
    if (!screen->tiles())
        return out;
    for (auto *item : screen->tiles()->findChildren<AnalyticItem *>())
        out << item->title() + QLatin1Char('=') + item->value();
    return out;
}

void press(QWidget *screen, const char *name)
{
    auto *button = screen->findChild<QPushButton *>(QLatin1String(name));
    // On failure QVERIFY2 returns from this helper and, by default, not from the test that called
    // it. The missing button is still recorded as a failure, under its object name, but the caller
    // goes on to its next line.
    QVERIFY2(button && button->isVisible(), name);
    QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace

class TestAnalyticsScreens : public QObject {
    Q_OBJECT
private:
    // Declared before the window, so it is destroyed after it: screens still parented to the
    // window at the end go first, while the fixture exists.
    BillingFixture m_fixture;
    QWidget m_window;

    // Takes a screen built without a parent and hands its ownership to m_window. Returning the
    // concrete type lets the tests reach bloc() or logo() without a cast.
    template <class Screen>
    Screen *open(Screen *screen)
    {
        screen->setParent(&m_window);
        screen->resize(m_window.size());
        // Needed after setParent, which leaves a widget hidden; press() refuses buttons that are
        // not visible.
        screen->show();
        return screen;
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppLocalizations::install(std::make_unique<AppLocalizationsFa>());
        QVERIFY(m_fixture.start());
        m_window.resize(1280, 800);
        m_window.show();
    }
    void init() { m_fixture.reset(); }
    // Runs after a failed test as well. A failing check leaves its test function early, so putting
    // the clock back and removing the screen belong here and not at the end of a test.
    void cleanup()
    {
        resetClock();
        // Looks at direct children, which is where open() puts the screens. A screen a test has
        // deleted itself has already left the window's child list, so it is not deleted twice.
        qDeleteAll(m_window.findChildren<AnalyticsScreenBase *>(Qt::FindDirectChildrenOnly));
        closeDialogs();
    }

    void opensEmptyWithThePicker()
    {
        auto *screen = open(new OpAnalyticsScreen(sara(), kShop, false));
        QCOMPARE(screen->resultPage(), QStringLiteral("empty"));
        for (const char *box : {"startDayBox", "endDayBox"}) {
            auto *label = screen->findChild<QLabel *>(QLatin1String(box));
            QCOMPARE(label->text(), QString());
            QVERIFY(!label->pixmap().isNull());  // the calendar icon
        }
        // Kept from before any day is chosen, to compare with the height of the same box once it
        // holds text.
        const int emptyHeight = screen->findChild<QLabel *>(QStringLiteral("startDayBox"))->height();
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("headPost"))->text(), QStringLiteral("مدیر پشتیبانی"));

        // Pin today to 1402/7/20; the picker offers the first of that month to today.
        Clock pinned = lumeno::clock();
        // The clock counts microseconds, hence milliseconds times 1000. Noon keeps the pinned
        // moment well away from midnight, where a shift of zone could turn it into a neighbouring
        // day.
        pinned.nowMicros = [] { return QDateTime(QDate(2023, 10, 12), QTime(12, 0)).toMSecsSinceEpoch() * 1000; };
        setClock(pinned);
        QTest::mouseClick(screen->dateRow(), Qt::LeftButton);
        JalaliRangePanel *picker = nullptr;
        // QTRY_VERIFY evaluates its expression again on each try, so picker is assigned anew until
        // the panel has opened.
        QTRY_VERIFY((picker = openPanel<JalaliRangePanel>()));
        QCOMPARE(picker->fromEdit()->date(), jalaliDay(1402, 7, 1));
        QCOMPARE(picker->toEdit()->date(), QDate(2023, 10, 12));
        QCOMPARE(picker->fromEdit()->minimumDate(), QDate(2006, 10, 23));
        // Today is the last day on offer, so no range can reach into the future.
        QCOMPARE(picker->toEdit()->maximumDate(), QDate(2023, 10, 12));
        // The days stand beside their captions, without arrows that step years.
        for (QDateEdit *edit : {picker->fromEdit(), picker->toEdit()}) {
            QCOMPARE(edit->buttonSymbols(), QAbstractSpinBox::NoButtons);
            QVERIFY2(edit->width() <= picker->width() / 2, qPrintable(QString::number(edit->width())));
        }
        // The end is left at its default, so the boxes should read 13 and 20 of the same month
        // after confirm().
        picker->fromEdit()->setDate(jalaliDay(1402, 7, 13));
        picker->confirm();
        QTRY_COMPARE(screen->findChild<QLabel *>(QStringLiteral("startDayBox"))->text(), QStringLiteral("1402/07/13"));
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("endDayBox"))->text(), QStringLiteral("1402/07/20"));
        QCOMPARE(screen->resultPage(), QStringLiteral("viewButton"));
        // The row keeps its height once the days are in.
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("startDayBox"))->height(), emptyHeight);

        // Dismissed, the picker leaves both days as they were.
        QTest::mouseClick(screen->dateRow(), Qt::LeftButton);
        QTRY_VERIFY((picker = openPanel<JalaliRangePanel>()));
        // A changed day that is not confirmed: close() must throw it away, and the end must stay
        // on 1402/7/20 instead of moving to the 15th.
        picker->toEdit()->setDate(jalaliDay(1402, 7, 15));
        picker->close();
        // Gives a day wrongly taken over on closing time to arrive; compared at once, the old
        // value could pass too early.
        QTest::qWait(50);
        QCOMPARE(screen->endDay(), QDate(2023, 10, 12));
    }

    // The date row holds still when its days come in: the boxes are as high,
    // and stand where they stood, empty and with a day. The picker's days
    // stand plain: no arrows at either end of a field, the day in its middle.
    void theDateRowHoldsStill_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void theDateRowHoldsStill()
    {
        QFETCH(bool, dark);
        auto *screen = open(new OpAnalyticsScreen(sara(), kShop, dark));
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
        // Positions are mapped to the window, not to the parent, so a shift in any container
        // between the two shows up. The results come in the order of the names, which lets the
        // later loop compare box with box by index.
        const auto boxes = [&] {
            QList<QRect> out;
            for (const char *name : {"startDayBox", "endDayBox", "dateRow"}) {
                auto *w = screen->findChild<QWidget *>(QLatin1String(name));
                out << QRect(w->mapTo(&m_window, QPoint(0, 0)), w->size());
            }
            return out;
        };
        // The layout has to be in effect before measuring, or the empty positions would be those
        // of an unplaced row.
        QTRY_VERIFY(screen->findChild<QLabel *>(QStringLiteral("startDayBox"))->isVisible());
        const QList<QRect> empty = boxes();

        QTest::mouseClick(screen->dateRow(), Qt::LeftButton);
        JalaliRangePanel *picker = nullptr;
        QTRY_VERIFY((picker = openPanel<JalaliRangePanel>()) && picker->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(picker->window()));
        for (QDateEdit *edit : {picker->fromEdit(), picker->toEdit()}) {
            const QImage drawn = drawnImage(edit);
            // The inset of 3 pixels leaves the field's frame out, which would otherwise count as
            // ink at both ends.
            const QRect inside = drawn.rect().adjusted(3, 3, -3, -3);
            // The background is sampled at the top centre of the inner area, above the digits, so
            // the check works for the light and the dark theme without naming a colour.
            const QColor paper = drawn.pixelColor(inside.center().x(), inside.top());
            const QRect ink = inkBox(drawn, inside, paper);
            // Without this an undrawn field would give an empty box, and the position checks below
            // would say nothing.
            QVERIFY2(!ink.isEmpty(), edit->objectName().toLatin1());
            const QString where = QStringLiteral("%1: ink %2..%3 of %4").arg(edit->objectName()).arg(ink.left())
                                      .arg(ink.right()).arg(edit->width());
            // Nothing drawn at the ends, where arrows would stand, and the day in the middle.
            QVERIFY2(ink.left() > 20 && ink.right() < edit->width() - 20, qPrintable(where));
            // For a field 160 pixels wide the ink must lie within 21 to 139, and its centre must
            // be less than 20 pixels from 80.
            QVERIFY2(std::abs(ink.center().x() - edit->width() / 2) < edit->width() / 8, qPrintable(where));
        }
        QPushButton *ok = picker->findChild<QPushButton *>(QStringLiteral("rangeOk"));
        // "OK" is the console's filled main button, not a bare link.
        const QImage okDrawn = drawnImage(ok);
        // Six pixels in from the left edge at half height lies beside the caption, so the pixel
        // shows the button's fill. A bare link would show the panel's background there.
        QCOMPARE(okDrawn.pixelColor(6, okDrawn.height() / 2), theme::palette(dark).primary);
        // No day is changed first: the picker's default range is enough to fill the boxes.
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_VERIFY(!screen->findChild<QLabel *>(QStringLiteral("startDayBox"))->text().isEmpty());
        QTRY_VERIFY(!openPanel<JalaliRangePanel>());
        // Lets layout work still queued by the new texts take effect before the second
        // measurement.
        QCoreApplication::processEvents();
        const QList<QRect> days = boxes();
        // Top and height are compared, not left and width: a box may change its width with its
        // text, but the row must not jump up or down.
        for (int i = 0; i < days.size(); ++i)
            QVERIFY2(days[i].top() == empty[i].top() && days[i].height() == empty[i].height(),
                     qPrintable(QStringLiteral("box %1: %2+%3 empty, %4+%5 with a day").arg(i).arg(empty[i].top())
                                    .arg(empty[i].height()).arg(days[i].top()).arg(days[i].height())));
    }

    void operatorFigures()
    {
        // At UTC+03:30 the day 1402/7/13 starts at 4 October 2023, 20:30 UTC.
        Clock pinned = lumeno::clock();
        // A fixed offset makes the expected seconds independent of the machine's zone: midnight of
        // 5 October 2023 at +03:30 is 1696451400. The rest of the clock is copied unchanged.
        pinned.zone = QTimeZone(QByteArray("UTC+03:30"));
        setClock(pinned);
        auto *screen = open(new OpAnalyticsScreen(sara(), kShop, false));
        screen->setRange(jalaliDay(1402, 7, 13), jalaliDay(1402, 7, 13));
        press(screen, "viewStatistics");
        // Checked without waiting, since the page has to change in the click itself, before an
        // answer can be handled.
        QCOMPARE(screen->resultPage(), QStringLiteral("processing"));
        QTRY_COMPARE(screen->resultPage(), QStringLiteral("tiles"));
        const auto sent = m_fixture.last(QStringLiteral("analytics/op.php"));
        // The dumped text is compared whole, so the order of the keys counts, and so does sending
        // the times as strings. Both ends are the start of their day, which is why a range of one
        // day sends the same number twice.
        QCOMPARE(QString::fromStdString(sent["payload"].dump()),
                 QStringLiteral(R"({"browser":"%1","au":"opsara0001","wi":"wishop0001","st":"1696451400","et":"1696451400"})")
                     .arg(OperatorRepository::instance().broswerId()));
        QCOMPARE(tileTexts(screen),
                 (QStringList{"درصد مشارکت در پاسخگویی=0%", "کل زمان فعالیت=0h 0m", "میانگین زمان در روز=0h 0m",
                              "امتیاز نظر سنجی کاربران=0", "میانگین زمان پاسخ=0h 0m", "میانگین زمان بستن گفتگو=0h 0m",
                              "مکالمات قبول شده=0", "تعداد پیام ارسالی=0", "تعداد پیام دریافتی=0", "کل پیام ها=0"}));
    }

    // Takes the expected figures from the loaded model, so the test depends on no fixed numbers of
    // the sample data. The check that am is above 0 keeps it from passing on an empty day.
    void sampleDayFigures()
    {
        auto *screen = open(new OpAnalyticsScreen(sara(), kShop, false));
        screen->setRange(kSampleDay, kSampleDay.addDays(1));
        press(screen, "viewStatistics");
        QTRY_COMPARE(screen->resultPage(), QStringLiteral("tiles"));
        // std::get throws unless the state is the loaded one, so this comes after the wait for the
        // tiles.
        const auto &loaded = std::get<OpAnalyticsLoaded>(screen->bloc()->state());
        QVERIFY(loaded.model && loaded.model->am > 0);
        const QStringList tiles = tileTexts(screen);
        QVERIFY(tiles.contains(QStringLiteral("کل پیام ها=") + QString::number(loaded.model->am)));
        QVERIFY(tiles.contains(QStringLiteral("درصد مشارکت در پاسخگویی=") + QString::number(loaded.model->ppr) + "%"));
        const auto sent = m_fixture.last(QStringLiteral("analytics/op.php"))["payload"];
        // No zone is pinned here, so the expected seconds are worked out in the machine's local
        // zone. The end is the start of 13 May, not its last second.
        QCOMPARE(QString::fromStdString(sent["st"]), QString::number(kSampleDay.startOfDay().toSecsSinceEpoch()));
        QCOMPARE(QString::fromStdString(sent["et"]),
                 QString::number(kSampleDay.addDays(1).startOfDay().toSecsSinceEpoch()));

        // Another range drops the figures: the dates on show never name other days.
        screen->setRange(kSampleDay, kSampleDay.addDays(2));
        QTRY_COMPARE(screen->resultPage(), QStringLiteral("viewButton"));
        QVERIFY(tileTexts(screen).isEmpty());
    }

    // A range picked while the figures are on their way: the late answer is dropped.
    void lateAnswerOfAnOldRange()
    {
        auto *screen = open(new OpAnalyticsScreen(sara(), kShop, false));
        screen->setRange(kSampleDay, kSampleDay);
        press(screen, "viewStatistics");
        // Set before the test waits for anything, so the first request is still unanswered when
        // its range stops being the current one.
        screen->setRange(kSampleDay, kSampleDay.addDays(3));
        QCOMPARE(screen->resultPage(), QStringLiteral("viewButton"));
        // Makes sure the old request was really sent; otherwise the pause below would prove
        // nothing. The 300 ms then leave time for its answer to come back.
        QTRY_VERIFY(m_fixture.paths().contains(QStringLiteral("analytics/op.php")));
        QTest::qWait(300);
        QCOMPARE(screen->resultPage(), QStringLiteral("viewButton"));
    }

    // Two paths with four kinds of fault make eight rows, named like "analytics/op.php drop".
    void failures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("kind");
        for (const char *path : {"analytics/op.php", "analytics/wi.php"}) {
            for (const char *kind : {"refuse", "malformed", "drop", "error"})
                QTest::addRow("%s %s", path, kind) << QString::fromLatin1(path) << QString::fromLatin1(kind);
        }
    }
    // No endless spinner: a failure says so and offers to try again.
    void failures()
    {
        QFETCH(QString, path);
        QFETCH(QString, kind);
        m_fixture.standIn.fault(path, kind);
        // The path decides which screen is opened. One branch is cast to the base class because
        // the two screen pointers have no common type for the conditional operator to choose.
        AnalyticsScreenBase *screen = path.contains(QLatin1String("op."))
                                          ? static_cast<AnalyticsScreenBase *>(open(new OpAnalyticsScreen(sara(), kShop, false)))
                                          : open(new WidgetAnalyticsScreen(shop(), false));
        screen->setRange(kSampleDay, kSampleDay);
        press(screen, "viewStatistics");
        QTRY_COMPARE(screen->resultPage(), QStringLiteral("failed"));
        auto *text = screen->findChild<QLabel *>(QStringLiteral("readFailureText"));
        QVERIFY(text && text->isVisible());
        QCOMPARE(text->text(), QStringLiteral("دریافت آمار ممکن نشد."));
        // The picked days stay; the retry asks for the same ones.
        const QString day = screen->findChild<QLabel *>(QStringLiteral("startDayBox"))->text();
        QVERIFY(!day.isEmpty());
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("endDayBox"))->text(), day);
        // An empty kind lifts the fault. It must be lifted before the retry is pressed, or the
        // second request would fail like the first.
        m_fixture.standIn.fault(path, QString());
        press(screen, "readFailureRetry");
        QTRY_COMPARE(screen->resultPage(), QStringLiteral("tiles"));
        // last() now gives the retried request, so the start proves that the range survived the
        // failure.
        const auto sent = m_fixture.last(path)["payload"];
        QCOMPARE(QString::fromStdString(sent["st"]), QString::number(kSampleDay.startOfDay().toSecsSinceEpoch()));
    }

    // A name the service sends with no end is laid out bounded where it is
    // drawn: the bar keeps it beside its title, the head row inside the page.
    void aLongNameKeepsToItsRoom_data()
    {
        QTest::addColumn<bool>("widget");
        QTest::newRow("widget statistics") << true;
        QTest::newRow("operator statistics") << false;
    }
    void aLongNameKeepsToItsRoom()
    {
        QFETCH(bool, widget);
        // Word wrapping cannot help with a single word, so an uncut text would demand its full
        // width from the layout.
        const QString endless = QString(20000, QChar(0x0628));  // one word, no place to break
        MWidget named = shop();
        named.name = endless;
        Operator op = sara();
        op.name = endless;
        AnalyticsScreenBase *screen = widget ? static_cast<AnalyticsScreenBase *>(open(new WidgetAnalyticsScreen(named, false)))
                                             : open(new OpAnalyticsScreen(op, kShop, false));
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
        auto *head = screen->findChild<QLabel *>(QStringLiteral("headName"));
        QVERIFY(head);
        QTRY_VERIFY(head->isVisible());
        // The limit is on the text itself, not just on the label's width: at most one character
        // more than kShownLineLength may reach the label.
        QVERIFY2(head->text().size() <= kShownLineLength + 1, qPrintable(QString::number(head->text().size())));
        QVERIFY2(head->width() <= screen->width(), qPrintable(QString::number(head->width())));
        // A label may look narrow while its layout still asks for more. The minimum must stay
        // below the window's 1280 pixels, or the page would force the window wider.
        QVERIFY2(screen->minimumSizeHint().width() < m_window.width(),
                 qPrintable(QString::number(screen->minimumSizeHint().width())));
        if (!widget)
            return;
        auto *name = screen->findChild<QLabel *>(QStringLiteral("navTrailing"));
        auto *title = screen->findChild<QLabel *>(QStringLiteral("navTitle"));
        QVERIFY2(name->text().size() <= kShownLineLength + 1, qPrintable(QString::number(name->text().size())));
        // Both boxes are mapped to the screen, since rectangles in the coordinates of different
        // parents could not be compared.
        const QRect nameBox(name->mapTo(screen, QPoint(0, 0)), name->size());
        const QRect titleBox(title->mapTo(screen, QPoint(0, 0)), title->size());
        QVERIFY2(!nameBox.intersects(titleBox) && screen->rect().contains(nameBox),
                 qPrintable(QStringLiteral("name %1+%2, title %3+%4").arg(nameBox.x()).arg(nameBox.width())
                                .arg(titleBox.x()).arg(titleBox.width())));
    }

    void widgetFigures()
    {
        auto *screen = open(new WidgetAnalyticsScreen(shop(), true));
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("navTrailing"))->text(), QStringLiteral("فروشگاه کتاب"));
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("headName"))->text(), QStringLiteral("فروشگاه کتاب"));
        // Beside the name a pencil drawn as the console's line icons are, light in the dark.
        auto *pencil = screen->findChild<QLabel *>(QStringLiteral("headPencil"));
        QVERIFY(pencil && pencil->text().isEmpty());
        const QImage pen = pencil->pixmap().toImage();
        // Counts pixels that are mostly opaque and light, adding 1 for each. The alpha test leaves
        // out the transparent ground, and a dark pencil on this dark page would count close to
        // nothing.
        int strokes = 0;
        for (int y = 0; y < pen.height(); ++y)
            for (int x = 0; x < pen.width(); ++x)
                strokes += pen.pixelColor(x, y).alpha() > 128 && pen.pixelColor(x, y).lightness() > 180;
        QVERIFY(strokes > 10);
        QVERIFY(!screen->findChild<QLabel *>(QStringLiteral("headPost")));
        QTRY_COMPARE(screen->logo()->shownPath(), QStringLiteral("pictures/op/defwi.png"));
        screen->setRange(kSampleDay, kSampleDay.addDays(1));
        press(screen, "viewStatistics");
        QTRY_COMPARE(screen->resultPage(), QStringLiteral("tiles"));
        const auto sent = m_fixture.last(QStringLiteral("analytics/wi.php"))["payload"];
        // The keys are compared as an ordered list. Unlike the operator's request, this one
        // carries no "au".
        QStringList keys;
        for (auto it = sent.begin(); it != sent.end(); ++it)
            keys << QString::fromStdString(it.key());
        QCOMPARE(keys, (QStringList{"browser", "wi", "st", "et"}));
        QCOMPARE(QString::fromStdString(sent["st"]), QString::number(kSampleDay.startOfDay().toSecsSinceEpoch()));

        const auto &m = *std::get<WidgetAnalyticsLoaded>(screen->bloc()->state()).model;
        const auto n = [](qint64 v) { return QString::number(v); };
        // Every tile is checked against the model field it stands for, so two swapped figures fail
        // as long as their values differ. ps is joined as it is, while the numbers and durations
        // are formatted first.
        QCOMPARE(tileTexts(screen),
                 (QStringList{"میانگین کاربر جدید در روز=" + n(m.mnv), "کاربران دارای مکالمه=" + n(m.vc),
                              "کاربر بدون مکالمه=" + n(m.vnc), "کل کاربران جدید=" + n(m.anv),
                              "میانگین زمان پاسخ=" + durationText(m.mtr), "میانگین زمان بستن گفتگو=" + durationText(m.mtc),
                              "مکالمات قبول شده=" + n(m.ac), "تعداد پیام ارسالی=" + n(m.cs),
                              "تعداد پیام دریافتی=" + n(m.cr), "کل پیام ها=" + n(m.am),
                              "امتیاز نظر سنجی کاربران=" + m.ps}));
        // Guards against a comparison of nothing but zeros.
        QVERIFY(m.anv > 0);
    }

    void operatorPictureFallsBack()
    {
        auto *screen = open(new OpAnalyticsScreen(sara(), kShop, false));
        auto *picture = screen->findChild<CirclePicture *>();
        QTRY_COMPARE(picture->shownPath(), QStringLiteral("pictures/op/none.png"));
    }

    // Nothing of a closed screen runs on when its figures arrive.
    void leavingWhileLoading()
    {
        auto *screen = open(new OpAnalyticsScreen(sara(), kShop, false));
        screen->setRange(kSampleDay, kSampleDay);
        press(screen, "viewStatistics");
        // Deleted by hand while the request is open, instead of by cleanup. The pointer must not
        // be used from here on.
        delete screen;
        QTRY_VERIFY(m_fixture.paths().contains(QStringLiteral("analytics/op.php")));
        // There is nothing left to compare: the test passes if the answer arrives within this time
        // and touches nothing of the deleted screen.
        QTest::qWait(200);
    }
};

// The test object is created after the application object, which its QWidget member needs.
QTEST_MAIN(TestAnalyticsScreens)
#include "tst_analytics_screens.moc"
