// The composer as the operator uses it: typing, suggestions, Enter, the
// strip, files against the upload limit, voice recording and emoji.

#include "composer_fakes.h"
#include "gen_l10n/app_localizations.h"
#include "ui/chat/composer.h"
#include "ui/chat/composer_input.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/global_focus.h"
#include "ui/utils/widgets/theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace lumeno;
using namespace composertest;

namespace {

// Shared by the visitor, two of the articles and the credit entry. The composer matches them by
// this value, so a case that changes it on the visitor loses both the articles and the upload
// limit.
const QString kWidget = QStringLiteral("wishop0001");

// Builds a help article with just the fields these cases look at: the title is listed, the code is
// what gets sent, and widgetAu decides whether the article is offered at all.
HelpQustion article(const QString &code, const QString &title, const QString &widgetAu)
{
    HelpQustion q;
    q.code = code;
    q.title = title;
    q.widgetAu = widgetAu;
    return q;
}

// The message a strip refers to: strip() shows its data as the preview, and an edit loads that
// data into the input.
MessagePtr textMessage(const QString &id, const QString &data)
{
    return std::make_shared<Message>(id, QStringLiteral("TEXT"), data, std::nullopt, OptText("opsara0001"),
                                     OptText("visita0001"), OptText("2024-05-12 08:00:00"), OptText("all"));
}

}  // namespace

// Drives a Composer on a RecordingBloc, which keeps the events it is given in place of acting on
// them. A case pushes a state in with show(), works the widget, and reads the events back. No
// state changes by itself, so after an event the composer stays as it was until the case shows
// another state.
class TestComposerWidget : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordingBloc> m_bloc;
    // Declared after m_bloc and therefore destroyed before it, which suits a composer built on a
    // reference to the bloc.
    std::unique_ptr<Composer> m_composer;
    std::shared_ptr<FakeFileSelector> m_files;
    std::shared_ptr<FakeRecorderFactory> m_recorders;
    // These three fakes are installed once and shared by all cases, so their counters keep
    // growing. Cases compare against a value taken at their start, and put back any answer they
    // changed.
    std::shared_ptr<FakePermission> m_permission;
    QTemporaryDir m_dir;

    // Makes a new Visitor on each call, so a case may alter its copy of the state without touching
    // another's. One of the two quick replies is found by a word of its content that its title
    // lacks.
    ChatScreenShowMessages baseState() const
    {
        ChatScreenShowMessages s;
        s.visitor = std::make_shared<Visitor>();
        s.visitor->au = QStringLiteral("visita0001");
        s.visitor->widgetAu = kWidget;
        s.visitor->ip = QStringLiteral("10.0.0.7");
        s.quickReplies = {std::make_shared<QuickReply>(QString(), QStringLiteral("سلام"), QStringLiteral("سلام، چطور کمکتان کنم؟")),
                          std::make_shared<QuickReply>(QString(), QStringLiteral("قیمت"), QStringLiteral("قیمت در صفحه است"))};
        Team t;
        t.code = QStringLiteral("sales");
        s.team = t;
        return s;
    }

    // Replaces composer and bloc with a fresh pair. The old composer goes first because it refers
    // to the old bloc, and the events are cleared last so that cases count from zero even if
    // showing the first state recorded something.
    void makeComposer(qint64 uploadMb = 5, bool withCredit = true)
    {
        m_composer.reset();
        m_bloc = std::make_unique<RecordingBloc>();
        ComposerContext context;
        // The third article belongs to another widget though its title begins like the first
        // one's. It is there to be left out of the suggestions.
        context.helpQuestions = {article("a1", "ارسال سفارش", kWidget), article("a2", "بازگشت کالا", kWidget),
                                 article("a3", "ارسال رایگان", "other")};
        if (withCredit) {
            Invoice credit;
            credit.upload = uploadMb;
            context.partnerWidgets = {{kWidget, "opsara0001", credit}};
        }
        m_composer = std::make_unique<Composer>(*m_bloc, context);
        m_composer->resize(800, 400);
        m_composer->show();
        // Visibility and size checks need a window that is really up. A failure here returns from
        // this helper only, and the case that called it goes on.
        QVERIFY(QTest::qWaitForWindowExposed(m_composer.get()));
        m_bloc->show(baseState());
        m_bloc->events.clear();
    }

    void type(const QString &text)
    {
        m_composer->input()->setFocus();
        typeInto(m_composer->input(), text);
    }

    QString sentData() const
    {
        const auto sent = m_bloc->eventsOf<ChatScreenSendMessage>();
        return sent.isEmpty() ? QStringLiteral("<none>") : sent.last().message->type + QLatin1Char(':') + sent.last().message->data;
    }

    QString writeFile(const QString &name, qint64 size)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // resize() sets the length without writing the bytes. On file systems with sparse files
        // even the 8 GiB file of hugeFileIsRefusedUnread costs almost no space or time.
        f.resize(size);
        return path;
    }

private Q_SLOTS:
    // English is installed because the alert, status and strip texts are compared word for word.
    void initTestCase()
    {
        AppLocalizations::install(lookupAppLocalizations(QStringLiteral("en")));
        m_files = std::make_shared<FakeFileSelector>();
        m_recorders = std::make_shared<FakeRecorderFactory>();
        m_permission = std::make_shared<FakePermission>();
        platform::services().fileSelector = m_files;
        platform::services().recorder = m_recorders;
        platform::services().permissionHandler = m_permission;
    }

    void init() { makeComposer(); }
    void cleanup()
    {
        // Presses the first button of whatever alert is up until none is left, so a case that
        // stopped halfway does not leave its alert in front of the next one.
        while (AlertDialog *a = AlertDialog::current())
            a->action(0)->click();
        m_composer.reset();
        m_bloc.reset();
    }

    void suggestions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("plain: none") << "سلام" << QStringList{};
        QTest::newRow("a dot lists every quick reply") << "." << QStringList{"سلام", "قیمت"};
        QTest::newRow("dot and letters filter") << ".قیم" << QStringList{"قیمت"};
        // The typed letters occur in the content of the first quick reply and not in its title, so
        // a search of titles alone would come back empty.
        QTest::newRow("content matches too") << ".کمک" << QStringList{"سلام"};
        // Two of the three articles are expected: the one with widgetAu "other" must not be
        // offered to this visitor.
        QTest::newRow("two dots list the widget's articles") << ".." << QStringList{"ارسال سفارش", "بازگشت کالا"};
        QTest::newRow("two dots and a word") << "..بازگشت" << QStringList{"بازگشت کالا"};
    }
    void suggestions()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        type(text);
        QStringList shown;
        for (const auto &r : m_composer->suggestionRows())
            shown << r.title;
        QCOMPARE(shown, rows);
        // The list has two heights, 135 when the text begins with a dot and 0 otherwise. It
        // depends on the dot and not on the number of rows, so the box does not jump while the
        // operator filters.
        QCOMPARE(m_composer->suggestions()->height(), text.startsWith('.') ? 135 : 0);
    }

    void enterSends_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("left");  // the input afterwards
        QTest::newRow("text") << "سلام دوست" << "TEXT:سلام دوست" << "";
        // Enter takes the first match and sends its content: the typed ".قیم" is replaced by the
        // full sentence of the second quick reply, the only one that matches.
        QTest::newRow("matching quick reply sends its content") << ".قیم" << "TEXT:قیمت در صفحه است" << "";
        QTest::newRow("quick reply without match sends the text") << ".zz" << "TEXT:.zz" << "";
        QTest::newRow("two dots send the first article") << ".." << "article:a1" << "";
        // The two prefixes differ on a miss. After one dot the text goes out as typed; after two
        // dots nothing is sent and the text stays for the operator to correct.
        QTest::newRow("article without match sends nothing, keeps the text") << "..zz" << "<none>" << "..zz";
        QTest::newRow("empty sends nothing") << "" << "<none>" << "";
    }
    void enterSends()
    {
        QFETCH(QString, text);
        QFETCH(QString, sent);
        QFETCH(QString, left);
        type(text);
        QTest::keyClick(m_composer->input(), Qt::Key_Return);
        QCOMPARE(sentData(), sent);
        QCOMPARE(m_composer->text(), left);
        if (sent != QLatin1String("<none>")) {
            const auto m = m_bloc->eventsOf<ChatScreenSendMessage>().last().message;
            // The composer fills visitor and department from the current state: the visitor's au
            // and the team's code set in baseState.
            QCOMPARE(m->visitor, OptText("visita0001"));
            QCOMPARE(m->department, OptText("sales"));
            QVERIFY(!m_composer->hasText());
        }
    }

    // The caret is put between the two letters on purpose. The result is "ab" with the break at
    // its end, not "a", a break and "b", and no message goes out.
    void shiftEnterAddsALineAtTheEnd()
    {
        type(QStringLiteral("ab"));
        QTextCursor c = m_composer->input()->textCursor();
        c.setPosition(1);
        m_composer->input()->setTextCursor(c);
        QTest::keyClick(m_composer->input(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(m_composer->text(), QStringLiteral("ab\n"));
        QCOMPARE(m_bloc->eventsOf<ChatScreenSendMessage>().size(), 0);
    }

    void sendButtonSendsAndEmpties()
    {
        QVERIFY(!m_composer->sendButton()->isVisible());
        type(QStringLiteral("hello"));
        QVERIFY(m_composer->sendButton()->isVisible());
        QVERIFY(!m_composer->microphoneButton()->isVisible());
        // The action box is 55 wide with the send button alone and 110 with the microphone and
        // attach buttons side by side. Text in the input decides which of the two is shown.
        QCOMPARE(m_composer->actionBox()->width(), 55);
        m_composer->sendButton()->click();
        QCOMPARE(sentData(), QStringLiteral("TEXT:hello"));
        QCOMPARE(m_composer->text(), QString());
        QVERIFY(m_composer->microphoneButton()->isVisible() && m_composer->attachButton()->isVisible());
        QCOMPARE(m_composer->actionBox()->width(), 110);
    }

    void everyChangeIsATypingNotice()
    {
        type(QStringLiteral("ab"));
        m_composer->input()->clear();
        QStringList typed;
        for (const auto &e : m_bloc->eventsOf<ChatScreenTyping>())
            typed << e.text;
        // Two keys and one clear give three notices, each with the full text at that moment.
        // Clearing counts as a change too, so the last notice is empty.
        QCOMPARE(typed, (QStringList{"a", "ab", ""}));
    }

    // pressSuggestion takes a row and whether the row's small button was hit. The number of sent
    // messages is checked again after the icon presses, because those must not send.
    void suggestionPresses()
    {
        type(QStringLiteral(".."));
        // Row 1 is chosen because Enter would take row 0; getting a2 shows that the pressed row
        // decides.
        m_composer->pressSuggestion(1, false);
        QCOMPARE(sentData(), QStringLiteral("article:a2"));  // the very article pressed
        QCOMPARE(m_composer->text(), QString());

        type(QStringLiteral(".."));
        m_composer->pressSuggestion(0, true);  // the article icon does nothing
        QCOMPARE(m_bloc->eventsOf<ChatScreenSendMessage>().size(), 1);

        m_composer->input()->clear();
        type(QStringLiteral(".قیم"));
        m_composer->pressSuggestion(0, true);
        // For a quick reply the small button edits in place of sending: the leading dot is
        // dropped, the typed letters stay, and the content follows after a space.
        QCOMPARE(m_composer->text(), QStringLiteral("قیم قیمت در صفحه است"));
        QCOMPARE(m_bloc->eventsOf<ChatScreenSendMessage>().size(), 1);

        m_composer->input()->clear();
        type(QStringLiteral("."));
        m_composer->pressSuggestion(1, false);
        QCOMPARE(sentData(), QStringLiteral("TEXT:قیمت در صفحه است"));
    }

    // Takes the same road as pressSuggestion(1, false), but through a real mouse click on the
    // row's own rectangle, so the wiring from the list to the composer is covered as well.
    void suggestionRowsAreClickable()
    {
        type(QStringLiteral("."));
        auto *list = m_composer->suggestions();
        const QRect row = list->visualRect(list->model()->index(1, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(row.center().x() - 100, row.center().y()));
        QCOMPARE(sentData(), QStringLiteral("TEXT:قیمت در صفحه است"));
    }

    // A quick reply written in English keeps its own reading order in a
    // right-to-left box: its closing full stop is at its end, not its start.
    void anEnglishSuggestionKeepsItsOwnDirection()
    {
        // Right to left as the console runs, from the application down.
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        // Runs on every way out, including a failed check that returns early; otherwise the cases
        // after this one would run right to left.
        const auto back = qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
        // The composer that init built was made left to right, so a new one is made under the new
        // direction.
        makeComposer();
        ChatScreenShowMessages state = baseState();
        state.quickReplies.append(
            std::make_shared<QuickReply>(QString(), QStringLiteral("Hours"), QStringLiteral("We answer daily.")));
        m_bloc->show(state);
        type(QStringLiteral(".Hours"));
        auto *list = m_composer->suggestions();
        QTRY_COMPARE(list->model()->rowCount(), 1);
        const QRect row = list->visualRect(list->model()->index(0, 0));
        const QImage shot = list->viewport()->grab(row).toImage();
        // The grey line under the title; ink is whatever differs from the row's own ground.
        const int top = shot.height() / 2 + 4, bottom = shot.height() - 4;
        // A pixel near the row's left edge at mid height, taken as background. Ink is then judged
        // by difference in grey, so the check does not depend on the theme's actual colours.
        const QRgb ground = shot.pixel(2, shot.height() / 2);
        const auto inked = [&](int x, int y) { return qAbs(qGray(shot.pixel(x, y)) - qGray(ground)) > 40; };
        // left is the first column with ink, inkTop the highest ink on the whole line, and leftTop
        // the highest ink within columns left to left + 2. Both tops start at bottom so that qMin
        // can lower them.
        int left = -1, inkTop = bottom, leftTop = bottom;
        // The small button stands at the reading start, on the right.
        const int textEnd = list->buttonRect(row).left() - row.left() - 2;
        // Scans by columns from the left and stops short of the small button, whose icon would
        // otherwise count as text.
        for (int x = 0; x < textEnd; ++x) {
            for (int y = top; y < bottom; ++y) {
                if (!inked(x, y))
                    continue;
                if (left < 0)
                    left = x;
                inkTop = qMin(inkTop, y);
                if (x <= left + 2)
                    leftTop = qMin(leftTop, y);
            }
        }
        // Checked before the heights, since with no ink at all both tops would still equal bottom
        // and their difference of 0 would pass.
        QVERIFY2(left >= 0, "no text drawn on the line");
        // A capital starts the line: its ink reaches as high as any; a stop sits low.
        QVERIFY2(leftTop - inkTop <= 2, qPrintable(QStringLiteral("the line starts with ink at %1, its top at %2")
                                                       .arg(leftTop).arg(inkTop)));
    }

    void uploadLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("sent");
        // The limit is inclusive and counted in MiB: 5 * 1048576 = 5242880 bytes pass, 5242881 do
        // not.
        QTest::newRow("exactly 5 MiB passes") << qint64(5 * 1048576) << true;
        QTest::newRow("one byte more is refused") << qint64(5 * 1048576 + 1) << false;
        // An empty file is sent like any other; unlike an empty voice take, it is not reported as
        // an error.
        QTest::newRow("empty file") << qint64(0) << true;
    }
    void uploadLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, sent);
        m_files->answer = writeFile(QStringLiteral("report.pdf"), size);
        m_composer->attachButton()->click();
        if (sent) {
            // Picking and reading finish later than the click, hence the wait. The bytes handed
            // over are then compared with the reported size.
            QTRY_COMPARE(m_bloc->eventsOf<ChatScreenSendFile>().size(), 1);
            const auto file = m_bloc->eventsOf<ChatScreenSendFile>().first();
            QCOMPARE(file.name, QStringLiteral("report.pdf"));
            QCOMPARE(file.size, size);
            QCOMPARE(file.file.size(), size);
            QVERIFY(!AlertDialog::current());
        } else {
            QTRY_VERIFY(AlertDialog::current());
            QCOMPARE(AlertDialog::current()->title(), QStringLiteral("Error"));
            QCOMPARE(AlertDialog::current()->text(),
                     QStringLiteral("It is not possible to send a file with this size (maximum 5 MB)."));
            QCOMPARE(AlertDialog::current()->action(0)->text(), QStringLiteral("OK"));
            QCOMPARE(m_bloc->eventsOf<ChatScreenSendFile>().size(), 0);
        }
    }

    void hugeFileIsRefusedUnread()
    {
        // A sparse file far above the limit: refused from its size alone.
        makeComposer(1);
        // 8 * 1024 * 1048576 is 8589934592, beyond a 32-bit int, so the first factor is widened to
        // qint64 before the multiplication.
        m_files->answer = writeFile(QStringLiteral("huge.bin"), qint64(8) * 1024 * 1048576);
        m_composer->attachButton()->click();
        QTRY_VERIFY(AlertDialog::current());
        QVERIFY(AlertDialog::current()->text().contains(QLatin1String("maximum 1 MB")));
        QCOMPARE(m_bloc->eventsOf<ChatScreenSendFile>().size(), 0);
        // Removed at once so that the huge file does not stay in the temporary directory until the
        // run ends.
        QFile::remove(*m_files->answer);
    }

    // No upload limit is known: the operator is told why before any file is
    // picked, and one press gives one alert.
    void noUploadLimitSaysWhy_data()
    {
        QTest::addColumn<bool>("operatorChat");
        QTest::addColumn<QString>("text");
        QTest::newRow("chat between operators") << true << "Files cannot be sent in a chat between operators.";
        QTest::newRow("credit of the widget not read")
            << false << "This widget's upload limit is not known yet; try again in a moment.";
    }
    // The composer is built without partner widgets, so it knows no limit in either row. Which
    // reason it gives depends on the visitor: the ids set below mark a chat between operators.
    void noUploadLimitSaysWhy()
    {
        QFETCH(bool, operatorChat);
        QFETCH(QString, text);
        makeComposer(5, false);
        if (operatorChat) {
            auto s = baseState();
            s.visitor->id = QStringLiteral("operator");
            s.visitor->widgetAu = QStringLiteral("operatorsChat");
            m_bloc->show(s);
        }
        m_files->answer = writeFile(QStringLiteral("a.txt"), 10);
        // The picker's counter is taken before the first press. It must be unchanged at the end,
        // which shows the check comes ahead of the picker and not after a file was chosen.
        const int picks = m_files->calls;
        m_composer->attachButton()->click();
        QTRY_VERIFY(AlertDialog::current());
        QCOMPARE(AlertDialog::current()->title(), QStringLiteral("Error"));
        QCOMPARE(AlertDialog::current()->text(), text);
        m_composer->attachButton()->click();  // behind the alert: no second one
        AlertDialog *alert = AlertDialog::current();
        alert->action(0)->click();
        // One press must be enough to leave no alert behind; a second alert raised by the second
        // click would still be current here.
        QTRY_VERIFY(!AlertDialog::current());
        QCOMPARE(m_files->calls, picks);
        QCOMPARE(m_bloc->eventsOf<ChatScreenSendFile>().size(), 0);
    }

    void pickingNothingSendsNothing()
    {
        // nullopt is the picker's answer when the operator cancels. The case first waits for the
        // picker to be called, so the zero below is not just the state before it opened.
        m_files->answer = std::nullopt;
        const int before = m_files->calls;
        m_composer->attachButton()->click();
        QTRY_COMPARE(m_files->calls, before + 1);
        QCOMPARE(m_bloc->actionCount(), 0);
    }

    // Follows one take from start to sent message: the status text replaces the input, the second
    // press stops and sends, and afterwards the recorder is released and its file removed.
    void recordingAndSending()
    {
        m_recorders->log = {};
        m_composer->microphoneButton()->click();
        QTRY_VERIFY(m_composer->recording());
        QCOMPARE(m_recorders->log.started.size(), 1);
        QVERIFY(m_recorders->log.started.first().endsWith(QLatin1String(".m4a")));
        QVERIFY(m_recorders->log.started.first().startsWith(QDir::tempPath()));
        QCOMPARE(m_composer->statusText()->text(), QStringLiteral("Recording"));
        QVERIFY(!m_composer->input()->isVisible());
        m_composer->pressEmoji();  // no emoji panel while recording
        QVERIFY(!m_composer->emojiOpen());

        m_composer->microphoneButton()->click();
        QTRY_COMPARE(m_bloc->eventsOf<ChatScreenSendVoice>().size(), 1);
        // No content was set in the log, so these are the bytes the fake recorder yields by
        // default.
        QCOMPARE(m_bloc->eventsOf<ChatScreenSendVoice>().first().file, QByteArray("voice-bytes"));
        QVERIFY(!m_composer->recording());
        QCOMPARE(m_recorders->log.destroyed, m_recorders->log.created);  // released after each recording
        QVERIFY(m_composer->input()->isVisible());
        QVERIFY(!QFile::exists(m_recorders->log.started.first()));  // sent takes do not stay behind
    }

    void recordingShowsOnceTheRecorderHears()
    {
        // The operator is not told to speak while the recorder still starts:
        // what he said then would be lost.
        m_recorders->log = {};
        StartGate gate;
        // Makes the fake recorder's start wait until the gate opens. The log then shows one start
        // while the composer does not yet count as recording, the very moment this case is about.
        m_recorders->log.gate = &gate;
        const int picks = m_files->calls;
        m_composer->microphoneButton()->click();
        QTRY_COMPARE(m_recorders->log.started.size(), 1);
        QVERIFY(!m_composer->recording());
        QVERIFY(m_composer->input()->isVisible());
        // In this interval the microphone and attach buttons are both without effect: still one
        // start, no stop, and no file picker.
        m_composer->microphoneButton()->click();  // a second press meanwhile neither stops nor starts again
        m_composer->attachButton()->click();
        QCOMPARE(m_recorders->log.started.size(), 1);
        QCOMPARE(m_recorders->log.stopped, 0);
        QCOMPARE(m_files->calls, picks);
        gate.open();
        QTRY_VERIFY(m_composer->recording());
        QCOMPARE(m_composer->statusText()->text(), QStringLiteral("Recording"));
        // The gate is a local of this case and the log is shared, so the pointer is taken out
        // before it would dangle. The recording is then cancelled so that no take is left running.
        m_recorders->log.gate = nullptr;
        m_composer->attachButton()->click();
        QTRY_VERIFY(!m_composer->recording());
    }

    void anEmptyTakeIsReported()
    {
        m_recorders->log = {};
        // The fake now yields a take without content. Stopping it must lead to an alert and no
        // voice event, and the recorder must be released as after a normal take.
        m_recorders->log.empty = true;
        m_composer->microphoneButton()->click();
        QTRY_VERIFY(m_composer->recording());
        m_composer->microphoneButton()->click();
        QTRY_VERIFY(AlertDialog::current());
        QCOMPARE(AlertDialog::current()->title(), QStringLiteral("Error"));
        QCOMPARE(AlertDialog::current()->text(), QStringLiteral("Nothing was recorded; no voice message was sent."));
        QCOMPARE(AlertDialog::current()->action(0)->text(), QStringLiteral("OK"));
        QVERIFY(!m_composer->recording());
        QCOMPARE(m_bloc->eventsOf<ChatScreenSendVoice>().size(), 0);
        QCOMPARE(m_recorders->log.destroyed, m_recorders->log.created);
    }

    // While a take runs, the attach button cancels it in place of picking a file. The recorder is
    // stopped once, the take's file is deleted, and neither a voice nor a file event goes out.
    void attachCancelsARecording()
    {
        m_recorders->log = {};
        const int picks = m_files->calls;
        m_composer->microphoneButton()->click();
        QTRY_VERIFY(m_composer->recording());
        m_composer->attachButton()->click();
        QTRY_VERIFY(!m_composer->recording());
        QCOMPARE(m_recorders->log.stopped, 1);
        QCOMPARE(m_files->calls, picks);  // no file picker
        QCOMPARE(m_bloc->eventsOf<ChatScreenSendVoice>().size(), 0);
        QCOMPARE(m_bloc->eventsOf<ChatScreenSendFile>().size(), 0);
        QVERIFY(!QFile::exists(m_recorders->log.started.first()));  // the cancelled take is dropped
    }

    void noMicrophoneAsksPermission()
    {
        m_recorders->log = {};
        // With no microphone available the composer asks for permission once and does not start
        // the recorder. The flag is put back at the end because the log is shared with the cases
        // that follow.
        m_recorders->log.available = false;
        const int asked = m_permission->asked;
        m_composer->microphoneButton()->click();
        QTRY_COMPARE(m_permission->asked, asked + 1);
        QVERIFY(!m_composer->recording());
        QVERIFY(m_recorders->log.started.isEmpty());
        m_recorders->log.available = true;
    }

    // A press that cannot record says why, in place of nothing at all.
    void microphoneThatCannotRecordSaysWhy_data()
    {
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("permitted");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QString>("text");
        const QString none = QStringLiteral("No voice can be recorded: no microphone is available, or the console may not use it.");
        // Permission is granted here and the microphone is still unavailable, so the same text has
        // to cover both this row and the refused one. The third row passes both checks and fails
        // at the start itself.
        QTest::newRow("no microphone") << false << true << true << none;
        QTest::newRow("permission refused") << false << false << true << none;
        QTest::newRow("recording does not start") << true << true << false << "The recording could not start.";
    }
    void microphoneThatCannotRecordSaysWhy()
    {
        QFETCH(bool, available);
        QFETCH(bool, permitted);
        QFETCH(bool, starts);
        QFETCH(QString, text);
        m_recorders->log = {};
        m_recorders->log.available = available;
        m_recorders->log.starts = starts;
        m_permission->answer = permitted;
        m_composer->microphoneButton()->click();
        QTRY_VERIFY(AlertDialog::current());
        QCOMPARE(AlertDialog::current()->title(), QStringLiteral("Error"));
        QCOMPARE(AlertDialog::current()->text(), text);
        QVERIFY(!m_composer->recording());
        // A recorder created for the attempt must be released on the failing paths too, or it
        // could keep the device.
        QCOMPARE(m_recorders->log.destroyed, m_recorders->log.created);
        AlertDialog::current()->action(0)->click();
        QTRY_VERIFY(!AlertDialog::current());
        // Puts the shared fakes back to their working answers, so that later cases can record.
        m_recorders->log = {};
        m_permission->answer = true;
    }

    // While uploading, the action box shrinks to nothing, so neither a second file nor a voice
    // take can be started. Showing the same state with the flag down brings the input and the full
    // 110 wide box back.
    void uploadingLook()
    {
        auto s = baseState();
        s.uploading = true;
        m_bloc->show(s);
        QCOMPARE(m_composer->actionBox()->size(), QSize(0, 0));
        QCOMPARE(m_composer->statusText()->text(), QStringLiteral("Uploading"));
        QVERIFY(m_composer->statusText()->isVisible());
        QVERIFY(!m_composer->emojiButton()->isVisible());
        s.uploading = false;
        m_bloc->show(s);
        QVERIFY(m_composer->input()->isVisible());
        QCOMPARE(m_composer->actionBox()->width(), 110);
    }

    void strip_data()
    {
        QTest::addColumn<bool>("reply");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("bots");
        QTest::addColumn<QString>("title");
        QTest::newRow("nothing") << false << false << false << "";
        QTest::newRow("reply") << true << false << false << "Reply to";
        // Both modes can be set in one state; the title then follows the reply.
        QTest::newRow("reply wins over edit") << true << true << false << "Reply to";
        QTest::newRow("edit") << false << true << false << "Edite On";
        QTest::newRow("bot responses") << false << false << true << "Processing result:";
    }
    void strip()
    {
        QFETCH(bool, reply);
        QFETCH(bool, edit);
        QFETCH(bool, bots);
        QFETCH(QString, title);
        auto s = baseState();
        s.replyMode = reply;
        s.editMode = edit;
        // Set in all rows, also in the one that expects no strip: it is the mode flags or bot
        // responses that open the strip, not a message being present.
        s.replyOn = textMessage("m1", "متن پیام");
        MDialog d;
        d.r = QStringLiteral("ارسال رایگان است");
        if (bots)
            s.botResponse = QList<BotResponse>{{d, 87.6}};
        m_bloc->show(s);
        QCOMPARE(m_composer->strip()->isVisible(), !title.isEmpty());
        if (title.isEmpty())
            return;
        QCOMPARE(m_composer->stripTitle()->text(), title);
        if (bots) {
            auto *line = m_composer->stripContent()->findChild<QToolButton *>(QStringLiteral("composerBotResponse"));
            QVERIFY(line);
            // The score of 87.6 is rounded to 88, and the percent sign is written in front of it,
            // followed by the response's text.
            QCOMPARE(line->text(), QStringLiteral("%88 - ارسال رایگان است"));
            line->click();
            QCOMPARE(m_bloc->eventsOf<ChatScreenBotResponseClicked>().size(), 1);
            QCOMPARE(m_bloc->eventsOf<ChatScreenBotResponseClicked>().first().dialog.r, d.r);
        } else {
            auto *preview = m_composer->stripContent()->findChild<QLabel *>(QStringLiteral("composerStripPreview"));
            QVERIFY(preview);
            QCOMPARE(preview->text(), QStringLiteral("متن پیام"));
        }
        m_composer->stripClose()->click();
        const auto closes = m_bloc->eventsOf<ChatScreenCloseSide>();
        // The cross reports a single close event with noCharge false. The strip itself would go
        // only with the next state, which the recording bloc does not produce.
        QCOMPARE(closes.size(), 1);
        QCOMPARE(closes.first().noCharge, false);
    }

    // The old text is loaded once when an edit begins, and editLoaded() remembers that. Later
    // states of the same edit leave the input alone, or whatever the operator typed meanwhile
    // would be overwritten; leaving edit mode empties the input.
    void editFillsAndEmptiesTheInput()
    {
        auto s = baseState();
        s.editMode = true;
        s.replyOn = textMessage("m1", "متن قبلی");
        m_bloc->show(s);
        QCOMPARE(m_composer->text(), QStringLiteral("متن قبلی"));
        QVERIFY(m_composer->editLoaded());
        QVERIFY(m_composer->sendButton()->isVisible());
        // Outside an edit an empty input would bring back the microphone and attach buttons, 110
        // wide. Here the box has to stay at 55.
        m_composer->input()->clear();  // edit mode keeps the send button, even empty
        QVERIFY(m_composer->sendButton()->isVisible());
        QCOMPARE(m_composer->actionBox()->width(), 55);
        type(QStringLiteral("تازه"));
        m_bloc->show(s);  // a later state of the same edit does not refill
        QCOMPARE(m_composer->text(), QStringLiteral("تازه"));
        s.editMode = false;
        m_bloc->show(s);
        QCOMPARE(m_composer->text(), QString());
        QVERIFY(!m_composer->editLoaded());
    }

    void emojiButtonFlipsThePanel()
    {
        QVERIFY(!m_composer->emojiOpen());
        m_composer->emojiButton()->click();
        QVERIFY(m_composer->emojiOpen());
        // Opening the panel takes the focus away from the text box, so the two do not compete for
        // the operator's typing.
        QVERIFY(!m_composer->input()->hasFocus());
        m_composer->emojiButton()->click();
        QVERIFY(!m_composer->emojiOpen());
        QVERIFY(!m_composer->emojiPanel()->isVisible());
    }

    void emojiAppendsAndBackspaceTakesWholeEmoji()
    {
        type(QStringLiteral("سلام"));
        QTextCursor c = m_composer->input()->textCursor();
        c.setPosition(0);
        m_composer->input()->setTextCursor(c);
        // This emoji is two code points, the hand and its skin tone, or four UTF-16 units. One
        // backspace must take all four; removing a single unit or code point would leave a broken
        // or differently coloured sign.
        m_composer->pickEmoji(QStringLiteral("👍🏽"));
        QCOMPARE(m_composer->text(), QStringLiteral("سلام👍🏽"));  // at the end, not at the caret
        m_composer->pickEmoji(QStringLiteral("😀"));
        m_composer->emojiBackspace();
        QCOMPARE(m_composer->text(), QStringLiteral("سلام👍🏽"));
        m_composer->emojiBackspace();
        QCOMPARE(m_composer->text(), QStringLiteral("سلام"));
        m_composer->input()->clear();
        // Backspace on an empty input has to be harmless, since the panel's key can be pressed at
        // any time.
        m_composer->emojiBackspace();
        QCOMPARE(m_composer->text(), QString());
    }

    void aLoneLineBreakIsCleared()
    {
        // A text that consists of nothing but one break is emptied, so it cannot pass for
        // something to send. A break after other text is kept, as shiftEnterAddsALineAtTheEnd
        // shows.
        m_composer->input()->setPlainText(QStringLiteral("\n"));
        QCOMPARE(m_composer->text(), QString());
    }

    void inputGrowsWithinItsBounds()
    {
        const int one = m_composer->input()->wantedHeight();
        QCOMPARE(one, 55);
        m_composer->input()->setPlainText(QStringLiteral("a\nb\nc\nd\ne\nf\ng\nh\ni"));
        // Nine lines would need more room than the upper bound, so the height stops at 120; a
        // single line asks for 55.
        QCOMPARE(m_composer->input()->wantedHeight(), 120);
    }

    // One line, the placeholder or typed text, sits level with the icons
    // beside the box; lines that fill a grown box start at its top.
    void aSingleLineSitsLevelWithTheIcons()
    {
        ComposerInput *input = m_composer->input();
        // Both centres are mapped into the composer's coordinates before they are compared, since
        // the text viewport and the emoji button lie at different offsets. It is a lambda so that
        // the line can be measured again after typing.
        const auto lineCentre = [&] {
            return input->viewport()->mapTo(m_composer.get(), input->cursorRect().center()).y();
        };
        QToolButton *emoji = m_composer->emojiButton();
        const int icons = emoji->mapTo(m_composer.get(), emoji->rect().center()).y();
        QVERIFY2(qAbs(lineCentre() - icons) <= 2, qPrintable(QStringLiteral("%1 against %2").arg(lineCentre()).arg(icons)));
        type(QStringLiteral("سلام"));
        QVERIFY2(qAbs(lineCentre() - icons) <= 2, qPrintable(QStringLiteral("%1 against %2").arg(lineCentre()).arg(icons)));
        // Three breaks make four lines, enough to push the box above its minimum height. Growth
        // follows in the event loop, so both checks below poll.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(input, Qt::Key_Return, Qt::ShiftModifier);
        QTRY_VERIFY(input->height() > theme::kComposerInputMinHeight);
        // The space above the text that centres a single line must be gone once the box has grown:
        // the viewport then begins within 3 pixels of the box's top.
        QTRY_VERIFY(input->viewport()->mapTo(input, QPoint(0, 0)).y() <= 3);
    }
};

QTEST_MAIN(TestComposerWidget)
#include "tst_composer_widget.moc"
