// Closing the window while a widget document's upload is out: the window
// stays until the upload is answered, so nothing the operator changed is
// dropped unsaid.

#include "host_window.h"
#include "ui/utils/core/document_uploads.h"

#include <QTest>
#include <QCoro/QCoroSignal>

using namespace lumeno;
using namespace lumeno::host;

class Answer : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void given(bool accepted);
};

class TestHostClose : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theWindowWaitsForAnUploadOut()
    {
        HostWindow window{QStringList{}};
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Answer answer;
        DocumentUpload upload;
        upload.send = [&answer]() -> QCoro::Task<bool> {
            const bool accepted = co_await qCoro(&answer, &Answer::given);
            co_return accepted;
        };
        upload.what = QStringLiteral("the hooks");
        std::optional<UploadEnd> end;
        [](DocumentUpload upload, std::optional<UploadEnd> &end) -> QCoro::Task<> {
            QCoro::Task<UploadEnd> task =
                DocumentUploads::instance().hand(QStringLiteral("wishop0001"), QStringLiteral("hooks"), std::move(upload),
                                                 Alive(nullptr));
            end = co_await std::move(task);
        }(std::move(upload), end);
        QVERIFY(DocumentUploads::instance().busy());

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
};

QTEST_MAIN(TestHostClose)
#include "tst_host_close.moc"
