// The emoji picker: its groups, its search in both languages, the recent
// emojis kept across a restart, the note of an empty recent tab, and the
// skin tones.

#include "data/source/preference_store.h"
#include "gen_l10n/app_localizations.h"
#include "plugins/emoji_picker.h"
#include "ui/utils/widgets/theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace lumeno;
using namespace lumeno::host;

// Qt Test slots that check the emoji picker against the bundled emoji table and a temporary
// preference file. Each test starts from a fresh file and Persian strings, then builds an
// EmojiPanel, directly or through GridEmojiPicker, and reads back its tabs, shown emojis and tone.
// Tests of kept state use one panel in an inner scope, call restart(), and expect a second panel
// to find the same state. The tests that depend on drawing or real mouse input first show the
// widget and wait until it is exposed.
class TestEmojiPicker : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Counts calls of init(), so it names a new file, prefs-1.json, prefs-2.json and so on, for
    // each run.
    int m_case = 0;

    QString prefsFile() const { return m_dir.filePath(QStringLiteral("prefs-%1.json").arg(m_case)); }
    // What the console reads after it starts again.
    void restart()
    {
        // The flush must come before the reload: the path is unchanged within a test, so the
        // second read sees only what has reached the disk.
        QVERIFY(preferences().flush());
        usePreferenceFile(prefsFile());
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so the five
    // search rows don't share recents or a tone.
    void init()
    {
        ++m_case;
        usePreferenceFile(prefsFile());
        AppLocalizations::install(lookupAppLocalizations(QStringLiteral("fa")));
    }

    void groupsInOrderWithBothNames()
    {
        const EmojiTable &table = EmojiTable::bundled();
        QStringList keys;
        for (const EmojiGroup &g : table.groups())
            keys << g.key;
        QCOMPARE(keys, (QStringList{"smileys-emotion", "people-body", "animals-nature", "food-drink", "travel-places",
                                    "activities", "objects", "symbols", "flags"}));
        QCOMPARE(table.groups().at(8).persian, QStringLiteral("پرچم‌ها"));
        QCOMPARE(table.groups().at(3).english, QStringLiteral("food & drink"));
        // Lower bounds rather than exact counts, so the table can grow without breaking the test.
        QVERIFY(table.entries().size() > 1500);
        for (int g = 0; g < table.groups().size(); ++g)
            QVERIFY2(table.inGroup(g).size() > 20, qPrintable(table.groups().at(g).key));
        QCOMPARE(table.entries().at(table.inGroup(0).first()).emoji, QStringLiteral("😀"));

        EmojiPanel panel;
        QCOMPARE(panel.tabs()->count(), 10);  // recent, then the groups
        // Tab 0 holds the recents, so a group's tab is its index plus one: tab 4 shows group 3,
        // food-drink.
        panel.tabs()->setCurrentIndex(4);
        QCOMPARE(panel.shown().size(), table.inGroup(3).size());
        QVERIFY(panel.shown().contains(QStringLiteral("🍕")));
    }

    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");
        QTest::newRow("english name") << "thumbs up" << "👍️";
        QTest::newRow("english tag, any case") << "PIZZA" << "🍕";
        QTest::newRow("persian keyword") << "لبخند" << "😀";
        QTest::newRow("persian word") << "قلب" << "❤️";
        QTest::newRow("persian flag") << "ایران" << "🇮🇷";
    }
    void search()
    {
        QFETCH(QString, query);
        QFETCH(QString, expected);
        EmojiPanel panel;
        panel.searchField()->setText(query);
        // On failure the message lists the first ten results.
        QVERIFY2(panel.shown().contains(expected), qPrintable(panel.shown().mid(0, 10).join(' ')));
        panel.searchField()->clear();
        // Fails only if the expected emoji is still shown while the recent tab is current, which
        // would mean the search results outlived the cleared field.
        QVERIFY(!panel.shown().contains(expected) || panel.tabs()->currentIndex() != 0);
        // A query that matches nothing must give an empty list, not the whole table.
        QVERIFY(EmojiTable::bundled().search(QStringLiteral("zzqqxx")).isEmpty());
    }

    void recentsComeFirstAndSurviveARestart()
    {
        {
            EmojiPanel panel;
            QCOMPARE(panel.tabs()->currentIndex(), 0);  // the recent tab, empty yet
            QVERIFY(panel.shown().isEmpty());
            panel.choose(QStringLiteral("😀"));
            panel.choose(QStringLiteral("🍕"));
            // The order tells the cases apart: appending blindly would leave three items, and
            // ignoring the repeat would leave the pizza in front.
            panel.choose(QStringLiteral("😀"));  // used again: moves to the front, once
        }
        restart();
        EmojiPanel panel;
        QCOMPARE(panel.tabs()->currentIndex(), 0);
        QCOMPARE(panel.shown(), (QStringList{"😀", "🍕"}));
    }

    void recentsKeepTwentyEight()
    {
        const EmojiTable &table = EmojiTable::bundled();
        {
            EmojiPanel panel;
            // Forty distinct picks overflow the list by twelve. Entry 39, picked last, must lead,
            // so it is the oldest picks that have to give way.
            for (int i = 0; i < 40; ++i)
                panel.choose(table.entries().at(i).emoji);
        }
        restart();
        EmojiPanel panel;
        QCOMPARE(panel.shown().size(), 28);
        QCOMPARE(panel.shown().first(), table.entries().at(39).emoji);
    }

    // A new operator's panel opens on the empty recent tab with a note in
    // its middle, not a blank area; the note goes once there is something
    // to show there.
    void emptyRecentTabSaysSo_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("note");
        const QString persian = QStringLiteral("هنوز شکلکی به کار نبرده‌اید");
        QTest::newRow("persian, light") << "fa" << false << persian;
        QTest::newRow("persian, dark") << "fa" << true << persian;
        QTest::newRow("english, light") << "en" << false << "No Recents";
        QTest::newRow("english, dark") << "en" << true << "No Recents";
    }
    void emptyRecentTabSaysSo()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        QFETCH(QString, note);
        // Replaces the Persian strings from init() before the panel is created.
        AppLocalizations::install(lookupAppLocalizations(language));
        QWidget screen;
        // The theme is marked on the parent before the panel exists, and the label's colour is
        // later compared with that theme's palette.
        theme::markDark(&screen, dark);
        GridEmojiPicker service;
        auto *panel = qobject_cast<EmojiPanel *>(service.create(&screen, {}, {}));
        QVERIFY(panel);
        screen.resize(700, 250);
        panel->resize(700, 250);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));

        QCOMPARE(panel->tabs()->currentIndex(), 0);
        QLabel *empty = panel->findChild<QLabel *>(QStringLiteral("emojiNoRecents"));
        QVERIFY(empty);
        QTRY_VERIFY(empty->isVisible());
        QCOMPARE(empty->text(), note);
        QCOMPARE(empty->palette().color(QPalette::WindowText),
                 theme::palette(dark).mutedText);
        // Its text drawn in the middle of the grid's area.
        const QWidget *area = panel->grid()->viewport();
        // geometry() is relative to the parent and rect() starts at 0,0, so this asks for a label
        // at its parent's origin with the full size of the viewport.
        QCOMPARE(empty->geometry(), area->rect());
        const QImage shot = empty->grab().toImage();
        // The corner pixel stands for the background; whatever differs from it counts as text.
        const QColor ground = shot.pixelColor(0, 0);
        QRect inked;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                if (shot.pixelColor(x, y) != ground)
                    inked |= QRect(x, y, 1, 1);
            }
        QVERIFY(!inked.isEmpty());
        // Compares the centre of the text's bounding box with that of the image. In an image 700
        // wide the centre is x 349; ink from 310 to 390 has its centre at 350, an offset of 1,
        // within the 3 allowed.
        const QPoint offset = inked.center() - QRect(QPoint(), shot.size() / shot.devicePixelRatio()).center();
        QVERIFY2(std::abs(offset.x()) <= 3 && std::abs(offset.y()) <= 3,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));

        // A search from the recent tab, another tab: no note over their emojis.
        QTest::keyClicks(panel->searchField(), QStringLiteral("pizza"));
        QVERIFY(!panel->shown().isEmpty());
        QVERIFY(!empty->isVisible());
        // Empties the field by keyboard, which must bring back the empty recent tab and its note.
        QTest::keyClick(panel->searchField(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(panel->searchField(), Qt::Key_Backspace);
        QVERIFY(panel->shown().isEmpty());
        QVERIFY(empty->isVisible());
        QTest::mouseClick(panel->tabs(), Qt::LeftButton, {}, panel->tabs()->tabRect(1).center());
        QCOMPARE(panel->tabs()->currentIndex(), 1);
        QVERIFY(!empty->isVisible());
        QListView *grid = panel->grid();
        // The first cell of the first group is 😀; clicking it must record a recent even though the
        // service was given empty callbacks.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
        QTest::mouseClick(panel->tabs(), Qt::LeftButton, {}, panel->tabs()->tabRect(0).center());
        QCOMPARE(panel->tabs()->currentIndex(), 0);
        QCOMPARE(panel->shown(), QStringList{QStringLiteral("😀")});
        QVERIFY(!empty->isVisible());
    }

    void unreadableRecentsStartAfresh()
    {
        // Broken JSON: a good emoji, a number, then an object never closed. The expected list is
        // empty, so the leading emoji isn't salvaged either.
        preferences().setString(QStringLiteral("emojiRecents"), QStringLiteral("[\"😀\", 3, {"));
        EmojiPanel panel;
        QCOMPARE(panel.tabs()->currentIndex(), 0);
        QVERIFY(panel.shown().isEmpty());
    }

    void skinTones()
    {
        {
            EmojiPanel panel;
            panel.tabs()->setCurrentIndex(2);
            QVERIFY(panel.shown().contains(QStringLiteral("👍️")));
            // The button's index is the tone number; 0 is the plain emoji.
            panel.toneButtons().at(3)->click();
            QCOMPARE(panel.tone(), 3);
            QVERIFY(panel.shown().contains(QStringLiteral("👍🏽")));
            // The toned form replaces the plain one in the grid rather than joining it.
            QVERIFY(!panel.shown().contains(QStringLiteral("👍️")));
            panel.tabs()->setCurrentIndex(1);
            QVERIFY(panel.shown().contains(QStringLiteral("😀")));  // no tones: unchanged
        }
        restart();
        EmojiPanel panel;
        QCOMPARE(panel.tone(), 3);
        // Looks up the entry by a toned form; both the plain and the darkest form must then come
        // from that one entry.
        const int thumbs = EmojiTable::bundled().find(QStringLiteral("👍🏿"));
        QVERIFY(thumbs >= 0);
        QCOMPARE(emojiInTone(EmojiTable::bundled().entries().at(thumbs), 0), QStringLiteral("👍️"));
        QCOMPARE(emojiInTone(EmojiTable::bundled().entries().at(thumbs), 5), QStringLiteral("👍🏿"));
    }

    void gridOfSevenAndTheService()
    {
        GridEmojiPicker service;
        QVERIFY(service.isAvailable());
        QStringList picked;
        int backspaces = 0;
        QWidget *widget = service.create(nullptr, [&](const QString &e) { picked << e; }, [&] { ++backspaces; });
        auto *panel = qobject_cast<EmojiPanel *>(widget);
        QVERIFY(panel);
        panel->resize(700, 250);
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        QListView *grid = panel->grid();
        const int width = grid->viewport()->width();
        // Integer division gives 7 when seven cells fit and an eighth does not: a 690 wide
        // viewport with 98 wide cells gives 7.
        QCOMPARE(width / grid->gridSize().width(), 7);
        QCOMPARE(panel->tabs()->currentIndex(), 0);  // opens on the recent ones, none yet
        QCOMPARE(grid->model()->rowCount(), 0);
        QTest::mouseClick(panel->tabs(), Qt::LeftButton, {}, panel->tabs()->tabRect(1).center());
        QCOMPARE(panel->tabs()->currentIndex(), 1);
        const QRect first = grid->visualRect(grid->model()->index(0, 0));
        // The emoji is drawn at 32 pixels (its face some 29 high; at 26 pixels some 24).
        const QImage cell = grid->viewport()->grab(first).toImage();
        const QColor ground = cell.pixelColor(0, 0);
        // Starting values for an empty range: if nothing is drawn, the height below comes out
        // negative and the check fails.
        int top = cell.height(), bottom = -1;
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x) {
                if (cell.pixelColor(x, y) != ground) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        // 27 lies between the two face heights, so the smaller drawing fails. Rows 5 to 33 would
        // count as 29.
        QVERIFY2(bottom - top + 1 >= 27, qPrintable(QString::number(bottom - top + 1)));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, first.center());
        // One click must reach the callback exactly once.
        QCOMPARE(picked, QStringList{panel->shown().isEmpty() ? QString() : QStringLiteral("😀")});
        panel->backspaceButton()->click();
        QCOMPARE(backspaces, 1);
        // Created without a parent, so the test deletes it itself.
        delete widget;
    }
};

// Supplies main() with the application object widgets need. The .moc include below it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestEmojiPicker)
#include "tst_emoji_picker.moc"
