// Closing the window while a write of a conversation is out: a text or a
// file sent from the composer, or the visitor's details saved in his panel.
// The window stays until the service has answered, then goes by itself, and
// the service holds the change.

#include "close_while_held.h"
#include "chat_controller/chat_fixture.h"
#include "composer/composer_fakes.h"

#include "gen_l10n/app_localizations.h"
#include "ui/chat/chat_screen.h"
#include "ui/chat/composer.h"
#include "ui/chat_info_screen/chat_info_screen.h"
#include "ui/utils/widgets/failure_report.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace lumeno;
using namespace chattest;

class TestHostCloseChat : public QObject, public ChatFixture {
    Q_OBJECT
    std::shared_ptr<composertest::FakeFileSelector> m_files = std::make_shared<composertest::FakeFileSelector>();
    // Lives as long as the test object, so a picked file outlasts the upload that reads it.
    QTemporaryDir m_filesDir;

    bool storedMessage(const QString &type, const QString &part) const
    {
        // The local keeps the document alive through the loop. Being const, it gains no entry for
        // a missing key, so "messages" must exist; an absent field of a message falls back to ""
        // and does not match.
        const nlohmann::json state = m_standIn.state();
        for (const auto &m : state["messages"])
            if (m.value("channel", "") == kMaryamChannel.toStdString() && m.value("type", "") == type.toStdString()
                && QString::fromStdString(m.value("data", "")).contains(part))
                return true;
        return false;
    }
    // Empty both for an unknown visitor and for one without a phone, so neither can pass for the
    // saved number.
    QString storedPhone(const QString &au) const
    {
        const nlohmann::json state = m_standIn.state();
        for (const auto &v : state["visitors"])
            if (v["au"] == au.toStdString())
                return QString::fromStdString(v.value("phone", ""));
        return {};
    }
    int requestsTo(const QString &path) const { return int(paths().count(path)); }

private Q_SLOTS:
    void initTestCase()
    {
        AppLocalizations::install(lookupAppLocalizations(QStringLiteral("fa")));
        // The test keeps its own handle on the selector, to set the answer a later attach click
        // will get.
        platform::services().fileSelector = m_files;
        setUpProgram();
        tellLateUploadFailures();
    }
    void init() { freshCase(); }

    void theWindowWaitsForTheWrite_data()
    {
        QTest::addColumn<QString>("write");
        QTest::newRow("a chat text") << QStringLiteral("text");
        QTest::newRow("a chat file") << QStringLiteral("file");
        QTest::newRow("the visitor's details") << QStringLiteral("details");
    }
    void theWindowWaitsForTheWrite()
    {
        QFETCH(QString, write);
        // Static, as the slot runs anew for each row: the first run gets receipt-1.pdf and
        // 09350000001, the second receipt-2.pdf and 09350000002. No row can find the value of an
        // earlier one.
        static int cases = 0;
        const QString fileName = QStringLiteral("receipt-%1.pdf").arg(++cases);
        const QString phone = QStringLiteral("0935%1").arg(cases, 7, 10, QLatin1Char('0'));
        QString path;
        std::function<bool()> held;
        QWidget *content = nullptr;
        if (write == QLatin1String("details")) {
            path = QStringLiteral("vi/set-data.php");
            content = new ChatInfoScreen(false, false, kSara, storedVisitor(kMaryam));
            held = [&] { return storedPhone(kMaryam) == phone; };
        } else {
            Invoice credit;
            credit.upload = 5;
            content = new ChatScreen(storedVisitor(kMaryam), nullptr, sara(), false, m_widgets, QList<HelpQustion>{},
                                     QList<PartnerWidget>{{kShop, kSara, credit}});
            path = write == QLatin1String("file") ? QStringLiteral("php/chat/upload-file.php")
                                                  : QStringLiteral("chat/send.php");
            // Each lambda has its own type, so both are wrapped to give the conditional one. The
            // text check looks for the opening words of what is typed below.
            held = write == QLatin1String("file")
                       ? std::function<bool()>([&] { return storedMessage(QStringLiteral("FILE"), fileName); })
                       : std::function<bool()>([&] { return storedMessage(QStringLiteral("TEXT"), QStringLiteral("یک لحظه")); });
        }
        // The window owns the content from here; the raw pointer is good only while the window
        // lives.
        std::unique_ptr<host::HostWindow> window = hostclose::windowShowing(content);
        QVERIFY(window);

        m_standIn.fault(path, QStringLiteral("hold"));
        if (write == QLatin1String("details")) {
            auto *panel = static_cast<ChatInfoScreen *>(content);
            QTRY_VERIFY(panel->showsContent());
            QLineEdit *input = panel->phoneController();
            input->setFocus();
            // Typing replaces the stored number; appended digits would fail the whole-value
            // comparison.
            input->selectAll();
            QTest::keyClicks(input, phone);
            QTRY_VERIFY(panel->saveButton()->isVisible());
            QTest::mouseClick(panel->saveButton(), Qt::LeftButton);
        } else {
            auto *screen = static_cast<ChatScreen *>(content);
            QTRY_VERIFY(screen->shown());
            auto *composer = screen->findChild<Composer *>();
            QVERIFY(composer);
            if (write == QLatin1String("file")) {
                QFile file(m_filesDir.filePath(fileName));
                QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(1024, 'x')) == 1024);
                // Closing flushes the buffered bytes, so all 1024 are on disk before the composer
                // is given the name.
                file.close();
                m_files->answer = file.fileName();
                QTest::mouseClick(composer->attachButton(), Qt::LeftButton);
            } else {
                composertest::typeInto(composer->input(), QStringLiteral("یک لحظه صبر کنید"));
                QTest::keyClick(composer->input(), Qt::Key_Return);
            }
        }
        // Closing before the request arrives would test a write not yet sent. A second request
        // would fail the count.
        QTRY_COMPARE(requestsTo(path), 1);
        const QString wrong = hostclose::closeWaitsForTheWrite(*window, m_standIn, path, held);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
};

QTEST_MAIN(TestHostCloseChat)
#include "tst_host_close_chat.moc"
