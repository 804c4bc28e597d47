// A voice note played through the real audio module keeps playing when the
// controller publishes the conversation again, with one player per message.

#include "chat_screen_fixture.h"

#include "http_listener.h"
#include "platform/services.h"
#include "plugins/audio_players.h"
#include "support/tone_wav.h"
#include "ui/chat/message_list_model.h"
#include "ui/chat/message_list_view.h"

#include <QTest>

using namespace chatscreen;


// Plays one voice message of a chat screen from a local HTTP server and follows its player through
// the message's life. The server and the platform audio service are set up once, before the tests.
// The long test then drives the screen only from outside: it presses the row's play button, hands
// over new states and watches the model's player for "v1". The steps build on each other, since
// each one needs the playback the one before left behind. The last test uses a bare player widget
// and needs no server.
class TestChatVoice : public QObject {
    Q_OBJECT

    HttpListener m_server;

    // The voice message sits at index 1, between "t1" and the extras, and a later step removes it
    // by that index. Every call builds new message objects with the same ids.
    QList<MessagePtr> conversation(const QString &voiceUrl, int extra = 0)
    {
        QList<MessagePtr> box{
            message(QStringLiteral("t1"), QStringLiteral("TEXT"), QStringLiteral("سلام"), kMaryam,
                    QStringLiteral("2026-12-15 10:00:00")),
            message(QStringLiteral("v1"), QStringLiteral("VOICE"), voiceUrl, kMaryam,
                    QStringLiteral("2026-12-15 10:01:00")),
        };
        // Extras follow the voice note one minute apart: i = 0 gives id "x0" at 10:02:00, i = 1
        // gives "x1" at 10:03:00.
        for (int i = 0; i < extra; ++i)
            box << message(QStringLiteral("x%1").arg(i), QStringLiteral("TEXT"), QStringLiteral("بعدی"), kSara,
                           QStringLiteral("2026-12-15 10:%1:00").arg(2 + i, 2, 10, QLatin1Char('0')));
        return box;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        AppLocalizations::install(std::make_unique<AppLocalizationsFa>());
        platform::services().audioPlayer1 =
            std::make_shared<host::LazyMediaPlayerFactory>(QStringLiteral(LUMENO_MODULE_DIR));
        m_server.reply.contentType = "audio/wav";
        // A tone of three seconds, which the slider's range is checked against once the length is
        // known.
        m_server.reply.body = test::toneWav(3.0, 6000);
    }

    void playbackSurvivesARepublish()
    {
        const QString url = m_server.root() + QStringLiteral("/v/1.wav");
        auto screen = makeScreen();
        screen->setEventSink([](ChatScreenEvent) {});
        screen->resize(1280, 800);
        screen->show();
        screen->showState(showing(conversation(url)));
        const int row = rowOfId(*screen, QStringLiteral("v1"));
        QVERIFY(row >= 0);
        // Before the first play the slider spans 200,000 ms.
        PlayerWidget idle(QStringLiteral("v1"));
        QCOMPARE(idle.sliderMaximum(), 200000);

        screen->pressRow(row, RowHit::PlayButton);
        PlayerWidget *player = screen->listModel()->existingPlayer(QStringLiteral("v1"));
        QVERIFY(player);
        QCOMPARE(player->icon(), PlayerWidget::Icon::Pause);
        QTRY_VERIFY_WITH_TIMEOUT(player->player()->isPlaying() && player->player()->position() > 200, 60000);
        // The range falls from the idle 200,000 to the clip's own length, near 3000 ms, so the
        // bounds leave 500 ms on either side.
        QTRY_VERIFY(player->sliderMaximum() > 2500 && player->sliderMaximum() < 3500);

        // Two republishes of the box read anew, one with a new message.
        for (int extra : {0, 1}) {
            QList<MessagePtr> again;
            for (const MessagePtr &m : conversation(url, extra))
                again << std::make_shared<Message>(*m);
            // Read before the new state is shown, so a later position beyond it proves that
            // playback went on afterwards.
            const qint64 before = player->player()->position();
            screen->showState(showing(again));
            // Compares pointers: it must be the very same widget, although the message objects
            // behind the row are new.
            QCOMPARE(screen->listModel()->existingPlayer(QStringLiteral("v1")), player);
            QCOMPARE(screen->listModel()->playerCount(), 1);
            QVERIFY(player->player()->isPlaying());
            QTRY_VERIFY(player->player()->position() > before);
        }

        // Pause and resume on the same player.
        screen->pressRow(rowOfId(*screen, QStringLiteral("v1")), RowHit::PlayButton);
        QCOMPARE(player->icon(), PlayerWidget::Icon::Play);
        // The icon is checked right after the press, while the audio engine gets time to follow.
        QTRY_VERIFY(!player->player()->isPlaying());
        screen->pressRow(rowOfId(*screen, QStringLiteral("v1")), RowHit::PlayButton);
        QCOMPARE(player->icon(), PlayerWidget::Icon::Pause);

        // At the end: the play icon again, back at 0, stopped.
        QTRY_COMPARE_WITH_TIMEOUT(player->icon(), PlayerWidget::Icon::Play, 60000);
        QTRY_VERIFY(!player->player()->isPlaying());
        QCOMPARE(player->player()->position(), 0);

        // The player goes with its row.
        QList<MessagePtr> without = conversation(url);
        without.removeAt(1);
        screen->showState(showing(without));
        QTRY_COMPARE_WITH_TIMEOUT(screen->listModel()->playerCount(), 0, 30000);
    }

    void onlyWebAddressesArePlayed()
    {
        PlayerWidget player(QStringLiteral("v"));
        for (const QString &source : {QStringLiteral("file:///etc/passwd"), QStringLiteral("/tmp/a.wav"),
                                      QStringLiteral("smb://host/share/a.wav")}) {
            // One widget takes all three addresses in turn, so a refused press must leave no
            // player behind for the next.
            player.press(source);
            QVERIFY(!player.player());
            QCOMPARE(player.icon(), PlayerWidget::Icon::Play);
        }
    }
};

QTEST_MAIN(TestChatVoice)
#include "tst_chat_voice.moc"
