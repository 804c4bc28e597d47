// The visits list: its size, order, Jalali dates and which pages it opens.

#include "gen_l10n/app_localizations.h"
#include "platform/services.h"
#include "support/recording_launcher.h"
#include "ui/chat_info_screen/visits_list.h"

#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QToolButton>
#include <QTest>

using namespace lumeno;

using lumeno::test::RecordingLauncher;

// Drives VisitDialog and visitDialogSize with fixed inputs and simulated mouse clicks. A recording
// launcher takes the place of the platform's URL launcher for the whole run, so a pressed row
// leaves its URL in a list instead of starting a browser. That list is shared by the tests and
// cleared in init, which Qt Test runs before every test function and data row, so a count belongs
// to one case alone.
class TestVisitDialog : public QObject {
    Q_OBJECT
    std::shared_ptr<RecordingLauncher> m_browser = std::make_shared<RecordingLauncher>();

private Q_SLOTS:
    void initTestCase() { platform::services().urlLauncher = m_browser; }
    void init() { m_browser->opened.clear(); }

    void sizeFollowsTheWindow_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("dialog");
        QTest::newRow("wide") << QSize(1300, 800) << QSize(680, 760);
        // The width rule changes at 948. From there up the dialog is the window's width less 620
        // (948 - 620 = 328, 1300 - 620 = 680); below it, less 20 (947 - 20 = 927). The height is
        // the window's less 40 in all four rows.
        QTest::newRow("at the threshold") << QSize(948, 700) << QSize(328, 660);
        QTest::newRow("just below it") << QSize(947, 700) << QSize(927, 660);
        QTest::newRow("narrow") << QSize(900, 600) << QSize(880, 560);
    }
    void sizeFollowsTheWindow()
    {
        QFETCH(QSize, window);
        QFETCH(QSize, dialog);
        QCOMPARE(visitDialogSize(window), dialog);
    }

    void rowsInTheGivenOrderWithJalaliTimes()
    {
        AppLocalizationsFa fa;
        VisitDialog dialog({{"https://a.example.test/", "2024-05-12 09:50:00"},
                            {"https://b.example.test/", "2024-03-19 23:05:59"},
                            {"https://c.example.test/", "not a time"}},
                           fa, false);
        QCOMPARE(dialog.emptyText(), nullptr);
        QAbstractItemModel *model = dialog.list()->model();
        QCOMPARE(model->rowCount(), 3);
        // Reads the model's roles, not the painted rows, so these checks do not depend on how a
        // row is drawn.
        const auto cell = [&](int row, int role) { return model->index(row, 0).data(role).toString(); };
        QCOMPARE(cell(0, VisitListModel::PageRole), QStringLiteral("https://a.example.test/"));
        QCOMPARE(cell(1, VisitListModel::PageRole), QStringLiteral("https://b.example.test/"));
        // Seconds are cut, not rounded: the second visit's 23:05:59 is expected as 23:05.
        QCOMPARE(cell(0, VisitListModel::TimeTextRole), QStringLiteral("23 اردیبهشت 1403   09:50"));
        // The last day of the Jalali year 1402.
        QCOMPARE(cell(1, VisitListModel::TimeTextRole), QStringLiteral("29 اسفند 1402   23:05"));
        // Text that does not parse as a time is shown as it came, not dropped or blanked.
        QCOMPARE(cell(2, VisitListModel::TimeTextRole), QStringLiteral("not a time"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("visitDialogTitle"))->text(), QStringLiteral("بازدید ها"));
    }

    void emptyListSaysSo()
    {
        AppLocalizationsEn en;
        VisitDialog dialog({}, en, true);
        QVERIFY(dialog.emptyText());
        QCOMPARE(dialog.emptyText()->text(),
                 QStringLiteral("The list is empty!\nClick the button at the bottom of the page to add"));
        // The label and the list exclude each other: with no visits there is no list at all, with
        // visits emptyText() is null.
        QCOMPARE(dialog.list(), nullptr);
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("visitDialogTitle"))->text(), QStringLiteral("Visists"));
    }

    void aClickOutsideOrTheCloseButtonDismissesIt()
    {
        AppLocalizationsEn en;
        QWidget window;
        window.resize(1300, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // QPointer turns null when the dialog is destroyed, so the waits below prove deletion and
        // not mere hiding.
        QPointer<VisitDialog> dialog = VisitDialog::open(&window, {{"https://a.example.test/", "2024-05-12 09:50:00"}},
                                                         en, false);
        QCOMPARE(dialog->size(), QSize(680, 760));
        // The position is in the dialog's own coordinates: x = -20 lies left of its edge, so this
        // press falls outside it.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(-20, 10));
        QTRY_VERIFY(!dialog);

        dialog = VisitDialog::open(&window, {}, en, false);
        QVERIFY(dialog->isVisible());
        dialog->closeButton()->click();
        QTRY_VERIFY(!dialog);
    }

    void aPressOpensOnlyWebPages_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://books.example.test/cart?x=1" << true;
        QTest::newRow("http") << "http://books.example.test/" << true;
        QTest::newRow("upper-case scheme") << "HTTPS://books.example.test/" << true;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("local file") << "file:///C:/Windows/System32/calc.exe" << false;
        QTest::newRow("share") << "\\\\host\\share\\run.exe" << false;
        QTest::newRow("other program") << "ms-settings:privacy" << false;
        QTest::newRow("mail") << "mailto:a@example.test" << false;
        QTest::newRow("no scheme") << "books.example.test/cart" << false;
        // This parses with the scheme https, the path /cart and an empty host, so a check of the
        // scheme alone would let it through.
        QTest::newRow("web scheme without a host") << "https:/cart" << false;
        QTest::newRow("empty") << "" << false;
    }
    void aPressOpensOnlyWebPages()
    {
        QFETCH(QString, page);
        QFETCH(bool, opens);
        AppLocalizationsEn en;
        VisitDialog dialog({{page, "2024-05-12 09:50:00"}}, en, false);
        dialog.resize(600, 400);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QListView *list = dialog.list();
        // visualRect answers in viewport coordinates and needs a laid-out view, hence the resize,
        // the wait for exposure and the click on the viewport.
        const QRect row = list->visualRect(list->model()->index(0, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        // QCOMPARE leaves the test on a mismatch, so first() below is not reached with an empty
        // list.
        QCOMPARE(m_browser->opened.size(), opens ? 1 : 0);
        if (opens)
            QCOMPARE(m_browser->opened.first(), QUrl(page));
    }
};

QTEST_MAIN(TestVisitDialog)
#include "tst_visit_dialog.moc"
