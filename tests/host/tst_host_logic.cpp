/*
 * Checks the host's portable rules as plain functions, with no window and no Windows call: scaling
 * a rectangle by dpi, choosing a dark title bar, turning UTF-16 into UTF-8 and collecting the
 * program's arguments. The tests with a _data function are tables, whose rows give the input and
 * the exact result wanted. Text travels as QString, which can carry lone surrogates, and the small
 * helpers turn it into the standard types that the functions take and give back.
 */
#include "host_logic.h"

#include <QByteArray>
#include <QStringList>
#include <QTest>

#include <optional>

using namespace lumeno::host;

// Lets the optionals be used as column types by addColumn and QFETCH.
Q_DECLARE_METATYPE(std::optional<std::uint32_t>)
Q_DECLARE_METATYPE(std::optional<bool>)

namespace {

// Copies the UTF-16 units by count, so lone surrogates and inner NULs reach the function under
// test unchanged.
std::u16string toU16(const QString &text)
{
    return std::u16string(reinterpret_cast<const char16_t *>(text.utf16()), text.size());
}

// Reads each string as UTF-8, so results can be compared with the QStringList columns.
QStringList toStringList(const std::vector<std::string> &texts)
{
    QStringList list;
    for (const std::string &text : texts)
        list << QString::fromStdString(text);
    return list;
}

// Builds a wide argument vector from pieces that may hold lone surrogates.
std::vector<std::u16string> wideArgv(const QStringList &args)
{
    std::vector<std::u16string> argv;
    for (const QString &arg : args)
        argv.push_back(toU16(arg));
    return argv;
}

}  // namespace

class TestHostLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scaledRect_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<unsigned>("dpi");
        QTest::addColumn<QList<int>>("expected");
        // The scale is dpi / 96, so 96 leaves all four numbers as they are.
        QTest::newRow("96 is the identity") << 10 << 10 << 1280 << 720 << 96u << QList<int>{10, 10, 1280, 720};
        // 120 / 96 is 1.25: 10 becomes 12.5 and is cut to 12, while 1280 and 720 give exactly 1600
        // and 900. Rounding to nearest could give 13.
        QTest::newRow("120 truncates 12.5") << 10 << 10 << 1280 << 720 << 120u << QList<int>{12, 12, 1600, 900};
        QTest::newRow("144") << 10 << 10 << 1280 << 720 << 144u << QList<int>{15, 15, 1920, 1080};
        QTest::newRow("168 truncates 17.5") << 10 << 10 << 1280 << 720 << 168u << QList<int>{17, 17, 2240, 1260};
        QTest::newRow("192") << 10 << 10 << 1280 << 720 << 192u << QList<int>{20, 20, 2560, 1440};
        // 110 / 96 has no exact binary value. 1280 gives 1466.67, cut to 1466, but 720 gives
        // exactly 825, so an error just below it must not turn it into 824.
        QTest::newRow("110 inexact scale") << 10 << 10 << 1280 << 720 << 110u << QList<int>{11, 11, 1466, 825};
        QTest::newRow("72 shrinks") << 10 << 10 << 1280 << 720 << 72u << QList<int>{7, 7, 960, 540};
        // -10 gives -12.5, and the fraction is dropped to reach -12. Rounding down would give -13.
        QTest::newRow("left monitor truncates toward zero")
            << -10 << -10 << 1280 << 720 << 120u << QList<int>{-12, -12, 1600, 900};
    }
    void scaledRect()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(unsigned, dpi);
        QFETCH(QList<int>, expected);
        // The full name is needed: inside the class, the slot of the same name hides the function.
        // The other tests do likewise.
        const Rect r = lumeno::host::scaledRect(x, y, width, height, dpi);
        // The extra parentheses keep the commas in the braces from splitting the macro's
        // arguments.
        QCOMPARE((QList<int>{r.x, r.y, r.width, r.height}), expected);
    }

    void darkTitleBar_data()
    {
        QTest::addColumn<std::optional<std::uint32_t>>("appsUseLightTheme");
        QTest::addColumn<std::optional<bool>>("expected");
        // An empty optional as the result means "leave the title bar as it is", which is not the
        // same as false.
        QTest::newRow("value missing changes nothing") << std::optional<std::uint32_t>() << std::optional<bool>();
        QTest::newRow("0 is dark") << std::optional<std::uint32_t>(0) << std::optional<bool>(true);
        QTest::newRow("1 is light") << std::optional<std::uint32_t>(1) << std::optional<bool>(false);
        QTest::newRow("other values are light")
            << std::optional<std::uint32_t>(0xFFFFFFFF) << std::optional<bool>(false);
    }
    void darkTitleBar()
    {
        QFETCH(std::optional<std::uint32_t>, appsUseLightTheme);
        QFETCH(std::optional<bool>, expected);
        QCOMPARE(darkTitleBarFor(appsUseLightTheme), expected);
    }

    void wideToUtf8_data()
    {
        QTest::addColumn<QString>("wide");
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("ascii") << QString::fromUtf16(u"lumeno --verbose") << QByteArray("lumeno --verbose");
        QTest::newRow("persian") << QString::fromUtf16(u"سلام لومنو") << QByteArray("سلام لومنو");
        QTest::newRow("empty") << QString() << QByteArray();
        // Both sides of each change in length: U+007F takes one byte, U+0080 and U+07FF two,
        // U+0800 and U+FFFF three.
        QTest::newRow("encoding boundaries")
            << QString::fromUtf16(u"\u007F\u0080\u07FF\u0800\uFFFF")
            << QByteArray("\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF");
        // The last literal is split because "\x80b" would be read as one longer hex escape.
        QTest::newRow("emoji pair") << QString::fromUtf16(u"a😀b") << QByteArray("a\xF0\x9F\x98\x80" "b");
        // The highest surrogate pair, U+10FFFF, in four bytes.
        QTest::newRow("last code point") << QString::fromUtf16(u"\xDBFF\xDFFF") << QByteArray("\xF4\x8F\xBF\xBF");
        // The lengths are given because the NUL would otherwise end both literals after "a".
        QTest::newRow("inner nul kept") << QString::fromUtf16(u"a\0b", 3) << QByteArray("a\0b", 3);
        // One lone surrogate empties the whole result: the valid "ab" before it is not kept. The
        // rows below hold the same for other positions.
        QTest::newRow("lone high at end") << QString::fromUtf16(u"ab\xD83D") << QByteArray();
        QTest::newRow("high before a letter") << QString::fromUtf16(u"\xD83Dx") << QByteArray();
        QTest::newRow("lone low") << QString::fromUtf16(u"ok\xDE00ok") << QByteArray();
        QTest::newRow("pair reversed") << QString::fromUtf16(u"\xDE00\xD83D") << QByteArray();
        // The last two units make a valid pair, but the first high has no low after it, so all is
        // refused.
        QTest::newRow("two highs then low") << QString::fromUtf16(u"\xD83D\xD83D\xDE00") << QByteArray();
    }
    void wideToUtf8()
    {
        QFETCH(QString, wide);
        QFETCH(QByteArray, utf8);
        const std::string out = lumeno::host::wideToUtf8(toU16(wide));
        // Built from pointer and size, so an inner NUL does not cut the comparison short.
        QCOMPARE(QByteArray(out.data(), qsizetype(out.size())), utf8);
    }

    void collectArgs_data()
    {
        QTest::addColumn<QStringList>("argv");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("program only") << QStringList{"./lumeno"} << QStringList{};
        QTest::newRow("order kept, blank kept")
            << QStringList{"./lumeno", "hello world", "second"} << QStringList{"hello world", "second"};
        QTest::newRow("empty argument kept") << QStringList{"./lumeno", "", "x"} << QStringList{"", "x"};
        QTest::newRow("persian") << QStringList{"./lumeno", "گفت‌وگو"} << QStringList{"گفت‌وگو"};
    }
    void collectArgs()
    {
        QFETCH(QStringList, argv);
        QFETCH(QStringList, expected);
        // Owns the bytes that the pointers below point into, so it has to live until the call is
        // over.
        QList<QByteArray> storage;
        std::vector<char *> pointers;
        for (const QString &arg : argv)
            storage << arg.toUtf8();
        // By reference: data() of a copy would point at bytes that go away with the copy.
        for (QByteArray &bytes : storage)
            pointers.push_back(bytes.data());
        // Ends the vector with a null, as main's argv does.
        pointers.push_back(nullptr);
        QCOMPARE(toStringList(lumeno::host::collectArgs(int(argv.size()), pointers.data())), expected);
    }

    void collectArgsWithoutVector()
    {
        QVERIFY(lumeno::host::collectArgs(0, nullptr).empty());
        // A count of 3 without a vector still gives no arguments, so the null decides and the
        // count does not.
        QVERIFY(lumeno::host::collectArgs(3, nullptr).empty());
    }

    void argumentsFromWide_data()
    {
        QTest::addColumn<QStringList>("argv");
        QTest::addColumn<QStringList>("expected");
        // What the system splits from: "C:\Program Files\Lumeno\lumeno.exe" "hello world" second
        QTest::newRow("quoted argument keeps its blank")
            << QStringList{"C:\\Program Files\\Lumeno\\lumeno.exe", "hello world", "second"}
            << QStringList{"hello world", "second"};
        QTest::newRow("program only") << QStringList{"lumeno.exe"} << QStringList{};
        // With nothing split there is no program name to drop either, and the result is just
        // empty.
        QTest::newRow("nothing split") << QStringList{} << QStringList{};
        QTest::newRow("persian") << QStringList{"lumeno.exe", "سلام"} << QStringList{"سلام"};
        // The argument that cannot be converted keeps its place as an empty string, so "after"
        // stays third and does not move up.
        QTest::newRow("unconvertible argument becomes empty")
            << QStringList{"lumeno.exe", "ok", QString::fromUtf16(u"bad\xD800"), "after"}
            << QStringList{"ok", "", "after"};
    }
    void argumentsFromWide()
    {
        QFETCH(QStringList, argv);
        QFETCH(QStringList, expected);
        QCOMPARE(toStringList(lumeno::host::argumentsFromWide(wideArgv(argv))), expected);
    }
};

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestHostLogic)
#include "tst_host_logic.moc"
