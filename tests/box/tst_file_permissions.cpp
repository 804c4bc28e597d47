// Files holding the login token or visitors' personal data, and the console's
// own folder, are closed to other users whatever the umask says.
#include "box_fixture.h"

#include "data/source/preference_store.h"

#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

using namespace boxtest;

namespace {

// Keeps only the permission bits, so a result such as 0600 can be compared directly, without the
// file type that st_mode also carries. A failed stat gives mode_t(-1), which no value masked with
// 0777 can equal, so a file that does not exist fails the comparison.
mode_t modeOf(const QString &path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return mode_t(-1);
    return st.st_mode & 0777;
}

}  // namespace

class TestFilePermissions : public QObject {
    Q_OBJECT
    mode_t m_umask = 0;

private Q_SLOTS:
    void initTestCase() { m_umask = ::umask(0); }  // the laxest: every file would be 0666
    // The umask belongs to the whole process, so the value that umask(0) handed back is put in
    // place again.
    void cleanupTestCase() { ::umask(m_umask); }

    void boxFiles_data()
    {
        QTest::addColumn<QByteArray>("existing");  // a box file left by an earlier version, or none
        QTest::newRow("new box") << QByteArray();
        QTest::newRow("box of an earlier version") << encodeBoxFrame(BoxKey(0u), nullptr, *noteAdapters());
    }
    void boxFiles()
    {
        QFETCH(QByteArray, existing);
        QTemporaryDir dir;
        const BoxPaths paths = boxPaths(dir.path(), QStringLiteral("vis"));
        if (!existing.isNull()) {
            writeFile(paths.box, existing);
            // Each hex digit is one class of QFileDevice permissions: owner, user, group, other.
            // 6, 6, 4, 4 is read and write for the owner and read for the rest, which modeOf sees
            // as 0644.
            QFile::setPermissions(paths.box, QFileDevice::Permissions(0x6644));
            QCOMPARE(modeOf(paths.box), mode_t(0644));
        }
        auto store = noteStore(dir.path());
        auto box = store->open(QStringLiteral("vis"));
        QCOMPARE(modeOf(paths.box), mode_t(0600));
        QCOMPARE(modeOf(paths.lock), mode_t(0600));

        // Enough dead frames to compact: the compacted file takes the box's place.
        const auto kept = note(QStringLiteral("1"));
        box->add(kept);
        // One add and 61 saves under the same key write 62 frames, of which only the last still
        // counts. The size check below holds only if the other 61 are gone.
        for (int i = 0; i < 61; ++i)
            kept->save();
        const BoxValue value = *box->get(kept->key());
        QCOMPARE(QFileInfo(paths.box).size(), encodeBoxFrame(kept->key(), &value, *noteAdapters()).size());
        QCOMPARE(modeOf(paths.box), mode_t(0600));
        box->close();
    }

    void preferenceFileAndFolder_data()
    {
        QTest::addColumn<bool>("earlierFile");
        QTest::newRow("new installation") << false;
        QTest::newRow("file of an earlier version") << true;
    }
    void preferenceFileAndFolder()
    {
        QFETCH(bool, earlierFile);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("data/lumeno"));
        const QString file = folder + QStringLiteral("/preferences.json");
        if (earlierFile) {
            // With the umask at 0, mkpath leaves this folder open to everyone, so the 0700
            // expected below must come from narrowing a folder that already exists. In the other
            // row the folder has to be created.
            QDir().mkpath(folder);
            writeFile(file, QByteArrayLiteral("{\"op_au\":\"a\"}"));
            QFile::setPermissions(file, QFileDevice::Permissions(0x6644));
        }
        usePreferenceFile(file);
        preferences().setString(QStringLiteral("au"), QStringLiteral("the operator's token"));
        QVERIFY(preferences().flush());
        QCOMPARE(modeOf(file), mode_t(0600));
        QCOMPARE(modeOf(folder), mode_t(0700));
        usePreferenceFile(dir.filePath(QStringLiteral("other.json")));
    }
};

QTEST_GUILESS_MAIN(TestFilePermissions)
#include "tst_file_permissions.moc"
