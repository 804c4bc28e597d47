/*
 * Tests which numbered configuration files are kept, how the main file is rewritten around them,
 * and whether fontconfig then draws the bundled fonts the same. Rewritten text is checked twice:
 * as XML, through rootChildren, and by loading it into an FcConfig. The last test loads this
 * machine's whole configuration and the rewritten one side by side and compares what renderingOf
 * reports for each. Fixture files live in a temporary folder that is removed when its test ends.
 */
#include "ui/utils/core/font_configuration.h"

#include <QDir>
#include <QFile>
#include <QResource>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <fontconfig/fontconfig.h>

using namespace lumeno;

namespace {

// The file is closed, and so flushed, when this returns; callers can hand the path to a reader at
// once. A failed open marks the running test as failed but returns only from this helper, not from
// the test.
void write(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// (element, attribute prefix or ignore_missing, text) of every child of the root.
QStringList rootChildren(const QByteArray &document)
{
    QStringList out;
    QXmlStreamReader in(document);
    int depth = 0;
    // An XML error also ends the loop, so a broken document gives a shorter list rather than an
    // endless read.
    while (!in.atEnd()) {
        const auto token = in.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // The root is depth 1 and its children depth 2. For fontconfig, then dir, the count
            // goes 0, 1, 2 and dir is recorded.
            if (++depth == 2) {
                QString attributes;
                for (const auto &a : in.attributes())
                    attributes += QLatin1Char(' ') + a.name().toString() + QLatin1Char('=') + a.value().toString();
                const QString name = in.name().toString();
                // Text of nested elements runs together: a match holding mono and monospace gives
                // monomonospace.
                const QString text = in.readElementText(QXmlStreamReader::IncludeChildElements);
                out << name + attributes + QStringLiteral(": ") + text;
                // readElementText has already consumed the child's end tag, so the branch below
                // never sees it. Without this step the next sibling would count as depth 3 and be
                // left out.
                --depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return out;
}

// Well-formed but without rules, so a fixture file can be loaded and listed without changing the
// configuration.
constexpr char kEmptyConfiguration[] = "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";

// What the font engine reads from a match to draw a font.
QString renderingOf(FcConfig *config, const char *family, double pixelSize, int weight)
{
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family));
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixelSize);
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    // Fontconfig needs both substitutions before matching: first the configuration's rules, then
    // the defaults for whatever is still unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(config, pattern, &result);
    // The match is a pattern of its own, so the request can go before the null check and is freed
    // on both paths.
    FcPatternDestroy(pattern);
    if (!match)
        return QStringLiteral("no match");
    QString out;
    for (const char *object : {FC_ANTIALIAS, FC_HINTING, FC_AUTOHINT, FC_EMBEDDED_BITMAP, FC_EMBOLDEN}) {
        FcBool value = FcFalse;
        // A property missing from the match is written as -1, which keeps it apart from one set to
        // false, written as 0.
        out += QStringLiteral("%1=%2 ").arg(QLatin1String(object)).arg(
            FcPatternGetBool(match, object, 0, &value) == FcResultMatch ? int(value) : -1);
    }
    for (const char *object : {FC_HINT_STYLE, FC_RGBA, FC_LCD_FILTER}) {
        int value = 0;
        out += QStringLiteral("%1=%2 ").arg(QLatin1String(object)).arg(
            FcPatternGetInteger(match, object, 0, &value) == FcResultMatch ? value : -1);
    }
    FcChar8 *file = nullptr;
    // The string belongs to the match, so it is copied before the match is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        out += QStringLiteral("file=%1").arg(QFileInfo(QString::fromUtf8(reinterpret_cast<char *>(file))).fileName());
    FcPatternDestroy(match);
    return out;
}

}  // namespace

class TestFontConfiguration : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keptFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("kept");
        // The rows sit on the edges of the dropped ranges: 29 is kept and 30 dropped, 49 dropped
        // and 50 kept, 69 dropped and 70 kept.
        QTest::newRow("rendering default") << "10-hinting-slight.conf" << true;
        QTest::newRow("rendering option") << "20-unhint-small-vera.conf" << true;
        QTest::newRow("last of rendering") << "29-x.conf" << true;
        QTest::newRow("family substitution") << "30-metric-aliases.conf" << false;
        QTest::newRow("generic identification") << "49-sansserif.conf" << false;
        QTest::newRow("the user's files") << "50-user.conf" << true;
        QTest::newRow("the machine's file") << "51-local.conf" << true;
        QTest::newRow("package file in the fifties") << "57-dejavu-sans.conf" << true;
        QTest::newRow("generic aliases") << "60-latin.conf" << false;
        QTest::newRow("last generic alias") << "69-unifont.conf" << false;
        QTest::newRow("font selection") << "70-no-bitmaps.conf" << true;
        QTest::newRow("scan fix") << "80-delicious.conf" << true;
        QTest::newRow("synthesis") << "90-synthetic.conf" << true;
        // Two digits are required: read as a number, 5 would fall among the kept ones.
        QTest::newRow("one digit") << "5-x.conf" << false;
        QTest::newRow("no number") << "README" << false;
        // The number alone would keep this one; the name must also end in .conf.
        QTest::newRow("not a configuration") << "10-hinting.conf.bak" << false;
        QTest::newRow("number only, as the library reads it") << "10.conf" << true;
    }
    void keptFiles()
    {
        QFETCH(QString, name);
        QFETCH(bool, kept);
        QCOMPARE(theme::keepsConfigurationFile(name), kept);
    }

    // The folder's include becomes includes of its kept files in the
    // library's order; everything else stays as it was.
    void mainFileRewritten()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("conf.d"));
        QVERIFY(QDir().mkpath(folder));
        // Written out of order, so the sorted result below cannot come from the order of creation.
        for (const char *name : {"99-last.conf", "10-a.conf", "30-aliases.conf", "50-user.conf", "65-nonlatin.conf",
                                 "5-short.conf", "README"})
            write(folder + QLatin1Char('/') + QLatin1String(name), kEmptyConfiguration);
        write(dir.filePath(QStringLiteral("fonts.conf")), R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <!-- where fonts are -->
  <dir>/fixture/fonts</dir>
  <dir prefix="xdg">fonts</dir>
  <match target="pattern">
    <test qual="any" name="family"><string>mono</string></test>
    <edit name="family" mode="assign" binding="same"><string>monospace</string></edit>
  </match>
  <include ignore_missing="yes">conf.d</include>
  <include ignore_missing="yes">extra.conf</include>
  <cachedir>/fixture/cache</cachedir>
</fontconfig>
)");
        const QByteArray text = theme::consoleFontConfiguration(dir.filePath(QStringLiteral("fonts.conf")));
        QVERIFY(!text.isEmpty());
        // Of the seven files three remain: 30 and 65 are in dropped ranges, 5-short.conf has one
        // digit and README has no number. The new includes stand where the folder's include stood,
        // with full paths and its ignore_missing attribute. The include of extra.conf keeps its
        // relative name.
        const QStringList expected{
            QStringLiteral("dir: /fixture/fonts"),
            QStringLiteral("dir prefix=xdg: fonts"),
            QStringLiteral("match target=pattern: monomonospace"),
            QStringLiteral("include ignore_missing=yes: ") + folder + QStringLiteral("/10-a.conf"),
            QStringLiteral("include ignore_missing=yes: ") + folder + QStringLiteral("/50-user.conf"),
            QStringLiteral("include ignore_missing=yes: ") + folder + QStringLiteral("/99-last.conf"),
            QStringLiteral("include ignore_missing=yes: extra.conf"),
            QStringLiteral("cachedir: /fixture/cache"),
        };
        QCOMPARE(rootChildren(text), expected);

        // The library takes it, and reads the kept files only.
        FcConfig *config = FcConfigCreate();
        // extra.conf does not exist in the fixture, so loading succeeds only while its
        // ignore_missing attribute survives the rewrite.
        QVERIFY(FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(text.constData()), FcTrue));
        QStringList read;
        FcStrList *files = FcConfigGetConfigFiles(config);
        while (FcChar8 *file = FcStrListNext(files))
            read << QFileInfo(QString::fromUtf8(reinterpret_cast<char *>(file))).fileName();
        FcStrListDone(files);
        FcConfigDestroy(config);
        // Sorted because only the set of files matters here; their order was compared above.
        read.sort();
        QCOMPARE(read, (QStringList{QStringLiteral("10-a.conf"), QStringLiteral("50-user.conf"),
                                    QStringLiteral("99-last.conf")}));
    }

    // Where the rewrite cannot be trusted the whole configuration is loaded.
    void unusableMainFiles_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("no folder included") << QByteArray("<fontconfig><dir>/f</dir><include>x.conf</include></fontconfig>");
        // The root element is never closed, so the folder's include alone is not enough for a
        // result.
        QTest::newRow("broken") << QByteArray("<fontconfig><dir>/f</dir><include>conf.d</include>");
        QTest::newRow("empty") << QByteArray();
    }
    void unusableMainFiles()
    {
        QFETCH(QByteArray, text);
        QTemporaryDir dir;
        // The folder exists in each case, so an empty result comes from the text and not from a
        // missing folder.
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("conf.d"))));
        write(dir.filePath(QStringLiteral("fonts.conf")), text);
        QVERIFY(theme::consoleFontConfiguration(dir.filePath(QStringLiteral("fonts.conf"))).isEmpty());
        // A main file that cannot be found gives the same empty result as an unusable one.
        QVERIFY(theme::consoleFontConfiguration(dir.filePath(QStringLiteral("missing.conf"))).isEmpty());
    }

    // On this machine's configuration the console's draws the bundled fonts
    // exactly as the whole one, and sees the same installed fonts.
    void drawsAsTheSystemConfiguration()
    {
        // An empty configuration is enough to ask for the main file's path: a null name stands for
        // the default file. The returned string is the caller's, so it outlives the probe and is
        // freed separately.
        FcConfig *probe = FcConfigCreate();
        FcChar8 *mainFile = FcConfigGetFilename(probe, nullptr);
        FcConfigDestroy(probe);
        if (!mainFile)
            QSKIP("no font configuration on this machine");
        const QByteArray text = theme::consoleFontConfiguration(QString::fromUtf8(reinterpret_cast<char *>(mainFile)));
        FcStrFree(mainFile);
        QVERIFY(!text.isEmpty());

        QTemporaryDir dir;
        QStringList fonts;
        for (const char *name : {"Vazirmatn-Regular.ttf", "Vazirmatn-Bold.ttf", "Vazirmatn-ExtraLight.ttf"}) {
            const QResource resource(QStringLiteral(":/fonts/") + QLatin1String(name));
            QVERIFY(resource.isValid());
            fonts << dir.filePath(QLatin1String(name));
            // Fontconfig opens fonts by path and cannot read Qt resources, so the bundled fonts
            // are copied to disk first.
            write(fonts.last(), resource.uncompressedData());
        }
        FcConfig *whole = FcConfigCreate();
        FcConfig *console = FcConfigCreate();
        // A null name loads the default main file, the same one that was rewritten above.
        QVERIFY(FcConfigParseAndLoad(whole, nullptr, FcTrue));
        QVERIFY(FcConfigParseAndLoadFromMemory(console, reinterpret_cast<const FcChar8 *>(text.constData()), FcTrue));
        for (FcConfig *config : {whole, console}) {
            QVERIFY(FcConfigBuildFonts(config));
            // Both configurations get the same font files as application fonts, so a difference in
            // the results can only come from their rules or installed fonts.
            for (const QString &font : fonts)
                QVERIFY(FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8 *>(font.toUtf8().constData())));
        }
        // The system set leaves out the application fonts added above. Only the number of fonts is
        // compared, not their names.
        QCOMPARE(FcConfigGetFonts(console, FcSetSystem)->nfont, FcConfigGetFonts(whole, FcSetSystem)->nfont);
        // Four sizes by three weights give twelve comparisons, since rules may depend on either.
        for (const double size : {11.0, 13.0, 15.0, 28.0})
            for (const int weight : {FC_WEIGHT_EXTRALIGHT, FC_WEIGHT_REGULAR, FC_WEIGHT_BOLD})
                QCOMPARE(renderingOf(console, "Vazirmatn", size, weight), renderingOf(whole, "Vazirmatn", size, weight));
        FcConfigDestroy(whole);
        FcConfigDestroy(console);
    }
};

// Creates no GUI application: the tests call fontconfig directly and need no display.
QTEST_GUILESS_MAIN(TestFontConfiguration)
#include "tst_font_configuration.moc"
