// The box files a session load writes, byte for byte: a faster load must
// write what the plain one wrote. The digests below were taken from the
// plain load (one thread, the reply read whole) over the same fixture.
#include "home_fixture.h"

#include "data/box/box.h"
#include "ui/utils/core/listerners_manager.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// Conversations whose texts take every road of a JSON reader: escapes,
// Persian, characters beyond the first plane, empty and missing values.
Json busyAccount(int count)
{
    static const char *const names[] = {
        "Visitor \"quoted\"", "مریم \\ رضایی", "\u00e9l\u00e8ve \xf0\x9f\x98\x80", "", "tab\there", "slash / and \\/"};
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        const std::string au = "vx" + std::to_string(100000 + i);
        const std::string day = std::to_string(10 + i % 18);
        Json v{{"id", std::to_string(5000 + i)},
               {"au", au},
               {"widget-au", i % 3 ? "wishop0001" : "wiblog0002"},
               {"name", names[i % 6]},
               {"phone", i % 4 ? "" : "0912" + std::to_string(1000000 + i)},
               {"mail", i % 5 ? "" : au + "@example.test"},
               {"descr", i % 7 ? "" : "line one\nline two \u062a\u0648\u0636\u06cc\u062d"},
               {"tags", i % 2 ? "[]" : "[\"vip\",\"\u0645\u0634\u062a\u0631\u06cc\"]"},
               {"ip", "10.1." + std::to_string(i % 250) + ".3"},
               {"os", "Linux"},
               {"browser", "Firefox"},
               {"active-op", i % 9 ? "[\"firstDefault:opsara0001\"]" : "[]"},
               {"last-message-ts", "2026-01-" + day + " 10:0" + std::to_string(i % 10) + ":00"},
               {"last-message", au + "&^:-spli-ter&^:-" + (i % 2 ? "hello" : "\u0633\u0644\u0627\u0645 {\"x\":[1,2]}")},
               {"last-action", "2026-01-" + day + " 10:00:00"},
               {"visits", Json::array()},
               {"rates", Json::object()}};
        if (i % 11 == 0)
            v["last-message"] = nullptr;
        list.push_back(std::move(v));
    }
    return list;
}

qint64 sizeOf(const QString &path)
{
    return QFileInfo(path).size();
}

// The digest of what the file holds from `from` on.
QByteArray digestOf(const QString &path, qint64 from)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(from))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

}  // namespace

class TestHomeBoxes : public QObject {
    Q_OBJECT

    HomeFixture m_fixture;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fixture.start()); }

    // Small enough for the one-thread road, large enough for the shared one.
    void visitorsBoxAsThePlainLoadWroteIt_data()
    {
        QTest::addColumn<int>("conversations");
        QTest::addColumn<QByteArray>("digest");
        QTest::newRow("a few") << 40 << QByteArray("578678c8b7cf35702cc771efeb9f1bb55ecd5cac69f5a521942df34d7e192733");
        QTest::newRow("a busy account") << 4000 << QByteArray("4e8c66ad835277fcef59862622acf5df47d25e0d7d315e34309901d6cb0e9ba8");
    }

    void visitorsBoxAsThePlainLoadWroteIt()
    {
        QFETCH(int, conversations);
        QFETCH(QByteArray, digest);
        m_fixture.reset();
        m_fixture.standIn().patchState(Json{{"visitors", busyAccount(conversations)}});
        // What an earlier row left in the file is not this row's.
        const qint64 before = viListBox() ? sizeOf(viListBox()->paths().box) : 0;

        auto bloc = m_fixture.makeBloc();
        StateLog log(*bloc);
        bloc->add(HomeLoad{});
        QVERIFY(waitForSession(log, 2, 60000));
        QCOMPARE(viListBox()->size(), conversations);
        const QByteArray written = digestOf(viListBox()->paths().box, before);
        bloc->close();
        QCOMPARE(written, digest);
    }
};

QTEST_MAIN(TestHomeBoxes)
#include "tst_home_boxes.moc"
