// A conversation of a widget with twenty departments, in the console's own
// window at the widths operators use: the chips row fits the chat's pane, the
// chosen department is in view when the chat opens, and every chip can be
// brought whole into view by the wheel and by a drag of the row.

#include "home/console_driving.h"

#include "ui/chat/chat_header.h"
#include "ui/chat/department_chip.h"
#include "ui/chat/department_chips.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace lumeno;
using namespace lumeno::test;

namespace {

constexpr int kDepartments = 20;

// Whole on the screen: inside the row's viewport and inside the chat's pane.
bool wholeInView(DepartmentChips *row, QWidget *chip, QWidget *pane)
{
    QWidget *viewport = row->viewport();
    const QRect inViewport(chip->mapTo(viewport, QPoint(0, 0)), chip->size());
    const QRect inPane(chip->mapTo(pane, QPoint(0, 0)), chip->size());
    return chip->isVisible() && viewport->rect().contains(inViewport) && pane->rect().contains(inPane);
}

void turnWheel(QWidget *viewport, int delta)
{
    const QPointF at = QRectF(viewport->rect()).center();
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
}

}  // namespace

class TestShellChips : public QObject {
    Q_OBJECT
    HomeFixture m_fixture;

    // Twenty departments on the shop, all open to Sara; Maryam's is at `selectedAt`.
    void manyDepartments(int selectedAt)
    {
        nlohmann::json widgets = m_fixture.standIn().state()["widgets"];
        nlohmann::json teams = nlohmann::json::array();
        for (int i = 0; i < kDepartments; ++i) {
            const std::string code = i == selectedAt ? "firstDefault" : "dep" + std::to_string(i);
            teams.push_back({{"code", code},
                             {"image", "📚"},
                             {"title", QStringLiteral("دپارتمان شماره %1").arg(i + 1).toStdString()},
                             {"content", ""},
                             {"partners", nlohmann::json::array()}});
        }
        widgets[0]["config"]["departements"] = teams;
        m_fixture.standIn().patchState({{"widgets", widgets}});
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void init() { m_fixture.reset(kSara); }

    void everyChipCanBeReached_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("selectedAt");
        for (int width : {1280, 1920}) {
            QTest::addRow("%d wide, the first chosen", width) << width << 0;
            QTest::addRow("%d wide, the last chosen", width) << width << kDepartments - 1;
            QTest::addRow("%d wide, a middle one chosen", width) << width << kDepartments / 2;
        }
    }

    void everyChipCanBeReached()
    {
        QFETCH(int, width);
        QFETCH(int, selectedAt);
        manyDepartments(selectedAt);
        auto window = openConsole(width);
        ConvScreen *list = loadedList(*window);
        QVERIFY(list);
        HomeScreen *home = homeOf(*window);
        QCOMPARE(home->shown(), HomeScreen::Shown::Wide);
        QVERIFY(opensWide(list, home, kMaryam));
        ChatScreen *chat = wideChat(home);
        auto *row = chat->findChild<DepartmentChips *>();
        QVERIFY(row);
        QTRY_COMPARE_WITH_TIMEOUT(row->chips().size(), kDepartments, 15000);
        QVERIFY(row->isVisible());
        QWidget *pane = home->middlePane();
        const auto chip = [&](int i) { return row->chips().at(i); };

        // The row fits its pane, and the chosen department shows when the chat opens.
        QTRY_VERIFY(chip(selectedAt)->selected());
        QTRY_VERIFY2(wholeInView(row, chip(selectedAt), pane),
                     qPrintable(QStringLiteral("chip at %1 of %2 wide, row at %3 of %4, bar %5 of %6, pane %7")
                                    .arg(chip(selectedAt)->x())
                                    .arg(chip(selectedAt)->width())
                                    .arg(row->widget()->x())
                                    .arg(row->widget()->width())
                                    .arg(row->horizontalScrollBar()->value())
                                    .arg(row->horizontalScrollBar()->maximum())
                                    .arg(row->viewport()->width())));
        QVERIFY(QRect(row->mapTo(pane, QPoint(0, 0)), row->size()).intersects(pane->rect()));
        QVERIFY2(row->width() <= pane->width(), qPrintable(QStringLiteral("%1 > %2").arg(row->width()).arg(pane->width())));

        QWidget *viewport = row->viewport();
        const QScrollBar *bar = row->horizontalScrollBar();
        // The wheel, one way and then the other: each chip comes whole into view on the way.
        QList<bool> seen(kDepartments, false);
        const auto note = [&] {
            for (int i = 0; i < kDepartments; ++i)
                seen[i] = seen[i] || wholeInView(row, chip(i), pane);
        };
        for (int delta : {120, -120, 120}) {
            note();
            for (int turn = 0; turn < 200; ++turn) {
                const int before = bar->value();
                turnWheel(viewport, delta);
                note();
                if (bar->value() == before)
                    break;
            }
        }
        QVERIFY2(!seen.contains(false), qPrintable(QStringLiteral("chip %1 never whole by the wheel").arg(seen.indexOf(false))));

        // A drag of the row, from a chip, both ways: every chip again, and none is chosen by it.
        seen.fill(false);
        for (int direction : {1, -1, 1}) {
            note();
            // From the middle of the row; the pointer's path is fixed on the screen while the chips move under it.
            QPoint at = viewport->mapToGlobal(viewport->rect().center());
            QWidget *pressed = viewport;
            for (DepartmentChip *c : row->chips()) {
                if (c->rect().contains(c->mapFromGlobal(at)))
                    pressed = c;
            }
            QTest::mousePress(pressed, Qt::LeftButton, {}, pressed->mapFromGlobal(at));
            for (int step = 0; step < 200; ++step) {
                const int before = bar->value();
                at += QPoint(direction * 20, 0);
                QTest::mouseMove(pressed, pressed->mapFromGlobal(at));
                note();
                if (step > 2 && bar->value() == before)
                    break;
            }
            QTest::mouseRelease(pressed, Qt::LeftButton, {}, pressed->mapFromGlobal(at));
        }
        QVERIFY2(!seen.contains(false), qPrintable(QStringLiteral("chip %1 never whole by a drag (%2 in a viewport of %3)")
                                                       .arg(seen.indexOf(false))
                                                       .arg(seen.indexOf(false) < 0 ? 0 : chip(seen.indexOf(false))->width())
                                                       .arg(viewport->width())));
        QVERIFY(chip(selectedAt)->selected());
        for (int i = 0; i < kDepartments; ++i)
            QCOMPARE(chip(i)->selected(), i == selectedAt);
    }
};

QTEST_MAIN(TestShellChips)
#include "tst_shell_chips.moc"
