/*
 * Shows setting rows in a bare 320 by 200 window and checks their geometry, title elision and
 * click handling. Before each case init() builds the window and its layout, the case adds its rows
 * and shows the window, and cleanup() deletes both. Sizes are read only after the window is
 * exposed, because the layout has not placed the rows before then. Clicks go in as mouse events at
 * chosen points, and counters captured by the rows' callbacks tell which action ran.
 */
#include "ui/utils/widgets/theme.h"
#include "ui/utils/widgets/setting_rows.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace lumeno;

class TestSettingRows : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window, so it is valid only between init() and cleanup().
    QVBoxLayout *m_layout = nullptr;

private Q_SLOTS:
    void init()
    {
        theme::installFonts();
        // Application-wide, so a case that needs the other direction sets it on the window itself.
        QApplication::setLayoutDirection(Qt::RightToLeft);
        m_window = std::make_unique<QWidget>();
        m_window->resize(320, 200);
        m_layout = new QVBoxLayout(m_window.get());
        // Without margins a row spans the whole window, which lets the cases compare row width
        // with window width.
        m_layout->setContentsMargins(0, 0, 0, 0);
    }
    void cleanup() { m_window.reset(); }

    // Dark and light differ only in colour: same height, width and elision.
    void rowKeepsItsGeometryInBothModes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void rowKeepsItsGeometryInBothModes()
    {
        QFETCH(bool, dark);
        auto *plain = new CategoryButton(QStringLiteral("صدای پیام"), QStringLiteral("بیشتر"), {}, dark);
        auto *toggle = new SwitchCategoryButton(QStringLiteral("شنبه"), QStringLiteral("بیشتر"), {}, dark, true, {});
        m_layout->addWidget(plain);
        m_layout->addWidget(toggle);
        // Takes the height the two rows leave over, so that 43 is the rows' own height and not a
        // share of the window.
        m_layout->addStretch();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QCOMPARE(plain->height(), 43);
        QCOMPARE(toggle->height(), 43);
        QCOMPARE(plain->width(), m_window->width());
        QCOMPARE(toggle->width(), m_window->width());
        QCOMPARE(toggle->toggle()->size(), QSize(43, 25));
        QCOMPARE(plain->shownTitle(), QStringLiteral("صدای پیام"));
    }

    void longTitleIsCutButValueStays()
    {
        const QString title = QString(QStringLiteral("عنوان بسیار بلند یک تنظیم ")).repeated(8);
        auto *row = new CategoryButton(title, QStringLiteral("Delete"), {}, false);
        m_layout->addWidget(row);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QCOMPARE(row->height(), 43);
        QVERIFY(row->shownTitle() != title);
        QVERIFY(row->shownTitle().endsWith(QChar(0x2026)));
        // The value and chevron keep their room at the narrowest the row may get.
        QVERIFY(row->minimumSizeHint().width() >= QFontMetrics(theme::font(13, 500)).horizontalAdvance(u"Delete"_qs));
    }

    void tapRunsTheAction()
    {
        int taps = 0;
        auto *row = new CategoryButton(QStringLiteral("زبان"), QStringLiteral("بیشتر"), [&] { ++taps; }, false);
        m_layout->addWidget(row);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // One click near each end, 5 pixels in, shows that the whole width reacts, both under the
        // title and under the value.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(5, 20));
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 5, 20));
        QCOMPARE(taps, 2);
        QTest::mouseClick(row, Qt::RightButton, {}, QPoint(5, 20));
        QCOMPARE(taps, 2);
    }

    // The value is painted at the row's end: the title starts at the other
    // edge, whichever way the page reads.
    void aSwitchRowsTitleStartsAtItsEdge_data()
    {
        QTest::addColumn<bool>("rtl");
        QTest::newRow("right to left") << true;
        QTest::newRow("left to right") << false;
    }
    void aSwitchRowsTitleStartsAtItsEdge()
    {
        QFETCH(bool, rtl);
        // An explicit direction on the window overrides the one init() gave the application, and
        // the row inherits it.
        m_window->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        auto *row = new SwitchCategoryButton(QStringLiteral("شنبه"), QStringLiteral("از 09:00 تا 17:00"), {}, false,
                                             true, {});
        m_layout->addWidget(row);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        const QRect title = row->findChild<QLabel *>(QStringLiteral("switchRowTitle"))->geometry();
        // QRect::right() is left + width - 1, so in a row 320 wide a title touching the right edge
        // ends at 319.
        if (rtl)
            QCOMPARE(title.right(), row->width() - 1);
        else
            QCOMPARE(title.left(), 0);
    }

    // The switch runs only the switch action, the rest of the row only the tap
    // action, and the switch shows what the caller gave it, not what was asked.
    void switchAndRowAreSeparate()
    {
        int taps = 0;
        QList<bool> asked;
        auto *row = new SwitchCategoryButton(QStringLiteral("یکشنبه"), QStringLiteral("بیشتر"), [&] { ++taps; }, false,
                                             false, [&](bool wanted) { asked << wanted; });
        m_layout->addWidget(row);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTest::mouseClick(row->toggle(), Qt::LeftButton);
        QCOMPARE(asked, QList<bool>{true});
        QCOMPARE(taps, 0);
        QVERIFY(!row->toggle()->value());  // the action ignored its argument
        // The switch still shows false, so a second click asks for true again; had it flipped
        // itself, the list would read true, false.
        QTest::mouseClick(row->toggle(), Qt::LeftButton);
        QCOMPARE(asked, (QList<bool>{true, true}));

        // Picks a point on the side away from the switch, whichever side that is: in a row 320
        // wide, a switch centred beyond 160 gives x = 2, otherwise x = 318.
        const QPoint beside = row->toggle()->geometry().center().x() > row->width() / 2
                                  ? QPoint(2, 20)
                                  : QPoint(row->width() - 2, 20);
        QTest::mouseClick(row, Qt::LeftButton, {}, beside);
        QCOMPARE(taps, 1);
        QCOMPARE(asked.size(), 2);
    }
};

QTEST_MAIN(TestSettingRows)
#include "tst_setting_rows.moc"
