// Closing the window while a widget document's upload is out: the window
// stays until the upload is answered, so nothing the operator changed is
// dropped unsaid.

#include "host_window.h"
#include "ui/utils/core/document_uploads.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/failure_report.h"

#include <QTest>
#include <memory>
#include <QCoro/QCoroSignal>

using namespace lumeno;
using namespace lumeno::host;

class Answer : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void given(bool accepted);
};

std::unique_ptr<HostWindow> shownWindow()
{
    auto window = std::make_unique<HostWindow>(QStringList{});
    window->resize(400, 300);
    window->show();
    return QTest::qWaitForWindowExposed(window.get()) ? std::move(window) : nullptr;
}

// An upload of the hooks whose answer the test gives; its end lands in `end`.
void handHeldUpload(Answer &answer, std::optional<UploadEnd> &end)
{
    DocumentUpload upload;
    upload.send = [&answer]() -> QCoro::Task<bool> {
        const bool accepted = co_await qCoro(&answer, &Answer::given);
        co_return accepted;
    };
    upload.what = QStringLiteral("the hooks");
    [](DocumentUpload upload, std::optional<UploadEnd> &end) -> QCoro::Task<> {
        QCoro::Task<UploadEnd> task = Outbox::instance().hand(QStringLiteral("wishop0001"),
                                                                       QStringLiteral("hooks"), std::move(upload),
                                                                       Alive(nullptr));
        end = co_await std::move(task);
    }(std::move(upload), end);
}

bool pressAlert(const QString &label)
{
    AlertDialog *alert = nullptr;
    if (!QTest::qWaitFor([&] { return (alert = AlertDialog::current()) != nullptr; }, 5000))
        return false;
    for (int i = 0; i < alert->actionCount(); ++i) {
        if (alert->action(i)->text() == label) {
            QTest::mouseClick(alert->action(i), Qt::LeftButton);
            return QTest::qWaitFor([] { return AlertDialog::current() == nullptr; }, 5000);
        }
    }
    return false;
}

class TestHostClose : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The shell tells a failure whose screen is gone, once it is shown.
    void initTestCase() { tellLateUploadFailures(); }

    // Each case: the window shown, an upload of the hooks out.
    void init()
    {
        m_window = shownWindow();
        QVERIFY(m_window);
        m_end.reset();
        handHeldUpload(m_answer, m_end);
    }
    void cleanup()
    {
        Q_EMIT m_answer.given(true);
        QTRY_VERIFY(!Outbox::instance().busy());
        m_window.reset();
    }

    // A refusal that comes while the window waits is read before it goes:
    // the window stays with the alert, and closes at the next close.
    void aRefusalWhileWaitingKeepsTheWindow()
    {
        HostWindow &window = *m_window;
        Answer &answer = m_answer;
        std::optional<UploadEnd> &end = m_end;
        window.close();
        Q_EMIT answer.given(false);
        QTRY_VERIFY(end.has_value());
        QCOMPARE(*end, UploadEnd::Refused);
        QVERIFY(QTest::qWaitFor([] { return AlertDialog::current() != nullptr; }, 5000));
        QTest::qWait(0);
        QVERIFY(window.isVisible());
        QVERIFY(pressAlert(QString::fromUtf8("تائید")) || pressAlert(QStringLiteral("OK")));
        window.close();
        QVERIFY(!window.isVisible());
    }

    // An answer that never comes: a second close asks, and the operator
    // either waits on or closes.
    void aSecondCloseAsks_data()
    {
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<bool>("closes");
        QTest::newRow("wait") << QString::fromUtf8("صبر می کنم") << false;
        QTest::newRow("close") << QString::fromUtf8("بستن") << true;
    }
    void aSecondCloseAsks()
    {
        QFETCH(QString, pressed);
        QFETCH(bool, closes);
        HostWindow &window = *m_window;
        Answer &answer = m_answer;
        std::optional<UploadEnd> &end = m_end;
        window.close();
        QVERIFY(window.isVisible());
        QVERIFY(!AlertDialog::current());
        window.close();
        // The question says what is still on its way.
        QTRY_VERIFY(AlertDialog::current());
        QVERIFY2(AlertDialog::current()->text().contains(QStringLiteral("the hooks")),
                 qPrintable(AlertDialog::current()->text()));
        QVERIFY(pressAlert(pressed));
        if (closes)
            QTRY_VERIFY(!window.isVisible());
        else
            QVERIFY(window.isVisible());
        Q_EMIT answer.given(true);
        QTRY_VERIFY(end.has_value());
        QTRY_VERIFY(!window.isVisible());
    }

    void theWindowWaitsForAnUploadOut()
    {
        HostWindow &window = *m_window;
        Answer &answer = m_answer;
        std::optional<UploadEnd> &end = m_end;
        QVERIFY(Outbox::instance().busy());

        window.close();
        QVERIFY(window.isVisible());
        Q_EMIT answer.given(true);
        QTRY_VERIFY(end.has_value());
        QCOMPARE(*end, UploadEnd::Saved);
        QTRY_VERIFY(!window.isVisible());
        // With nothing out the window closes at once.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.close();
        QVERIFY(!window.isVisible());
    }

private:
    std::unique_ptr<HostWindow> m_window;
    Answer m_answer;
    std::optional<UploadEnd> m_end;
};

QTEST_MAIN(TestHostClose)
#include "tst_host_close.moc"
