/*
 * Pins down how a widget's configuration is read from its JSON text, which defaults fill the gaps,
 * and how it is written back. Most cases are table rows: withMember puts one key into a document,
 * validateFromString or MWidget::fromJson reads it, and the result is either the rewritten value
 * or the path of the key that failed. Flags, numbers and colours travel as JSON texts, so a bare
 * true or 7 is not read like 'true' or '7'. Writing can change a configuration, so the order of
 * toString calls and checks matters in the department test.
 */
#include "data/fixture.h"
#include "data/widget.h"
#include "data/widget_config.h"

#include <QLocale>
#include <QTest>

using namespace lumeno;
using namespace lumeno::json;
using lumeno::testing::failingKey;
using lumeno::testing::fixtureBytes;
using lumeno::testing::fixtureJson;
using lumeno::testing::obj;
using lumeno::testing::q;
using lumeno::testing::withMember;

namespace {

QString fixtureText(const QString &name)
{
    return QString::fromUtf8(fixtureBytes(name));
}

// The configuration read from `text`, written again: the written value of
// `key`, or "<absent>".
QString writtenValue(const QString &text, const QString &key)
{
    // Not const, because writing may fill in departments, as emptiedDepartmentsAreWrittenEmptyOnce
    // shows.
    WiConfig config = WiConfig::validateFromString(text);
    const Json written = config.toJson();
    const Json *value = member(written, key.toStdString());
    // JSON text cannot begin with <, so the marker for a missing key cannot be mistaken for a
    // written value.
    return value ? dumpText(*value) : QStringLiteral("<absent>");
}

}  // namespace

// The expected JSON is mostly spelled with q, where ' stands for the double quote to spare the
// escapes. Tests build their own configuration, so none relies on another; only the default locale
// set at the start is shared.
class TestWidgetConfig : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Under this locale, numbers formatted through the default QLocale get Persian digits, so
        // a colour or count written that way would fail the comparisons with ASCII texts.
        QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
    }

    void readAndWrittenAgainIsTheSameText()
    {
        const QString text = fixtureText("widget_config.json");
        WiConfig config = WiConfig::validateFromString(text);
        // The comparison is exact, so key order and spacing count as well as values. The checks
        // below look at the parsed fields, which a reader that merely carried the text along would
        // not fill.
        QCOMPARE(config.toString(), text);

        QCOMPARE(config.color, std::optional<quint32>(0xFF20232B));
        QCOMPARE(config.whRange->list[11], 780);
        // Index 21 is the last one: the hours list holds 22 entries, as the rows for 21 and 23
        // entries show.
        QCOMPARE(config.whRange->list[21], 1);
        QCOMPARE(config.bsFields.size(), 3);
        QCOMPARE(config.bsFields[2].as, QStringLiteral("-1"));
        QVERIFY(config.bsFields[0].required);
        QCOMPARE(config.departements.size(), 2);
        QCOMPARE(texts(config.departements[1].partners), (QStringList{"op5k2l9qzt", "op8mn2bx4c"}));
        QCOMPARE(config.asigns[0].value, QStringLiteral("/checkout"));
        QCOMPARE(config.omMessage, QStringLiteral("در حال حاضر آنلاین نیستیم.\nپیام بگذارید."));
        QVERIFY(!config.showOperatorsOnLanding);
        QCOMPARE(config.temp, 7);
        QCOMPARE(config.mrph, 12);
    }

    void widgetReply()
    {
        const Json reply = fixtureJson("widget_get_reply.json");
        MWidget widget = MWidget::fromJson(reply["data"]);
        QCOMPARE(widget.au, QStringLiteral("w4q8zr61xk"));
        QCOMPARE(widget.name, QStringLiteral("فروشگاه نمونه"));
        // In the reply, config is a text that itself holds JSON, not a nested object. The inner
        // text must come out of the reader and writer unchanged.
        QCOMPARE(widget.config.toString(), toQString(reply["data"]["config"]));
    }

    void widgetKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("failing");
        // An empty value removes the key. Missing, null, a real object, the text null and broken
        // JSON all fail at config itself, while faults inside a readable configuration add their
        // own path, as in config.temp.
        QTest::newRow("config missing") << "config" << "" << "config";
        QTest::newRow("config null") << "config" << "null" << "config";
        QTest::newRow("config an object") << "config" << "{}" << "config";
        QTest::newRow("config text null") << "config" << q("'null'") << "config";
        QTest::newRow("config not JSON") << "config" << q("'{'") << "config";
        // An empty object is enough, because defaults fill each field; see emptyConfiguration.
        QTest::newRow("config empty object") << "config" << q("'{}'") << "<accepted>";
        QTest::newRow("config bad value") << "config" << q("'{\\'temp\\':7}'") << "config.temp";
        QTest::newRow("config bad department")
            << "config" << q("'{\\'departements\\':[{\\'code\\':\\'a\\'}]}'") << "config.departements[0].image";
        // These five have no default: leaving one out and giving it a number both fail under its
        // own name.
        for (const char *key : {"id", "au", "name", "title", "content"}) {
            QTest::addRow("%s missing", key) << key << "" << key;
            QTest::addRow("%s number", key) << key << "1" << key;
        }
    }
    void widgetKeys()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, failing);
        const Json doc = withMember(fixtureJson("widget_get_reply.json")["data"], key, value);
        QCOMPARE(failingKey([&] { MWidget::fromJson(doc); }), failing);
    }

    void emptyConfiguration()
    {
        WiConfig c = WiConfig::validateFromString(QStringLiteral("{}"));
        // Flags start off when their key is missing. showOperatorsOnLanding, checked next, is the
        // exception and starts on.
        for (bool off : {c.nightmode, c.mail, c.enaFile, c.enaVoice, c.rating, c.btact, c.btactWO, c.landingphotoEn,
                         c.bsShowMessage, c.omShowWidget, c.omShowMessage})
            QVERIFY(!off);
        QVERIFY(c.showOperatorsOnLanding);
        QCOMPARE(c.pattern, QStringLiteral("pt4"));
        QCOMPARE(c.lang, QStringLiteral("fa"));
        QCOMPARE(c.tabMode, QStringLiteral("1"));
        QCOMPARE(c.temp, 9);
        QCOMPARE(c.mrph, 6);
        // Missing hours are read as a present default range, not as an absent optional, so a later
        // write includes them.
        QCOMPARE(c.whRange, std::optional<WorkingHRange>(WorkingHRange()));
        QCOMPARE(c.departements.size(), 1);
        QCOMPARE(c.departements[0].code, QStringLiteral("firstDefault"));
        QCOMPARE(c.departements[0].image, QStringLiteral("👩‍💻"));
        // Colour and the two pictures stay absent after reading, though the writer treats them
        // differently: it leaves color out but writes the pictures as the text null.
        QVERIFY(!c.color);
        QVERIFY(!c.picture);
        QVERIFY(!c.landingphoto);
    }

    // Each row reads {key: value} (value empty: no key) and shows what the
    // writer then emits for that key, or the key of the parse fault.
    void values_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("written");

        // Only the text 'true' switches a flag on. JSON true, a number, null or another text such
        // as 'yes' gives 'false', without a fault.
        QTest::newRow("flag text true") << "enaFile" << q("'true'") << q("'true'");
        QTest::newRow("flag JSON true") << "enaFile" << "true" << q("'false'");
        QTest::newRow("flag other text") << "nightmode" << q("'yes'") << q("'false'");
        QTest::newRow("flag number") << "rating" << "1" << q("'false'");
        QTest::newRow("flag null") << "btact" << "null" << q("'false'");
        QTest::newRow("present-only flag") << "om_showWidget" << q("'true'") << q("'true'");
        // Missing or null leaves this flag on, but a value that is present follows the common
        // rule, so even JSON true turns it off.
        QTest::newRow("landing operators false") << "showOperatorsOnLanding" << q("'false'") << q("'false'");
        QTest::newRow("landing operators no") << "showOperatorsOnLanding" << q("'no'") << q("'false'");
        QTest::newRow("landing operators JSON true") << "showOperatorsOnLanding" << "true" << q("'false'");
        QTest::newRow("landing operators missing") << "showOperatorsOnLanding" << "" << q("'true'");
        QTest::newRow("landing operators null") << "showOperatorsOnLanding" << "null" << q("'true'");

        QTest::newRow("colour hex") << "color" << q("'0xff20232b'") << q("'0xff20232b'");
        QTest::newRow("colour upper hex") << "color" << q("'0xFF20232B'") << q("'0xff20232b'");
        // 4280296235 is 0xff20232b in decimal, so both spellings are rewritten as the same
        // lower-case hex.
        QTest::newRow("colour decimal") << "color" << q("'4280296235'") << q("'0xff20232b'");
        // Only the low 32 bits are kept: 0x1ff20232b loses its leading 1, and -1 wraps to
        // 0xffffffff instead of failing.
        QTest::newRow("colour beyond 32 bits") << "color" << q("'0x1ff20232b'") << q("'0xff20232b'");
        QTest::newRow("colour negative") << "color" << q("'-1'") << q("'0xffffffff'");
        QTest::newRow("colour zero") << "color" << q("'0'") << q("'0x0'");
        // The words red and blue are read as fixed colours, but green is a fault. A missing or
        // null colour is none, and its key is then not written at all.
        QTest::newRow("colour red") << "color" << q("'red'") << q("'0xffff5252'");
        QTest::newRow("colour blue") << "color" << q("'blue'") << q("'0xff448aff'");
        QTest::newRow("colour missing") << "color" << "" << "<absent>";
        QTest::newRow("colour null") << "color" << "null" << "<absent>";
        QTest::newRow("colour word") << "color" << q("'green'") << "fail:color";
        QTest::newRow("colour bare prefix") << "color" << q("'0x'") << "fail:color";
        QTest::newRow("colour number") << "color" << "4280296235" << "fail:color";

        // Whole numbers are accepted only as texts: '7' and '-2' pass, while a bare 7, '7.5' and
        // 'many' fail. Null gives the default, 9 for temp.
        QTest::newRow("temp text") << "temp" << q("'7'") << q("'7'");
        QTest::newRow("temp number") << "temp" << "7" << "fail:temp";
        QTest::newRow("temp real text") << "temp" << q("'7.5'") << "fail:temp";
        QTest::newRow("temp null") << "temp" << "null" << q("'9'");
        QTest::newRow("mrph text") << "mrph" << q("'-2'") << q("'-2'");
        QTest::newRow("mrph word") << "mrph" << q("'many'") << "fail:mrph";

        const QString zeros = q("'[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]'");
        QTest::newRow("hours missing") << "whRange" << "" << zeros;
        // Entries past the 22nd are dropped, so 1 to 23 comes back as 1 to 22, but a list one
        // entry short fails as a whole.
        QTest::newRow("hours 23") << "whRange" << q("'[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23]'")
                                  << q("'[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22]'");
        QTest::newRow("hours 21") << "whRange" << q("'[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21]'")
                                  << "fail:whRange";
        QTest::newRow("hours raw list") << "whRange" << "[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]"
                                        << "fail:whRange";
        // A real number is refused even when it is whole: 1.0 at index 21 fails, and the fault
        // names that index.
        QTest::newRow("hours real entry") << "whRange"
                                          << q("'[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1.0]'")
                                          << "fail:whRange[21]";
        QTest::newRow("hours not JSON") << "whRange" << q("'[0,'") << "fail:whRange";

        const QString defaultTeam = q("[{'code':'firstDefault','image':'👩‍💻','title':'گفتگوی آنلاین',"
                                      "'content':'هر سوالی دارید پاسخگو هستیم!','partners':[]}]");
        // A list that is empty, missing or holds nothing but nulls is replaced by the one default
        // department, so a configuration that was read has at least one.
        QTest::newRow("departments empty") << "departements" << "[]" << defaultTeam;
        QTest::newRow("departments nulls") << "departements" << "[null,null]" << defaultTeam;
        QTest::newRow("departments missing") << "departements" << "" << defaultTeam;
        // partners has no default: a department must bring the list, even if it is empty as in the
        // default one. The fault's path gives the department's index before the key.
        QTest::newRow("department without partners")
            << "departements" << q("[{'code':'a','image':'b','title':'c','content':'d'}]")
            << "fail:departements[0].partners";
        QTest::newRow("department partners text")
            << "departements" << q("[{'code':'a','image':'b','title':'c','content':'d','partners':'x'}]")
            << "fail:departements[0].partners";
        QTest::newRow("department a text") << "departements" << q("['a']") << "fail:departements[0]";
        QTest::newRow("departments an object") << "departements" << "{}" << "fail:departements";

        // Null entries are skipped, not kept as gaps, so two entries with a leading null are
        // written back as one.
        QTest::newRow("rules skip nulls")
            << "asigns" << q("[null,{'code':'equals','tag':'t','value':'v','operators':['o']}]")
            << q("[{'code':'equals','tag':'t','value':'v','operators':['o']}]");
        QTest::newRow("rule without value")
            << "asigns" << q("[{'code':'equals','tag':'t','operators':[]}]") << "fail:asigns[0].value";
        QTest::newRow("rule a number") << "asigns" << "[3]" << "fail:asigns[0]";

        // A field's required follows the flag rule above: JSON true is not the text 'true' and is
        // written as 'false'.
        QTest::newRow("field flag JSON") << "bs_fields" << q("[{'title':'نام','as':'1','required':true}]")
                                         << q("[{'title':'نام','as':'1','required':'false'}]");
        QTest::newRow("field as number") << "om_fields" << q("[{'title':'t','as':1}]") << "fail:om_fields[0].as";
        QTest::newRow("articles skip nulls") << "mAr" << q("[null,'q1']") << q("['q1']");
        QTest::newRow("article number") << "mAr" << "[1]" << "fail:mAr[0]";

        // An absent picture and one whose text is null are written alike, so the written form
        // cannot tell them apart; newConfiguration meets this when it reads its text back.
        QTest::newRow("picture missing") << "picture" << "" << q("'null'");
        QTest::newRow("picture text null") << "picture" << q("'null'") << q("'null'");
        QTest::newRow("picture number") << "picture" << "1" << "fail:picture";
        QTest::newRow("landing photo null") << "landingphoto" << "null" << q("'null'");
        QTest::newRow("pattern null") << "pattern" << "null" << q("'pt4'");
        QTest::newRow("pattern number") << "pattern" << "4" << "fail:pattern";
        QTest::newRow("language list") << "lang" << "[]" << "fail:lang";
        QTest::newRow("tab mode") << "tabMode" << q("'0'") << q("'0'");
        QTest::newRow("prompt Persian") << "prompt" << q("'سلام / خوش آمدید'") << q("'سلام / خوش آمدید'");
        QTest::newRow("prompt number") << "prompt" << "1" << "fail:prompt";
        QTest::newRow("offline message boolean") << "om_message" << "false" << "fail:om_message";
    }
    void values()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, written);
        // The document holds this one key or none, so the other fields take their defaults and a
        // fault can only come from the key under test.
        const QString text = dumpText(withMember(Json::object(), key, value));
        if (written.startsWith(QStringLiteral("fail:"))) {
            // mid(5) drops the five characters of fail:, so fail:whRange[21] is compared as
            // whRange[21].
            QCOMPARE(failingKey([&] { WiConfig::validateFromString(text); }), written.mid(5));
            return;
        }
        QCOMPARE(writtenValue(text, key), written);
    }

    void notAnObject()
    {
        // The fault names no key here, since the whole text is at fault. The fourth text is a JSON
        // string that looks like an object, and the last is cut short.
        for (const char *text : {"", "[]", "null", "\"{}\"", "{"})
            QCOMPARE(failingKey([&] { WiConfig::validateFromString(QString::fromLatin1(text)); }), QString());
    }

    void emptiedDepartmentsAreWrittenEmptyOnce()
    {
        WiConfig config = WiConfig::validateFromString(fixtureText("widget_config.json"));
        config.departements.clear();
        // The first write still shows the list as empty, and only then puts the default department
        // back into the object. The second write therefore differs from the first, and swapping
        // these checks would break them.
        QVERIFY(config.toString().contains(q("'departements':[],")));
        QCOMPARE(config.departements.size(), 1);
        QCOMPARE(config.departements[0].code, QStringLiteral("firstDefault"));
        QVERIFY(config.toString().contains(q("'departements':[{'code':'firstDefault',")));
    }

    void newConfiguration()
    {
        // A configuration built here differs from one read from {}: its pattern is pt5 instead of
        // pt4, and it has no hours, so whRange does not appear in the text.
        WiConfig config(kBlueAccent, {defaultDepartment()}, true, false, QStringLiteral("en"), true,
                        QStringLiteral("0"));
        const QString text = config.toString();
        QCOMPARE(text, q("{'nightmode':'true','color':'0xff448aff','bs_showMessage':'false','bs_message':'',"
                         "'bs_fields':[],'om_showWidget':'false','om_showMessage':'false','mail':'false',"
                         "'mail_title':'','mail_content':'','om_message':'','picture':'null','pattern':'pt5',"
                         "'lang':'en','bpid':'','bpuid':'','tabMode':'0','landingphoto':'null','ratingmessage':'',"
                         "'om_fields':[],'departements':[{'code':'firstDefault','image':'👩‍💻',"
                         "'title':'گفتگوی آنلاین','content':'هر سوالی دارید پاسخگو هستیم!','partners':[]}],"
                         "'mAr':[],'asigns':[],'btact':'false','landingphotoEn':'false','btactWO':'false',"
                         "'enaVoice':'false','enaFile':'true','showOperatorsOnLanding':'true','rating':'true',"
                         "'prompt':'','temp':'9','mrph':'6'}"));

        // Read back: the same values, but for the texts "null" and the hours.
        WiConfig back = WiConfig::validateFromString(text);
        QCOMPARE(back.picture, std::optional<QString>(QStringLiteral("null")));
        QCOMPARE(back.whRange, std::optional<WorkingHRange>(WorkingHRange()));
        back.picture.reset();
        back.landingphoto.reset();
        // Reading filled in 22 zeros for the missing hours, and they would be written as an extra
        // whRange key. Without this reset the texts could not match.
        back.whRange.reset();
        QCOMPARE(back.toString(), text);
    }

    void configurationWithoutColourIsWritable()
    {
        WiConfig config = WiConfig::validateFromString(q("{'lang':'en'}"));
        const QString text = config.toString();
        QVERIFY(!text.contains(QStringLiteral("\"color\"")));
        // With no colour, bs_showMessage follows nightmode directly, in the place where color
        // would stand.
        QVERIFY(text.startsWith(q("{'nightmode':'false','bs_showMessage':'false',")));
        QVERIFY(!WiConfig::validateFromString(text).color);
        // Reading and writing a second time changes nothing, so the defaults filled in by the
        // first pass are stable.
        QCOMPARE(WiConfig::validateFromString(text).toString(), text);
    }

    void colourTexts_data()
    {
        QTest::addColumn<quint32>("color");
        QTest::addColumn<QString>("text");
        // QTest checks a cell's type against its column, and a plain 0 or 0xABC is an int, hence
        // the quint32 casts.
        QTest::newRow("opaque") << quint32(0xFF20232B) << "0xff20232b";
        // colorText does not pad to eight digits: 0x00000ABC becomes 0xabc, and zero keeps a
        // single digit.
        QTest::newRow("leading zeros dropped") << quint32(0x00000ABC) << "0xabc";
        QTest::newRow("zero") << quint32(0) << "0x0";
        QTest::newRow("all bits") << quint32(0xFFFFFFFF) << "0xffffffff";
    }
    void colourTexts()
    {
        QFETCH(quint32, color);
        QFETCH(QString, text);
        QCOMPARE(colorText(color), text);
    }
};

QTEST_GUILESS_MAIN(TestWidgetConfig)
#include "tst_widget_config.moc"
