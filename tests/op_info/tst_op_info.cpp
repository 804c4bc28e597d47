#include "stand_in.h"
#include "dialogs/alert_helpers.h"
#include "support/memory_credential_store.h"
#include "outbox_ends.h"
#include "support/stack_window.h"

#include "data/repository/operator_repository.h"
#include "data/source/credential_store.h"
#include "data/source/preference_store.h"
#include "ui/op_info/op_info_bloc.h"
#include "ui/op_info/operator_info_screen.h"
#include "ui/utils/widgets/light_input.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// Encodes a plain red image in memory, so the tests need no picture files. The format is the name
// Qt's image writer takes, such as "PNG" or "JPG".
QByteArray picture(int w, int h, const char *format)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return out;
}

// Finds the format from the bytes themselves, not from a file name. It returns the size and hands
// the format back through the pointer, which must not be null.
QSize sizeOf(const QByteArray &bytes, QByteArray *format)
{
    QBuffer buffer;
    // The data goes in before open, since a QBuffer does not take new data while it is open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    *format = reader.format();
    return reader.size();
}

const QString kSaraAu = QStringLiteral("opsara0001");

}  // namespace

class TestOpInfo : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    StandIn m_standIn;

    QString operation(const nlohmann::json &request) const { return QString::fromStdString(request.value("path", "")); }

private Q_SLOTS:
    void initTestCase()
    {
        usePreferenceFile(m_dir.filePath(QStringLiteral("preferences.json")));
        setCredentialStore(std::make_unique<MemoryCredentialStore>());
        QVERIFY(m_standIn.start());
        tellLateUploadFailures();
    }
    // Runs after each test and each data row, also when a QVERIFY returned early and left its
    // fault set. An empty answer removes the fault.
    void cleanup()
    {
        m_standIn.fault(QStringLiteral("op/change-op.php"), {});
        m_standIn.fault(QStringLiteral("php/op/upload-profile-photo.php"), {});
    }

    // Up to 150 wide the bytes go out untouched; wider pictures become JPEG, 100 wide, with the
    // height in proportion. 151 by 302 gives 302 * 100 / 151 = 200. 200 by 3 gives 1.5, which must
    // become 2; cutting off the fraction would give 1.
    void picturePreparation_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("unchanged");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("151 by 302 is scaled") << picture(151, 302, "PNG") << false << QSize(100, 200) << QByteArray("jpeg");
        QTest::newRow("150 wide is sent as is") << picture(150, 40, "JPG") << true << QSize(150, 40) << QByteArray("jpeg");
        QTest::newRow("a narrow PNG stays PNG") << picture(120, 90, "PNG") << true << QSize(120, 90) << QByteArray("png");
        QTest::newRow("rounding halves up") << picture(200, 3, "PNG") << false << QSize(100, 2) << QByteArray("jpeg");
    }
    void picturePreparation()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, unchanged);
        const std::optional<QByteArray> prepared = prepareProfilePhoto(input);
        QVERIFY(prepared);
        // Compares the bytes, not the look: a picture encoded again at the same size would count
        // as changed.
        QCOMPARE(*prepared == input, unchanged);
        QByteArray format;
        QTEST(sizeOf(*prepared, &format), "size");
        QTEST(format, "format");
    }

    void notAPictureIsNotSent()
    {
        QVERIFY(!prepareProfilePhoto(QByteArray("plain text, not a picture")));
        // Well-formed SVG, and wider than 150, yet it gives no result, just as plain text does.
        QVERIFY(!prepareProfilePhoto(QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='300' height='10'/>")));
    }

    // A refused save says so and keeps what was typed; an accepted one closes.
    void saveRefusedThenAccepted()
    {
        OperatorInfoScreen page(OpInfoStartWith{QStringLiteral("edit")}, kSaraAu, false);
        page.show();
        QTRY_VERIFY(std::holds_alternative<OpInfoEdit>(page.bloc()->state()));
        // The name from the sample data. Nothing is reset here, so this relies on no earlier test
        // having saved another name; Qt Test runs the slots in the order they are declared.
        QCOMPARE(page.nameField()->text(), QStringLiteral("سارا رضایی"));
        page.nameField()->editor()->setText(QStringLiteral("سارا"));
        m_standIn.fault(QStringLiteral("op/change-op.php"), QStringLiteral("refuse"));
        page.findChild<QPushButton *>(QStringLiteral("okButton"))->click();
        // Told by the one teller, over the page, which keeps what was typed.
        AlertDialog *alert = waitForAlert(5000);
        QVERIFY(alert);
        QCOMPARE(alert->title(), refusalTitle());
        QCOMPARE(alert->text(), refusalText(Refusal{QStringLiteral("نام و موقعیت شغلی"), true, InputKept::Here, {}}));
        QVERIFY(pressAction(alert, QStringLiteral("تائید")));
        QTRY_VERIFY(!AlertDialog::current());
        QCOMPARE(page.nameField()->text(), QStringLiteral("سارا"));
        m_standIn.fault(QStringLiteral("op/change-op.php"), {});
        page.findChild<QPushButton *>(QStringLiteral("okButton"))->click();
        QTRY_VERIFY(std::holds_alternative<OpInfoClose>(page.bloc()->state()));
        QCOMPARE(QString::fromStdString(m_standIn.state()["operators"][0].value("name", "")), QStringLiteral("سارا"));
    }

    // Back while the name and post are out: the save is the session's and
    // ends with its answer; a refusal once the page is gone is told over
    // whatever is shown, naming what was not saved.
    void aSaveOutlivesThePage_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("taken") << QString();
        QTest::newRow("refused") << QStringLiteral("refuse");
    }
    void aSaveOutlivesThePage()
    {
        QFETCH(QString, answer);
        const QString path = QStringLiteral("op/change-op.php");
        // The test before this one leaves its own name stored, so the sample data is put back
        // first.
        m_standIn.reset();
        StackWindow window;
        auto *page = new OperatorInfoScreen(OpInfoStartWith{QStringLiteral("edit")}, kSaraAu, false);
        window.stack()->show(page);
        QTRY_VERIFY(std::holds_alternative<OpInfoEdit>(page->bloc()->state()));
        page->nameField()->editor()->selectAll();
        QTest::keyClicks(page->nameField()->editor(), QStringLiteral("Sara R"));
        m_standIn.fault(path, QStringLiteral("hold"));
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        // Going back before the request has arrived would test a save that was not yet under way.
        QTRY_VERIFY(QString::fromStdString(m_standIn.received().dump()).contains(path));
        QVERIFY(backWhileOut(page));
        // Replacing "hold" lets the kept request end: an empty answer accepts the save, "refuse"
        // turns it down.
        m_standIn.fault(path, answer);
        QCOMPARE(endedAs(!answer.isEmpty(), {QString::fromUtf8("نام و سمت شما")}), QString());
        const QString stored = QString::fromStdString(m_standIn.state()["operators"][0].value("name", ""));
        // One comparison for both rows: the typed name is stored exactly when the save was taken.
        QCOMPARE(stored == QStringLiteral("Sara R"), answer.isEmpty());
    }

    void deleteSendsNoneAndARefusalEndsTheWait()
    {
        OpInfoBloc bloc(OperatorRepository::instance(), kSaraAu);
        bloc.add(OpInfoGetOp{});
        QTRY_VERIFY(std::holds_alternative<OpInfoEdit>(bloc.state()));
        // Forgets the requests made while loading, so that the front of received() below is the
        // upload.
        m_standIn.reset();
        m_standIn.fault(QStringLiteral("php/op/upload-profile-photo.php"), QStringLiteral("refuse"));
        bloc.add(OpInfoDeleteClicked{});
        // Busy has to be set as soon as add returns, before any answer. std::get would throw if
        // the bloc had left the edit state.
        QVERIFY(std::get<OpInfoEdit>(bloc.state()).busy);
        QTRY_VERIFY(!std::get<OpInfoEdit>(bloc.state()).busy);
        QCOMPARE(std::get<OpInfoEdit>(bloc.state()).failure, OpInfoFailure::PhotoRefused);
        const nlohmann::json received = m_standIn.received();
        QVERIFY(!received.empty());
        // Searched as text, so the check does not depend on where in the request the path and
        // "none" stand.
        const std::string dumped = received.front().dump();
        QVERIFY2(dumped.find("upload-profile-photo") != std::string::npos && dumped.find("none") != std::string::npos,
                 dumped.c_str());
    }

    void unknownOperatorClosesThePage()
    {
        OpInfoBloc bloc(OperatorRepository::instance(), QStringLiteral("op-unknown"));
        bloc.add(OpInfoGetOp{});
        QTRY_VERIFY(std::holds_alternative<OpInfoClose>(bloc.state()));
    }
};

QTEST_MAIN(TestOpInfo)
#include "tst_op_info.moc"
