// The application settings over the stand-in: the sound rows with their
// previews (a player that records instead of sounding), the switches, and the
// settings the confirmation sends.

#include "gen_l10n/app_localizations.h"
#include "outbox_ends.h"
#include "panel_fixture.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/app_setting/app_settings_screen.h"
#include "ui/utils/core/page_stack.h"
#include "ui/conv_screen/conv_header.h"
#include "ui/utils/widgets/input_rows.h"
#include "ui/utils/widgets/popup_list.h"
#include "ui/utils/widgets/setting_rows.h"

#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QSet>
#include <QTimer>

using namespace lumeno;
using namespace paneltest;
using Sound = AppSettingsScreen::Sound;

namespace {

// The audio device edge: records what it was asked to play, loads every
// address but those it is told are missing, and, like a real player, loads
// nothing again for the address it already holds.
class RecordingPlayer final : public platform::AudioPlayer {
public:
    // Compared with the last path segment only, such as "7.mp3", not with the whole address.
    QSet<QString> missing;  // file names that fail to load
    QList<QUrl> played;
    QUrl source;
    // Zero until a load succeeds; isPlaying() is derived from it, so a failed or pending load
    // counts as not playing.
    qint64 loaded = 0;

    // Each call is recorded, repeats included, but a repeat of the held address returns before the
    // timer and emits neither signal. Code that waits for durationChanged to take a pick would
    // therefore wait forever on a repeat. An address that failed stays in source too, so asking
    // for it again is just as silent.
    void play(const QUrl &url) override
    {
        played << url;
        if (url == source)
            return;
        source = url;
        loaded = 0;
        const bool fails = missing.contains(url.fileName());
        // The answer comes from the event loop, after play() has returned, as a real load would.
        // With this as the context object, a player destroyed within the 5 ms gets no callback.
        QTimer::singleShot(5, this, [this, fails] {
            if (fails) {
                Q_EMIT failed(QStringLiteral("not found"));
            } else {
                loaded = 1200;
                Q_EMIT durationChanged(loaded);
            }
        });
    }
    void pause() override {}
    void resume() override {}
    void stop() override {}
    void seek(qint64) override {}
    qint64 position() const override { return 0; }
    qint64 duration() const override { return loaded; }
    bool isPlaying() const override { return loaded > 0; }
};

// Hands out recording players and remembers the newest, so a case can read what the screen played
// without the screen exposing its player.
class RecordingPlayers final : public platform::AudioPlayerFactory {
public:
    // Becomes null by itself when the screen that owns the player deletes it.
    QPointer<RecordingPlayer> last;
    // Copied into a player when it is created, so it has to be filled before that; a later change
    // does not reach an existing player.
    QSet<QString> missing;
    std::unique_ptr<platform::AudioPlayer> create(QObject *parent) override
    {
        auto player = std::make_unique<RecordingPlayer>();
        // The returned unique_ptr is the one owner. A QObject parent would delete the player as
        // well, so the parent passed in is left unused.
        player->setParent(nullptr);
        Q_UNUSED(parent);
        player->missing = missing;
        last = player.get();
        return player;
    }
};

// The three sounds differ (3, 4, 5) and so do the two switches, so a row wired to the wrong
// setting shows up. The record is shared: a case keeps its pointer and sees what the screen writes
// to it.
std::shared_ptr<Operator> sara()
{
    auto op = std::make_shared<Operator>();
    op->au = kSara;
    op->name = QStringLiteral("سارا رضایی");
    op->mail = QStringLiteral("sara@example.test");
    op->settings.newMessageSound = 3;
    op->settings.newMessageFromVisitorSound = 4;
    op->settings.newMessageInConversation = 5;
    op->settings.notifWaiting = false;
    op->settings.notifForMe = true;
    return op;
}

Di membership(const QString &widget, const QString &op, const QString &grade)
{
    Di di;
    di.au = widget;
    di.opAu = op;
    di.grade = grade;
    return di;
}

MWidget widgetNamed(const QString &au, const QString &name)
{
    MWidget w;
    w.au = au;
    w.name = name;
    return w;
}

}  // namespace

// Each case opens the real screen over the local service and looks at three separate places: the
// draft in the screen's bloc, the operator record the case holds, and the payloads the service
// received. An edit reaches the first at once or after a preview, and the other two only through a
// confirmed save.
class TestAppSettings : public QObject, protected PanelFixture {
    Q_OBJECT
    std::shared_ptr<RecordingPlayers> m_players = std::make_shared<RecordingPlayers>();

    // The operator gets one membership, creator in kShop, whatever widgets are passed;
    // widgetLinksOpenTheHub() relies on the same arrangement for its grades. The caller owns the
    // screen.
    std::unique_ptr<AppSettingsScreen> open(const std::shared_ptr<Operator> &op, QList<MWidget> widgets = {})
    {
        auto screen = std::make_unique<AppSettingsScreen>(false, QList<Di>{membership(kShop, kSara, "creator")}, op,
                                                          std::move(widgets));
        screen->resize(800, 900);
        screen->show();
        return screen;
    }

    // Right to left in a window shorter than the sound list, a press on the
    // new-visitor row.
    std::unique_ptr<AppSettingsScreen> openShortVisitorSounds(const std::shared_ptr<Operator> &op)
    {
        auto screen = open(op);
        // 600 instead of the usual 900 high, so that the 27 entries cannot all fit and the list
        // has to scroll.
        screen->resize(800, 600);
        screen->setLayoutDirection(Qt::RightToLeft);
        CategoryButton *row = screen->soundRow(Sound::NewVisitor);
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        return screen;
    }

    // Presses a sound row and answers its menu's entries.
    static QList<QAction *> menuOf(AppSettingsScreen &screen, Sound sound)
    {
        CategoryButton *row = screen.soundRow(sound);
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        // No menu gives an empty list, so cases that index into the result count on the menu
        // having opened.
        if (!screen.soundMenu())
            return {};
        return screen.soundMenu()->actions();
    }

    // Answers the sound value stored in the entry, not its position. Values are 0 to 25 and 100
    // for silent, so -1 can only mean that nothing is checked.
    static int checkedValue(const QList<QAction *> &entries)
    {
        for (QAction *a : entries) {
            if (a->isChecked())
                return a->data().toInt();
        }
        return -1;
    }

    // The value the screen shows for a sound: its draft, not yet the operator's record.
    static int shownSound(const AppSettingsScreen &screen, Sound sound)
    {
        // The state is a variant, and get_if gives null while it holds another alternative. The -1
        // then matches no sound, so a QTRY_COMPARE simply keeps polling.
        const auto *s = std::get_if<AppSettingsLoadAll>(&screen.bloc()->state());
        if (!s)
            return -1;
        return sound == Sound::NewMessage   ? s->newMessageSound
               : sound == Sound::NewVisitor ? s->newMessageFromVisitorSound
                                            : s->newMessageInConversation;
    }

    static void flip(ToggleSwitch *toggle)
    {
        QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The cases compare English texts, so the language is installed before a screen is built.
        AppLocalizations::install(std::make_unique<AppLocalizationsEn>());
        // One factory serves all cases, which is why init() has to clear its list of missing
        // files.
        platform::services().audioPlayer1 = m_players;
        startStandIn();
        tellLateUploadFailures();
    }
    void init()
    {
        freshCase();
        m_players->missing.clear();
    }
    void cleanup() { closeAlerts(); }

    // The sound list hangs under its row from the row's start side, never
    // past the row's start into the page's margin.
    void soundMenuOpensUnderItsRow_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }
    void soundMenuOpensUnderItsRow()
    {
        QFETCH(Qt::LayoutDirection, direction);
        auto screen = open(sara());
        // Set before the press, since the side the list hangs from is chosen when it opens.
        screen->setLayoutDirection(direction);
        CategoryButton *row = screen->soundRow(Sound::NewMessage);
        QVERIFY(!menuOf(*screen, Sound::NewMessage).isEmpty());
        PopupList *menu = screen->soundMenu();
        QTRY_VERIFY(menu->isVisible());
        // The popup's geometry is in screen coordinates, so the row's box is mapped to them before
        // the edges are compared.
        const QRect rowBox(row->mapToGlobal(QPoint(0, 0)), row->size());
        const QRect menuBox = menu->geometry();
        // If the list were as wide as the row, both edges would line up in either direction and
        // the check below would prove nothing.
        QVERIFY2(menuBox.width() < rowBox.width(), "the row is wide enough for the list");
        if (direction == Qt::RightToLeft)
            QCOMPARE(menuBox.right(), rowBox.right());
        else
            QCOMPARE(menuBox.left(), rowBox.left());
        menu->close();
    }

    // The 27 entries stand in one right-to-left column under their row, the
    // list scrolls inside the window, and a click on an entry scrolled to
    // takes it as before.
    void soundListIsOneColumnThatScrolls()
    {
        const auto op = sara();
        auto screen = openShortVisitorSounds(op);
        QTRY_VERIFY(screen->soundMenu() && screen->soundMenu()->isVisible());
        CategoryButton *row = screen->soundRow(Sound::NewVisitor);
        PopupList *popup = screen->soundMenu();
        QListWidget *list = popup->list();
        QCOMPARE(list->count(), 27);
        // The point (0, height) is the first pixel below the row, so the list touches the row
        // without covering it.
        QCOMPARE(popup->geometry().top(), row->mapToGlobal(QPoint(0, row->height())).y());
        const int windowBottom = screen->mapToGlobal(QPoint(0, screen->height())).y();
        QVERIFY2(popup->geometry().bottom() < windowBottom, "the list stays inside the window");
        const QRect first = list->visualItemRect(list->item(0));
        for (int i = 1; i < list->count(); ++i) {
            const QRect box = list->visualItemRect(list->item(i));
            QCOMPARE(box.left(), first.left());
            // QRect::bottom() is top + height - 1, hence the + 1. With a first entry at 0 and 30
            // high, entry 3 has to start at 29 + 1 + 2 * 30 = 90, which rules out gaps and a
            // second column.
            QCOMPARE(box.top(), first.bottom() + 1 + (i - 1) * first.height());
        }
        QVERIFY(list->isRightToLeft());

        // Down the scroll bar's track until the last sound shows, then click it.
        QScrollBar *bar = list->verticalScrollBar();
        QVERIFY(bar->isVisible());
        QListWidgetItem *last = list->item(26);
        QCOMPARE(last->text(), QStringLiteral("صدای شماره 26"));
        // A click near the bottom of the track scrolls down by a page. The limit of 20 ends the
        // loop if the list does not move, and the check after it then fails.
        for (int i = 0; i < 20 && !list->viewport()->rect().contains(list->visualItemRect(last)); ++i)
            QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 2));
        // Read again after scrolling, because item rectangles are relative to the viewport and
        // move with the content.
        const QRect lastBox = list->visualItemRect(last);
        QVERIFY(list->viewport()->rect().contains(lastBox));
        // The click goes to the viewport, which is the widget that receives a list's mouse events
        // and whose coordinates lastBox uses.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, lastBox.center());
        QTRY_VERIFY(!screen->soundMenu() || !screen->soundMenu()->isVisible());
        // Entry 0 is the silent one, so entry n holds value n - 1 and entry 26 gives 25.
        QTRY_COMPARE(shownSound(*screen, Sound::NewVisitor), 25);
        QCOMPARE(m_players->last->played.size(), 1);
        QVERIFY(screen->okButton()->isVisible());
        // Opening the menu again shows that the check mark follows the draft, although nothing has
        // been saved.
        QCOMPARE(checkedValue(menuOf(*screen, Sound::NewVisitor)), 25);
        QCOMPARE(screen->soundMenu()->list()->currentRow(), 26);
        screen->soundMenu()->close();
    }

    // The list opens with the current sound in view, and from its top, the
    // silent entry shown, while the current sound is on the first screenful.
    void soundListOpensOnTheCurrentSound_data()
    {
        // The column holds the stored value, not the entry's index: 10 is entry 11, the twelfth
        // row and so still among the 13 that show, while 25 is entry 26 and needs scrolling.
        QTest::addColumn<int>("sound");
        QTest::addColumn<bool>("fromTop");
        QTest::newRow("silent, the first entry") << 100 << true;
        QTest::newRow("the first sound") << 0 << true;
        QTest::newRow("a sound low on the first screenful") << 10 << true;  // 13 rows show
        QTest::newRow("the last sound") << 25 << false;
    }
    void soundListOpensOnTheCurrentSound()
    {
        QFETCH(int, sound);
        QFETCH(bool, fromTop);
        const auto op = sara();
        // Changed before the screen opens, so the screen starts from this value.
        op->settings.newMessageFromVisitorSound = sound;
        auto screen = openShortVisitorSounds(op);
        QTRY_VERIFY(screen->soundMenu() && screen->soundMenu()->isVisible());
        QListWidget *list = screen->soundMenu()->list();
        // The list must really be scrollable; otherwise every entry would be in view and fromTop
        // would tell nothing.
        QVERIFY(list->verticalScrollBar()->maximum() > 0);
        // True only for an entry that is wholly visible; one cut by the viewport's edge does not
        // count.
        const auto inView = [list](int index) {
            return list->viewport()->rect().contains(list->visualItemRect(list->item(index)));
        };
        QListWidgetItem *current = list->currentItem();
        QVERIFY(current);
        QCOMPARE(current->data(Qt::UserRole).toInt(), sound);
        QVERIFY(inView(list->row(current)));
        QCOMPARE(list->item(0)->text(), QStringLiteral("بی صدا"));
        QCOMPARE(inView(0), fromTop);
        if (fromTop)
            QCOMPARE(list->verticalScrollBar()->value(), 0);
        screen->soundMenu()->close();
    }

    // Checks the untouched screen: no confirmation button, the record's values on the rows and
    // switches, and no settings sent merely by opening it and a menu.
    void opensWithTheOperatorsValues()
    {
        auto screen = open(sara());
        QVERIFY(screen->showsContent());
        QVERIFY(!screen->okButton()->isVisible());
        QCOMPARE(screen->operatorName()->text(), QStringLiteral("سارا رضایی"));
        QCOMPARE(screen->soundRow(Sound::NewMessage)->title(), QStringLiteral("New message sound"));
        QCOMPARE(screen->soundRow(Sound::NewVisitor)->title(), QStringLiteral("New visitor voice"));
        QCOMPARE(screen->soundRow(Sound::InConversation)->title(), QStringLiteral("New message during a conversation"));
        QCOMPARE(screen->soundRow(Sound::NewMessage)->value(), QStringLiteral("Edit"));
        QCOMPARE(screen->waitingSwitch()->value(), false);
        QCOMPARE(screen->mySwitch()->value(), true);

        const QList<QAction *> entries = menuOf(*screen, Sound::NewVisitor);
        QCOMPARE(entries.size(), 27);
        QCOMPARE(entries.first()->text(), QStringLiteral("بی صدا"));
        QCOMPARE(entries.first()->data().toInt(), 100);
        QCOMPARE(entries[1]->text(), QStringLiteral("صدای شماره 1"));
        QCOMPARE(entries[1]->data().toInt(), 0);
        QCOMPARE(entries.last()->text(), QStringLiteral("صدای شماره 26"));
        QCOMPARE(entries.last()->data().toInt(), 25);
        // 4 is the new-visitor sound from sara(); 3 or 5 here would mean the menu reads another
        // row's setting.
        QCOMPARE(checkedValue(entries), 4);
        QVERIFY(payloadsTo("op/set-settings.php").isEmpty());
    }

    void aPickPreviewsTheSoundThenTakesIt_data()
    {
        // The Sound value travels as an int and is cast back in the case below.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("played");  // the address after the port, empty when nothing plays
        QTest::addColumn<int>("value");
        // Entry 0 maps to 100 and has no file, so it is taken without a preview; the other rows
        // follow value = entry - 1, and the file is named after the value.
        QTest::newRow("silent") << int(Sound::NewMessage) << 0 << QString() << 100;
        QTest::newRow("first sound") << int(Sound::InConversation) << 1 << "//php/fx/0.mp3" << 0;
        QTest::newRow("last sound") << int(Sound::NewVisitor) << 26 << "//php/fx/25.mp3" << 25;
    }
    void aPickPreviewsTheSoundThenTakesIt()
    {
        QFETCH(int, row);
        QFETCH(int, entry);
        QFETCH(QString, played);
        QFETCH(int, value);
        const auto op = sara();
        auto screen = open(op);
        const Sound sound = Sound(row);
        QList<QAction *> entries = menuOf(*screen, sound);
        QVERIFY(entries.size() == 27);
        entries[entry]->trigger();

        // Polled, because a sound is taken only once its preview has loaded, some milliseconds
        // after the trigger.
        QTRY_COMPARE(shownSound(*screen, sound), value);
        QVERIFY(screen->okButton()->isVisible());
        // The player is read for the silent entry too, so the screen must have created it even
        // when nothing is played.
        QCOMPARE(m_players->last->played.size(), played.isEmpty() ? 0 : 1);
        if (!played.isEmpty()) {
            const QUrl url = m_players->last->played.first();
            // The service's port is known only at run time, so the data rows hold just the part of
            // the address after it.
            QCOMPARE(url.toString(), QStringLiteral("http://127.0.0.1:%1").arg(m_standIn.port()) + played);
        }
        QCOMPARE(checkedValue(menuOf(*screen, sound)), value);
    }

    void aPreviewThatDoesNotLoadKeepsTheValue()
    {
        // Set before open(), because a player copies the list when it is created. Value 7 belongs
        // to entry 8, the one triggered below.
        m_players->missing = {QStringLiteral("7.mp3")};
        const auto op = sara();
        auto screen = open(op);
        menuOf(*screen, Sound::NewMessage)[8]->trigger();
        QTRY_COMPARE(m_players->last->played.size(), 1);
        // That nothing changes cannot be polled for, so the case waits well past the player's 5 ms
        // failure before it looks.
        QTest::qWait(50);
        QCOMPARE(shownSound(*screen, Sound::NewMessage), 3);
        QVERIFY(!screen->okButton()->isVisible());
    }

    void theSameSoundCanBePickedAgain()
    {
        const auto op = sara();
        auto screen = open(op);
        // The values become 5, 7, 5, 5. The third pick loads again because the player holds
        // another address by then; the fourth repeats the held one, for which the player emits
        // nothing.
        for (int entry : {6, 8, 6, 6}) {
            menuOf(*screen, Sound::NewMessage)[entry]->trigger();
            QTRY_COMPARE(shownSound(*screen, Sound::NewMessage), entry - 1);
        }
        // After the fourth pick the shown value is 5 already, so only the count proves that the
        // repeated pick was previewed too.
        QCOMPARE(m_players->last->played.size(), 4);
    }

    // The switches edit a draft: the session's record changes only with a confirmed save.
    void switchesEditADraftOfTheRecord()
    {
        const auto op = sara();
        auto screen = open(op);
        flip(screen->waitingSwitch());
        QCOMPARE(screen->waitingSwitch()->value(), true);
        QCOMPARE(op->settings.notifWaiting, false);
        QVERIFY(screen->okButton()->isVisible());
        flip(screen->waitingSwitch());
        QCOMPARE(screen->waitingSwitch()->value(), false);
        // Back where it was, but not confirmed.
        QVERIFY(screen->okButton()->isVisible());
        flip(screen->mySwitch());
        QCOMPARE(screen->mySwitch()->value(), false);
        QCOMPARE(op->settings.notifForMe, true);
    }

    void confirmSendsTheSettings()
    {
        const auto op = sara();
        auto screen = open(op);
        // Entry 0 is the silent one, which is sent as 100.
        menuOf(*screen, Sound::NewVisitor)[0]->trigger();
        flip(screen->mySwitch());
        QTRY_VERIFY(screen->okButton()->isVisible());
        screen->okButton()->click();
        // The button goes away once the save is accepted, which makes it the signal that the
        // record and the service can be checked.
        QTRY_VERIFY(!screen->okButton()->isVisible());
        const auto sent = payloadsTo("op/set-settings.php");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(QString::fromStdString(sent[0].value("au", "")), kSara);
        QCOMPARE(QString::fromStdString(sent[0].value("browser", "")), OperatorRepository::instance().broswerId());
        // Compared as text, so key order and form both count: numbers and booleans travel as
        // strings, while tokens is a real array. 3 and 5 are untouched values from sara(); 100 and
        // the second false are the edits made above.
        const QString expected = QStringLiteral(
            R"({"newMessageSound":"3","newMessageFromVisitorSound":"100","newMessageInConversation":"5",)"
            R"("notifWaiting":"false","notifForMe":"false","tokens":[]})");
        QCOMPARE(QString::fromStdString(sent[0].value("settings", "")), expected);
        // The session's record takes what the service accepted.
        QCOMPARE(op->settings.newMessageFromVisitorSound, 100);
        QCOMPARE(op->settings.notifForMe, false);
        // What the service keeps is what was sent.
        const auto state = m_standIn.state();  // the loop must not run over a temporary's member
        for (const auto &o : state["operators"]) {
            if (o["au"] == kSara.toStdString())
                QCOMPARE(QString::fromStdString(o["app-settings"].get<std::string>()), expected);
        }
        QVERIFY(!AlertDialog::current());
    }

    void aSaveThatFailsSaysSoAndKeepsTheEdits_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("refused") << QStringLiteral("refuse");
        QTest::newRow("connection dropped") << QStringLiteral("drop");
        QTest::newRow("server error") << QStringLiteral("error");
    }
    void aSaveThatFailsSaysSoAndKeepsTheEdits()
    {
        QFETCH(QString, fault);
        // Set before the click so that the save meets the fault.
        m_standIn.fault(QStringLiteral("op/set-settings.php"), fault);
        const auto op = sara();
        auto screen = open(op);
        flip(screen->waitingSwitch());
        screen->okButton()->click();
        AlertDialog *alert = waitForAlert(5000);
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("Error"));
        // Built with the same function and arguments the screen is expected to use, so the case
        // pins what is named and where the input was kept, not the wording.
        QCOMPARE(alert->text(), refusalText(Refusal{QStringLiteral("the settings"), true, InputKept::Here, {}}));
        QVERIFY(screen->okButton()->isVisible());
        // A button left waiting could not be used to try the save again.
        QVERIFY(!static_cast<FilledButton *>(screen->okButton())->isWaiting());
        // The edit stays on screen; the session's record stays as the service has it.
        QCOMPARE(screen->waitingSwitch()->value(), true);
        QCOMPARE(op->settings.notifWaiting, false);
    }

    // The screen goes while its save is out: the save is the session's, the
    // record takes what the service accepted, and a refusal is told over
    // whatever is shown, naming what was not saved.
    void aSaveOutlivesTheScreen_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("taken") << QString();
        QTest::newRow("refused") << QStringLiteral("refuse");
    }
    void aSaveOutlivesTheScreen()
    {
        QFETCH(QString, answer);
        const QString path = QStringLiteral("op/set-settings.php");
        const auto op = sara();
        auto screen = open(op);
        flip(screen->waitingSwitch());
        // The service receives the request but holds back its answer, which keeps the save open
        // while the screen is destroyed.
        m_standIn.fault(path, QStringLiteral("hold"));
        QTest::mouseClick(screen->okButton(), Qt::LeftButton);
        // Waits until the request has arrived; only then does destroying the screen test a save
        // that is already out.
        QTRY_COMPARE(payloadsTo("op/set-settings.php").size(), 1);
        screen.reset();
        QVERIFY(Outbox::instance().busy());
        // Replaces the hold: an empty fault lets the save through, "refuse" turns it down.
        m_standIn.fault(path, answer);
        QCOMPARE(test::endedAs(!answer.isEmpty(), {QStringLiteral("the application settings")}), QString());
        // The switch was flipped from false to true, so the record reads true exactly when the
        // save was accepted.
        QCOMPARE(op->settings.notifWaiting, answer.isEmpty());
    }

    void anEditDuringTheSaveStaysUnconfirmed()
    {
        const auto op = sara();
        auto screen = open(op);
        flip(screen->waitingSwitch());
        screen->okButton()->click();
        // The first save has already been started with the earlier draft, so this edit must
        // neither slip into it nor be marked as saved by its answer.
        flip(screen->mySwitch());  // before the answer is back
        QTRY_COMPARE(payloadsTo("op/set-settings.php").size(), 1);
        // Leaves time for the first answer, which must not hide the button while the later edit is
        // unsaved.
        QTest::qWait(200);
        QVERIFY(screen->okButton()->isVisible());
        // Ready for the next confirmation, which sends the later edit too.
        QVERIFY(!static_cast<FilledButton *>(screen->okButton())->isWaiting());
        screen->okButton()->click();
        QTRY_VERIFY(!screen->okButton()->isVisible());
        QCOMPARE(payloadsTo("op/set-settings.php").size(), 2);
        // The first payload still has true, the value from sara(), which shows that the later edit
        // waited for the second save.
        QVERIFY(QString::fromStdString(payloadsTo("op/set-settings.php")[0].value("settings", ""))
                    .contains(QLatin1String(R"("notifForMe":"true")")));
    }

    void widgetLinksNameEachWidget()
    {
        auto none = open(sara());
        // Without widgets there are no links, but the question above them is still there.
        QVERIFY(none->widgetLinks().isEmpty());
        QCOMPARE(none->findChild<QLabel *>(QStringLiteral("widgetLinksQuestion"))->text(),
                 QStringLiteral("Looking for something else?"));

        auto screen = open(sara(), {widgetNamed(kShop, "Book shop"), widgetNamed(kBlog, "Travel blog")});
        QCOMPARE(screen->widgetLinks().size(), 2);
        QCOMPARE(screen->widgetLinks()[0]->text(), QStringLiteral("Book shop widget Settings"));
        QCOMPARE(screen->widgetLinks()[1]->text(), QStringLiteral("Travel blog widget Settings"));
    }

    // A link opens that widget's hub with the operator's grade in it; without a hub it is disabled.
    void widgetLinksOpenTheHub()
    {
        // A reference to the shared slot, so the assignments below change what the screens look
        // up. The old value is put back at the end because other cases use the same slot.
        auto &hub = MenuScreens::instance().widgetSettings;
        const auto saved = hub;
        // Emptied before the screen is built. The inner scope then destroys that screen before a
        // hub is put in.
        hub = nullptr;
        {
            auto screen = open(sara(), {widgetNamed(kShop, "Book shop")});
            QVERIFY(!screen->widgetLinks()[0]->isEnabled());
        }
        QStringList opened;
        hub = [&](const QString &au, bool, const QString &grade, const Operator &) -> QWidget * {
            opened << au << grade;
            return new QWidget;
        };
        PageStack stack;
        auto *screen = new AppSettingsScreen(false, QList<Di>{membership(kShop, kSara, "creator")}, sara(),
                                             {widgetNamed(kShop, "Book shop"), widgetNamed(kBlog, "Travel blog")});
        stack.show(screen);
        stack.resize(800, 900);
        // PageStack has a show() that takes a page, which hides the one inherited from QWidget, so
        // the window's own show() has to be named in full.
        stack.QWidget::show();
        QVERIFY(screen->widgetLinks()[0]->isEnabled());
        screen->widgetLinks()[0]->click();
        screen->widgetLinks()[1]->click();
        // Each call adds the widget and then the grade. The operator has a membership in kShop
        // only, so kBlog gets the fallback grade "operator".
        QCOMPARE(opened, (QStringList{kShop, "creator", kBlog, "operator"}));
        // The settings screen and the two hubs opened over it.
        QCOMPARE(stack.depth(), 3);
        hub = saved;
    }

    void gradeOfTheOperatorInAWidget_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("grade");  // "-" for none
        QTest::newRow("creator") << kShop << "creator";
        QTest::newRow("first of two memberships") << kBlog << "operator";
        QTest::newRow("only other operators") << QStringLiteral("wiother003") << "-";
    }
    void gradeOfTheOperatorInAWidget()
    {
        QFETCH(QString, widget);
        QFETCH(QString, grade);
        // The order matters: kShop lists another operator first, who must be skipped to reach
        // sara's "creator", and kBlog lists her twice, where the earlier "operator" wins over the
        // later "creator".
        const QList<Di> memberships{membership(kShop, QStringLiteral("opjohn0002"), "operator"),
                                    membership(kShop, kSara, "creator"), membership(kBlog, kSara, "operator"),
                                    membership(kBlog, kSara, "creator"),
                                    membership(QStringLiteral("wiother003"), QStringLiteral("opjohn0002"), "creator")};
        // The result is optional; "-" stands in for no membership so that all three rows compare
        // as text.
        QCOMPARE(gradeInWidget(memberships, kSara, widget).value_or(QStringLiteral("-")), grade);
    }
};

QTEST_MAIN(TestAppSettings)
#include "tst_app_settings.moc"
