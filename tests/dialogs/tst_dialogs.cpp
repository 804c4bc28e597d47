/*
 * Drives the alert dialogs and the clock range picker through real widgets and checks both their
 * look and their answers. A test hands the dialog's coroutine to startTask, waits until the alert
 * or popup is on screen, then sends it clicks and keys. The answer arrives through the event loop,
 * so done has to be awaited before value is read. That value is an optional inside an optional:
 * the outer one fills when the task ends, the inner one is empty when the dialog went away
 * unanswered. The tests share a window that is rebuilt around each run, along with process-wide
 * focus, layout and language state that init() resets.
 */
#include "assign/screen_helpers.h"
#include "dialogs/alert_helpers.h"
#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/clock_range_picker.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/global_focus.h"
#include "ui/utils/widgets/theme.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// Looks the label up by its object name and dereferences it unchecked, so the alert must hold a
// QLabel called alertTitle.
QColor titleColour(AlertDialog *alert)
{
    return alert->findChild<QLabel *>(QStringLiteral("alertTitle"))->palette().color(QPalette::WindowText);
}

// Waits for the event loop to bring up a range picker and returns it, or nullptr when the wait
// runs out. The caller has to check before using it.
ClockRangePopup *openPicker()
{
    ClockRangePopup *popup = nullptr;
    // The assignment inside the condition keeps the last look. With no active popup, or one of
    // another class, qobject_cast gives nullptr and the wait goes on.
    QTest::qWaitFor([&] { return (popup = qobject_cast<ClockRangePopup *>(QApplication::activePopupWidget())); });
    return popup;
}

}  // namespace

class TestDialogs : public QObject {
    Q_OBJECT
private:
    // Owns the whole widget tree of a test. Resetting it is also how a test makes the window
    // vanish under an open dialog.
    std::unique_ptr<QWidget> m_window;
    // Not owned here: the window deletes it as its child, so the pointer dangles once m_window is
    // reset.
    QLineEdit *m_input = nullptr;

private Q_SLOTS:
    // Qt Test runs this before each test function, and again for each data row, so no row sees
    // what an earlier one left behind.
    void init()
    {
        // These three are globals that outlive the window. A focus entry left by an earlier test
        // could point at a deleted input or pull the keyboard away.
        focusNodes.clear();
        rememberedFocusNode = nullptr;
        narrowLayout = false;
        AppLocalizations::install(std::make_unique<AppLocalizationsEn>());
        m_window = std::make_unique<QWidget>();
        m_window->resize(1280, 800);
        auto *layout = new QVBoxLayout(m_window.get());
        m_input = new QLineEdit;
        // Adding it to the layout makes the input a child of the window, which then deletes it.
        layout->addWidget(m_input);
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        // A widget reports hasFocus() only in the active window, so the keyboard tests need this
        // to hold before they start.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    // Runs after failed tests too, so an alert left open by an early return is taken down with its
    // window. After a test that has already reset the window, the reset does nothing.
    void cleanup()
    {
        m_window.reset();
        // The next test finds its alert through AlertDialog::current(), so the old one must be
        // gone or it would be picked up instead.
        QTRY_VERIFY(!AlertDialog::current());
    }

    void oneButton()
    {
        auto result = startTask(oneBtnDialog(m_window.get(), QStringLiteral("Access Denied!"),
                                             QStringLiteral("As operator you can not use this section!"),
                                             QStringLiteral("OK")));
        AlertDialog *alert = waitForAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("Access Denied!"));
        QCOMPARE(alert->text(), QStringLiteral("As operator you can not use this section!"));
        QCOMPARE(alert->actionCount(), 1);
        QVERIFY(alert->action(0)->isDefault());
        QCOMPARE(alert->action(0)->font().weight(), QFont::Bold);
        QVERIFY(alert->isModal());
        QTest::mouseClick(alert->action(0), Qt::LeftButton);
        QTRY_VERIFY(result->done);
        // The outer optional says the task ended, the inner one holds the answer: 0, the index of
        // the single action.
        QCOMPARE(result->value, std::optional<std::optional<int>>(0));
    }

    // The number is both the index of the action to click and the answer expected back.
    void twoButtons_data()
    {
        QTest::addColumn<int>("pressed");
        QTest::newRow("the first, the refusal") << 0;
        QTest::newRow("the second, the confirmation") << 1;
    }
    void twoButtons()
    {
        QFETCH(int, pressed);
        auto result = startTask(twoBtnDialog(m_window.get(), QStringLiteral("Alert!"),
                                             QStringLiteral("Do you want to delete this item?"), QStringLiteral("No"),
                                             QStringLiteral("Yes, Delete!")));
        AlertDialog *alert = waitForAlert();
        QVERIFY(alert);
        QCOMPARE(alert->actionCount(), 2);
        QCOMPARE(alert->action(0)->text(), QStringLiteral("No"));
        QCOMPARE(alert->action(1)->text(), QStringLiteral("Yes, Delete!"));
        // The refusal is the default, so a stray Enter does not confirm a deletion.
        QVERIFY(alert->action(0)->isDefault());
        QVERIFY(!alert->action(1)->isDefault());
        QCOMPARE(alert->action(1)->font().weight(), QFont::Normal);
        QTest::mouseClick(alert->action(pressed), Qt::LeftButton);
        QTRY_VERIFY(result->done);
        QCOMPARE(*result->value, std::optional<int>(pressed));
    }

    void enterPressesTheDefaultAction()
    {
        auto result = startTask(twoBtnDialog(m_window.get(), QStringLiteral("t"), QStringLiteral("x"),
                                             QStringLiteral("No"), QStringLiteral("Yes")));
        AlertDialog *alert = waitForAlert();
        QVERIFY(alert);
        // The key goes to the alert, not to a button, so the alert itself has to pass it on to its
        // default action. That is No, at index 0.
        QTest::keyClick(alert, Qt::Key_Return);
        QTRY_VERIFY(result->done);
        QCOMPARE(*result->value, std::optional<int>(0));
    }

    // Tries three ways out that must all fail: Escape, close() and a click on the window behind.
    // The action is pressed last, to show that the alert still answers.
    void onlyAnActionClosesAnAlert()
    {
        auto result = startTask(oneBtnDialog(m_window.get(), QStringLiteral("t"), QStringLiteral("x"),
                                             QStringLiteral("OK")));
        AlertDialog *alert = waitForAlert();
        QVERIFY(alert);
        QTest::keyClick(alert, Qt::Key_Escape);
        // QWidget::close() returns false when the widget refuses its close event.
        QVERIFY(!alert->close());
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(5, 790));
        // A wrongly accepted close might take effect an event loop turn later. The pause lets it
        // show before the two checks that nothing happened.
        QTest::qWait(50);
        QVERIFY(alert->isVisible());
        QVERIFY(!result->done);
        QTest::mouseClick(alert->action(0), Qt::LeftButton);
        QTRY_VERIFY(result->done);
    }

    void anAlertThatGoesAwayAnswersNothing()
    {
        auto result = startTask(twoBtnDialog(m_window.get(), QStringLiteral("t"), QStringLiteral("x"),
                                             QStringLiteral("No"), QStringLiteral("Yes")));
        QVERIFY(waitForAlert());
        m_window.reset();  // a restart takes the window's tree, the alert with it
        QTRY_VERIFY(result->done);
        // The task must still end, or whoever awaits it would hang. The outer optional is filled,
        // the inner one empty, which differs from 0, the answer for No.
        QCOMPARE(*result->value, std::nullopt);
    }

    void errorDialogLook_data()
    {
        QTest::addColumn<bool>("persian");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("ok");
        QTest::newRow("en light") << false << false << "OK";
        QTest::newRow("fa dark") << true << true << "تائید";
    }
    void errorDialogLook()
    {
        QFETCH(bool, persian);
        QFETCH(bool, dark);
        QFETCH(QString, ok);
        const AppLocalizationsFa fa;
        const AppLocalizationsEn en;
        // The cast gives both branches the base class as their type, so l10n refers to fa or en
        // itself and no copy is made.
        const AppLocalizations &l10n = persian ? static_cast<const AppLocalizations &>(fa) : en;
        auto result = startTask(errorDialog(m_window.get(), QStringLiteral("Error"), QStringLiteral("x"), l10n, dark));
        AlertDialog *alert = waitForAlert();
        QVERIFY(alert);
        QCOMPARE(alert->actionCount(), 1);
        QCOMPARE(alert->action(0)->text(), ok);
        // An error's title has a colour of its own, alertTitle, where an ordinary alert's title
        // takes bodyText.
        QCOMPARE(titleColour(alert), theme::palette(dark).alertTitle);
        QCOMPARE(alert->palette().color(QPalette::Window),
                 theme::palette(dark).alertBackground);
        QTest::mouseClick(alert->action(0), Qt::LeftButton);
        QTRY_VERIFY(result->done);
    }

    void alertsFollowTheScreensDarkFlag()
    {
        // The mark is set on the window but the dialog is opened from the input, so the flag has
        // to be found through the input's ancestors.
        theme::markDark(m_window.get(), true);
        auto result = startTask(oneBtnDialog(m_input, QStringLiteral("t"), QStringLiteral("x"), QStringLiteral("OK")));
        AlertDialog *alert = waitForAlert();
        QVERIFY(alert);
        QCOMPARE(alert->palette().color(QPalette::Window), theme::palette(true).alertBackground);
        QCOMPARE(titleColour(alert), theme::palette(true).bodyText);
        QTest::mouseClick(alert->action(0), Qt::LeftButton);
        QTRY_VERIFY(result->done);
    }

    // The alert is the console's card: rounded, in the alert's colours, over
    // a shade of the whole window, centred on it also once the window is
    // resized; the shade goes with the answer.
    void anAlertIsARoundedCardOverTheShadedWindow_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void anAlertIsARoundedCardOverTheShadedWindow()
    {
        QFETCH(bool, dark);
        theme::markDark(m_window.get(), dark);
        // Near the left edge, and still inside the window after it shrinks to 1000 by 600, since
        // 580 is below 600. The same point can so be compared at the end.
        const QPoint beside(20, 580);
        const QColor before = m_window->grab().toImage().pixelColor(beside);
        auto result = startTask(twoBtnDialog(m_input, QStringLiteral("Alert!"),
                                             QStringLiteral("Do you want to delete this item?"), QStringLiteral("No"),
                                             QStringLiteral("Yes, Delete!")));
        AlertDialog *alert = waitForAlert();
        QVERIFY(alert);
        QVERIFY(QTest::qWaitForWindowExposed(alert));
        // Compares both centres in global coordinates. QRect::center() rounds to whole pixels: a
        // width of 1280 from 0 spans 0 to 1279 and gives 639, not 639.5. Two pixels in total are
        // allowed for that.
        const auto centredOnTheWindow = [&] {
            const QRect window(m_window->mapToGlobal(QPoint(0, 0)), m_window->size());
            return (alert->geometry().center() - window.center()).manhattanLength() <= 2;
        };
        QVERIFY(centredOnTheWindow());
        QCOMPARE(alert->width(), theme::kAlertWidth);

        const QImage card = alert->grab().toImage();
        QCOMPARE(card.pixelColor(0, 0).alpha(), 0);  // a rounded corner, not a square one
        QCOMPARE(card.pixelColor(card.width() - 1, card.height() - 1).alpha(), 0);
        // Halfway across and four pixels down is clear of the rounded corners, so this reads the
        // card's own fill.
        QCOMPARE(card.pixelColor(card.width() / 2, 4),
                 theme::palette(dark).alertBackground);

        const QColor shaded = m_window->grab().toImage().pixelColor(beside);
        // Black cannot get darker, so a lightness of 0 is let through here. The next check still
        // demands that the colour changed.
        QVERIFY2(shaded.lightness() < before.lightness() || before.lightness() == 0,
                 qPrintable(QStringLiteral("%1 then %2").arg(before.name(), shaded.name())));
        QVERIFY(shaded != before);

        m_window->resize(1000, 600);
        // Retried, because the alert may follow the resize some event loop turns later.
        QTRY_VERIFY(centredOnTheWindow());

        QTest::mouseClick(alert->action(1), Qt::LeftButton);
        QTRY_VERIFY(result->done);
        QCOMPARE(*result->value, std::optional<int>(1));
        QTRY_COMPARE(m_window->grab().toImage().pixelColor(beside), before);
    }

    // The pictures of a window with an alert open show one shade, the
    // alert's own, not a second one laid over it by the picture.
    void picturesOfAnAlertShowOneShade()
    {
        const QPoint beside(20, 20);
        auto result = startTask(oneBtnDialog(m_window.get(), QStringLiteral("t"), QStringLiteral("x"),
                                             QStringLiteral("OK")));
        AlertDialog *alert = waitForAlert();
        QVERIFY(alert);
        QVERIFY(QTest::qWaitForWindowExposed(alert));
        // Taken with the alert open, so it already holds one shade. A picture that laid on another
        // would differ from it at this point.
        const QColor shaded = m_window->grab().toImage().pixelColor(beside);
        QTemporaryDir dir;
        QVERIFY(saveWithPopups(m_window.get(), {alert}, dir.filePath(QStringLiteral("popups.png"))));
        QVERIFY(saveWindowWithPanel(m_window.get(), dir.filePath(QStringLiteral("panel.png")), alert));
        for (const char *name : {"popups.png", "panel.png"})
            QCOMPARE(QImage(dir.filePath(QLatin1String(name))).pixelColor(beside), shaded);
        QTest::mouseClick(alert->action(0), Qt::LeftButton);
        QTRY_VERIFY(result->done);
    }

    void theKeyboardGoesBackToTheInputAfterAnAlert()
    {
        // Registers the input with the global focus registry, which is what should hand the
        // keyboard back after the alert.
        setGlobalFocous(m_input, QStringLiteral("input"));
        m_input->setFocus();
        QTRY_VERIFY(m_input->hasFocus());
        auto result = startTask(oneBtnDialog(m_window.get(), QStringLiteral("t"), QStringLiteral("x"),
                                             QStringLiteral("OK")));
        AlertDialog *alert = waitForAlert();
        QVERIFY(alert);
        // Gives the registry time to take the focus back wrongly, so that the next check means
        // something.
        QTest::qWait(50);
        QVERIFY(!m_input->hasFocus());  // the registry leaves the alert its keyboard
        QTest::keyClick(alert, Qt::Key_Return);
        QTRY_VERIFY(result->done);
        // Focus shows only in an active window, so the window is activated again before the input
        // is checked.
        QApplication::setActiveWindow(m_window.get());
        QTRY_VERIFY(m_input->hasFocus());
    }

    // The texts are read by position: 0 is the start label, 1 the end label, 2 the confirm button.
    void rangePickerTexts_data()
    {
        QTest::addColumn<bool>("persian");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("fa") << true << QStringList{"از", "تا", "تائید"};
        QTest::newRow("en") << false << QStringList{"From", "To", "OK"};
    }
    void rangePickerTexts()
    {
        QFETCH(bool, persian);
        QFETCH(QStringList, texts);
        const AppLocalizationsFa fa;
        const AppLocalizationsEn en;
        const AppLocalizations &l10n = persian ? static_cast<const AppLocalizations &>(fa) : en;
        auto result = startTask(clockRangePicker(m_window.get(), l10n, QTime(9, 0), QTime(17, 30)));
        ClockRangePopup *popup = openPicker();
        QVERIFY(popup);
        QStringList shown;
        // Gathers the text of every label in the popup, so the checks below depend neither on
        // label order nor on object names.
        for (QLabel *label : popup->findChildren<QLabel *>())
            shown << label->text();
        QVERIFY2(shown.contains(texts[0]) && shown.contains(texts[1]), qPrintable(shown.join(u',')));
        QVERIFY(shown.contains(QStringLiteral("09:00")) && shown.contains(QStringLiteral("17:30")));
        auto *ok = popup->findChild<QPushButton *>(QStringLiteral("clockRangeOk"));
        QCOMPARE(ok->text(), texts[2]);
        QCOMPARE(popup->width(), m_window->width());
        QCOMPARE(popup->dial()->parentWidget()->height(), theme::kClockPickerHeight);
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_VERIFY(result->done);
        // Confirmed untouched: exactly what it was given.
        QCOMPARE(*result->value, std::optional<TimeRange>(TimeRange{QTime(9, 0), QTime(17, 30)}));
    }

    // pointFor() turns a time into a place on the dial, so the drags need no geometry of their
    // own. Each one presses exactly on a handle's current time, moves, then releases on the new
    // time.
    void rangePickerHandles()
    {
        auto result = startTask(clockRangePicker(m_window.get(), AppLocalizations::of(), QTime(9, 0), QTime(17, 0)));
        ClockRangePopup *popup = openPicker();
        QVERIFY(popup);
        ClockRangeDial *dial = popup->dial();
        // The start handle dragged to the bottom of the face (12:00), the end to its left (18:00).
        QTest::mousePress(dial, Qt::LeftButton, {}, dial->pointFor(QTime(9, 0)).toPoint());
        QTest::mouseMove(dial, dial->pointFor(QTime(12, 0)).toPoint());
        QTest::mouseRelease(dial, Qt::LeftButton, {}, dial->pointFor(QTime(12, 0)).toPoint());
        QTest::mousePress(dial, Qt::LeftButton, {}, dial->pointFor(QTime(17, 0)).toPoint());
        QTest::mouseMove(dial, dial->pointFor(QTime(18, 0)).toPoint());
        QTest::mouseRelease(dial, Qt::LeftButton, {}, dial->pointFor(QTime(18, 0)).toPoint());
        // The labels must follow the drag at once, before OK is pressed.
        QCOMPARE(popup->findChild<QLabel *>(QStringLiteral("startTime"))->text(), QStringLiteral("12:00"));
        QCOMPARE(popup->findChild<QLabel *>(QStringLiteral("endTime"))->text(), QStringLiteral("18:00"));
        // A press away from both handles moves nothing.
        QTest::mouseClick(dial, Qt::LeftButton, {}, dial->pointFor(QTime(3, 0)).toPoint());
        QTest::mouseClick(popup->findChild<QPushButton *>(QStringLiteral("clockRangeOk")), Qt::LeftButton);
        QTRY_VERIFY(result->done);
        // The press at 3:00 must have left both ends alone. With 12:00 at the bottom and 18:00 at
        // the left, an hour is 15 degrees: 3:00 sits at 45, the handles at 180 and 270, so it is
        // 135 degrees from either.
        QCOMPARE(*result->value, std::optional<TimeRange>(TimeRange{QTime(12, 0), QTime(18, 0)}));
    }

    // The range picker is modal like every other picker: it shades the window
    // under it, and the shade goes with it.
    void rangePickerShadesTheWindow()
    {
        const QPoint beside(20, 20);
        const QColor before = m_window->grab().toImage().pixelColor(beside);
        auto result = startTask(clockRangePicker(m_window.get(), AppLocalizations::of(), QTime(9, 0), QTime(17, 0)));
        ClockRangePopup *popup = openPicker();
        QVERIFY(popup);
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        // Makes sure the sampled point lies outside the popup, which is as wide as the window.
        QVERIFY(!popup->geometry().contains(m_window->mapToGlobal(beside)));
        // Strictly darker, so unlike the alert's check this one needs a window that is not black
        // to begin with.
        QTRY_VERIFY(m_window->grab().toImage().pixelColor(beside).lightness() < before.lightness());
        QTest::mouseClick(popup->findChild<QPushButton *>(QStringLiteral("clockRangeOk")), Qt::LeftButton);
        QTRY_VERIFY(result->done);
        QTRY_COMPARE(m_window->grab().toImage().pixelColor(beside), before);
    }

    void rangePickerDismissed_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("a click outside") << false;
        QTest::newRow("Esc") << true;
    }
    void rangePickerDismissed()
    {
        QFETCH(bool, byEscape);
        auto result = startTask(clockRangePicker(m_window.get(), AppLocalizations::of(), QTime(8, 0), QTime(16, 0)));
        ClockRangePopup *popup = openPicker();
        QVERIFY(popup);
        // Under load the popup may not be up yet when the key arrives.
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        // A popup also receives presses made outside it, so the outside click is sent to the popup
        // itself, at a point 20 pixels above its top edge.
        if (byEscape)
            QTest::keyClick(popup, Qt::Key_Escape);
        else
            QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(10, -20));
        QTRY_VERIFY(result->done);
        // Dismissing gives no range at all, which keeps it apart from OK pressed on an untouched
        // picker, where the given times come back.
        QCOMPARE(*result->value, std::nullopt);
    }
};

// Creates the QApplication that widgets need and runs the private slots as tests. The class has
// Q_OBJECT inside a .cpp, so its moc output has to be included below it.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
