// The composer's and the header's rules that need no widget: modes,
// suggestion filters, what is sent, the upload limit, the emoji backspace,
// the departments offered.

#include "gen_l10n/app_localizations.h"
#include "ui/chat/chat_header.h"
#include "ui/chat/department_chip.h"
#include "ui/chat/department_chips.h"
#include "ui/chat/composer.h"
#include "ui/chat/composer_logic.h"

#include <QTest>

using namespace lumeno;

namespace {

// Each element's code is the article's code followed by its text, so "x" in a1 becomes "a1x" and
// elements stay distinct between articles.
HelpQustion logicArticle(const QString &code, const QString &title, const QString &widgetAu, QStringList elements = {})
{
    HelpQustion q;
    q.code = code;
    q.title = title;
    q.widgetAu = widgetAu;
    for (const QString &data : elements)
        q.elements << HelpElement{code + data, QStringLiteral("text"), data};
    return q;
}

QuickReplyPtr reply(const QString &title, const QString &content)
{
    return std::make_shared<QuickReply>(QString(), title, content);
}

// For articles this gives the codes, not the titles, so the expected lists can be written as "a1"
// or "a2". The overload for quick replies does return titles.
QStringList titles(const QList<HelpQustion> &list)
{
    QStringList out;
    for (const auto &q : list)
        out << q.code;
    return out;
}

QStringList titles(const QList<QuickReplyPtr> &list)
{
    QStringList out;
    for (const auto &r : list)
        out << r->title;
    return out;
}

Team logicTeam(const QString &code, json::Json partners = json::Json::array())
{
    Team t;
    t.code = code;
    t.title = code;
    t.partners = std::move(partners);
    return t;
}

// a3 shares a word with a1 but belongs to another widget, so a missing widget filter would show up
// at once. Only a1 has elements; the others serve the fallback of the subtitle.
const QList<HelpQustion> kArticles{logicArticle("a1", "ارسال سفارش", "wi1", {"x", "زمان ارسال"}),
                                   logicArticle("a2", "بازگشت کالا", "wi1"),
                                   logicArticle("a3", "ارسال رایگان", "wi2"),
                                   logicArticle("a4", "Shipping", "wi1")};
// The last reply has a Latin title and Persian content, so a match by title and a match by content
// can be told apart.
const QList<QuickReplyPtr> kReplies{reply("سلام", "سلام، چطور کمکتان کنم؟"), reply("قیمت", "قیمت در صفحه است"),
                                    reply("bye", "خداحافظ")};

}  // namespace

// Follows one typed text through plain functions: composerMode reads its leading dots, the two
// suggestion filters take the same raw text, composerData picks what to send from their lists, and
// composerMessage wraps it. No state is kept between the tests except the installed translations.
class TestComposerLogic : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Only dots at the start count: one means a quick reply, two or more an article, and "a.b"
    // stays plain.
    void modes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");
        QTest::newRow("empty") << "" << int(ComposerMode::Plain);
        QTest::newRow("plain") << "سلام" << int(ComposerMode::Plain);
        QTest::newRow("dot inside") << "a.b" << int(ComposerMode::Plain);
        QTest::newRow("one dot") << "." << int(ComposerMode::QuickReply);
        QTest::newRow("dot word") << ".قیم" << int(ComposerMode::QuickReply);
        QTest::newRow("two dots") << ".." << int(ComposerMode::Article);
        QTest::newRow("three dots") << "...x" << int(ComposerMode::Article);
    }
    void modes()
    {
        QFETCH(QString, text);
        QFETCH(int, mode);
        QCOMPARE(int(composerMode(text)), mode);
    }

    void articleFilter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("all of the widget") << ".." << QStringList{"a1", "a2", "a4"};
        QTest::newRow("a word") << "..ارسال" << QStringList{"a1"};
        QTest::newRow("case matters") << "..shipping" << QStringList{};
        // With both pairs taken out, "..Ship..ping" becomes "Shipping", the title of a4.
        QTest::newRow("every pair of dots goes") << "..Ship..ping" << QStringList{"a4"};
        // Without leading dots nothing is filtered: all three articles of wi1 come back, although
        // "x" occurs only in a1.
        QTest::newRow("plain text lists all") << "x" << QStringList{"a1", "a2", "a4"};
    }
    void articleFilter()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        QCOMPARE(titles(articleSuggestions(kArticles, "wi1", text)), codes);
    }

    void quickReplyFilter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("one dot lists all") << "." << QStringList{"سلام", "قیمت", "bye"};
        QTest::newRow("by title") << ".قیم" << QStringList{"قیمت"};
        QTest::newRow("by content") << ".خداح" << QStringList{"bye"};
        // Here single dots go as well, wherever they stand: ".b.y" becomes "by", which is found in
        // "bye".
        QTest::newRow("every dot goes") << ".b.y" << QStringList{"bye"};
        QTest::newRow("none") << ".zzz" << QStringList{};
    }
    void quickReplyFilter()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, titles);
        // The fetched column is a local variable called titles that hides the function, so the
        // call needs the leading colons.
        QCOMPARE(::titles(quickReplySuggestions(kReplies, text)), titles);
    }

    void dataSent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("data");  // "<none>" for nothing sent
        QTest::newRow("plain") << "سلام" << "سلام";
        QTest::newRow("quick reply match sends its content") << ".قیم" << "قیمت در صفحه است";
        // A quick reply without a match falls back to the typed text with its dot, while an
        // article without a match gives no value at all, as the last row shows.
        QTest::newRow("quick reply without match sends the text") << ".zzz" << ".zzz";
        QTest::newRow("article sends the first code") << ".." << "a1";
        QTest::newRow("article by word") << "..بازگشت" << "a2";
        QTest::newRow("article without match sends nothing") << "..zzz" << "<none>";
    }
    void dataSent()
    {
        QFETCH(QString, text);
        QFETCH(QString, data);
        // The article list is not empty for plain text, as articleFilter shows, yet the text
        // itself must be sent. So the mode decides, not which list has entries.
        const auto chosen = composerData(text, articleSuggestions(kArticles, "wi1", text),
                                         quickReplySuggestions(kReplies, text));
        QCOMPARE(chosen.value_or(QStringLiteral("<none>")), data);
    }

    void quickReplyAdd()
    {
        // The dot is dropped, the typed word is kept, and the content follows after a space.
        QCOMPARE(quickReplyAddText(".قیم", "قیمت در صفحه است"), QStringLiteral("قیم قیمت در صفحه است"));
        QCOMPARE(quickReplyAddText(".a.b", "c"), QStringLiteral("a.b c"));  // only the first dot goes
    }

    void articleSubtitles()
    {
        AppLocalizations::install(lookupAppLocalizations(QStringLiteral("en")));
        // a1 has two elements and the second is its subtitle; a2 has none and gets the translated
        // word instead.
        QCOMPARE(articleSubtitle(kArticles.at(0), AppLocalizations::of()), QStringLiteral("زمان ارسال"));
        QCOMPARE(articleSubtitle(kArticles.at(1), AppLocalizations::of()), QStringLiteral("articles"));
    }

    void uploadLimits()
    {
        Invoice five;
        five.upload = 5;
        // wi1 is listed twice on purpose, and an entry without an invoice gives no limit.
        const QList<PartnerWidget> partners{{"wi0", "op", std::nullopt}, {"wi1", "op", five}, {"wi1", "op2", Invoice{}}};
        QCOMPARE(uploadLimit(partners, "wi1"), std::optional<qint64>(5));  // the first entry of the widget
        QCOMPARE(uploadLimit(partners, "wi0"), std::nullopt);               // credit refused
        QCOMPARE(uploadLimit(partners, "wi9"), std::nullopt);               // operator chat, unknown widget
        // The limit is in units of 1048576 bytes and is itself allowed: 5242880 bytes pass for 5,
        // one byte more does not.
        QVERIFY(!exceedsUploadLimit(5 * 1048576LL, 5));
        QVERIFY(exceedsUploadLimit(5 * 1048576LL + 1, 5));
        // A limit of 0 is a real limit, not "unlimited": only an empty file passes.
        QVERIFY(!exceedsUploadLimit(0, 0));
        QVERIFY(exceedsUploadLimit(1, 0));
    }

    void uploadAlertNamesTheLimit()
    {
        AppLocalizations::install(lookupAppLocalizations(QStringLiteral("en")));
        QCOMPARE(uploadLimitText(5, AppLocalizations::of()),
                 QStringLiteral("It is not possible to send a file with this size (maximum 5 MB)."));
        // The installed translation is global and outlasts the test, so any test that reads a text
        // has to install its language first.
        AppLocalizations::install(lookupAppLocalizations(QStringLiteral("fa")));
        QCOMPARE(uploadLimitText(44, AppLocalizations::of()),
                 QStringLiteral("امکان ارسال فایل با این حجم وجود ندارد ( حداکثر 44 مگابایت )"));
    }

    void backspaceRemovesWholeCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("left");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("letter") << "ab" << "a";
        QTest::newRow("persian") << "سلام" << "سلا";
        QTest::newRow("emoji beyond 16 bits") << "hi😀" << "hi";
        // The hand and its skin tone are two code points, four UTF-16 units, and must go together.
        QTest::newRow("skin tone") << "x👍🏽" << "x";
        // Three emoji held by two joiners, eight UTF-16 units in all, count as one character.
        QTest::newRow("joined family") << "a👨‍👩‍👧" << "a";
        // A flag is a pair of regional letters; taking only the last would leave a lone letter
        // sign behind.
        QTest::newRow("flag") << "b🇮🇷" << "b";
        QTest::newRow("with selector") << "c❤️" << "c";
    }
    void backspaceRemovesWholeCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QString, left);
        const QString result = removeLastCharacter(text);
        QCOMPARE(result, left);
        // A surrogate needs its partner, so a result of one single unit must not be a surrogate.
        for (const QChar c : result)
            QVERIFY(!c.isSurrogate() || result.size() > 1);
        QVERIFY(result.toUtf8() == left.toUtf8());
    }

    // From the start the caret goes to the end, from the end to the start, and -1 stands for
    // anything between. With an empty text both ends are 0, so the answer is 0.
    void narrowTap()
    {
        QCOMPARE(narrowTapCaret(0, 5), 5);
        QCOMPARE(narrowTapCaret(5, 5), 0);
        QCOMPARE(narrowTapCaret(2, 5), -1);
        QCOMPARE(narrowTapCaret(0, 0), 0);
    }

    void botLines()
    {
        // The percentage is rounded, not cut off: 87.6 becomes 88 and 12.4 becomes 12. The sign
        // stands before the number.
        QCOMPARE(botResponseLine(87.6, "ارسال رایگان است"), QStringLiteral("%88 - ارسال رایگان است"));
        QCOMPARE(botResponseLine(12.4, "x"), QStringLiteral("%12 - x"));
    }

    void composerMessages()
    {
        Visitor v;
        v.au = "visita0001";
        v.widgetAu = "wishop0001";
        const auto m = composerMessage(ComposerMode::Article, "a1", v, logicTeam("sales"));
        QCOMPARE(m->type, QStringLiteral("article"));
        QCOMPARE(m->data, QStringLiteral("a1"));
        QCOMPARE(m->id.size(), 5);
        QCOMPARE(m->visitor, OptText("visita0001"));
        QCOMPARE(m->department, OptText("sales"));
        // The channel joins the visitor's au and the widget's au with a hyphen.
        QCOMPARE(m->channel, std::optional<OptText>(OptText("visita0001-wishop0001")));
        QVERIFY(!m->reply && !m->from && !m->time);
        // A quick reply travels as ordinary text; only an article has a type of its own.
        QCOMPARE(composerMessage(ComposerMode::QuickReply, "x", v, logicTeam("all"))->type, QStringLiteral("TEXT"));
    }

    void departments()
    {
        ChatScreenShowMessages state;
        state.visitor = std::make_shared<Visitor>();
        state.visitor->widgetAu = "wi1";
        MWidget first;
        // Shares its au with the widget named last but has a different department, so the result
        // shows which of the two was used.
        first.au = "wi1";
        first.config.departements = {logicTeam("old")};
        MWidget last;
        last.au = "wi1";
        last.config.departements = {logicTeam("open"), logicTeam("mine", json::Json::array({"opme", "opother"})),
                                    logicTeam("theirs", json::Json::array({"opother"}))};
        MWidget other;
        other.au = "wi2";
        other.config.departements = {logicTeam("elsewhere")};
        QStringList codes;
        for (const Team &t : chatDepartments(state, {first, last, other}, "opme"))
            codes << t.code;
        QCOMPARE(codes, (QStringList{"open", "mine"}));  // the last widget of the au; hidden when listing others only

        // With this id the widgets' departments are passed over, though both widgets are still
        // handed in, and the state's own team is returned alone.
        state.visitor->id = "operator";
        state.team = logicTeam("all");
        const auto op = chatDepartments(state, {first, last}, "opme");
        QCOMPARE(op.size(), 1);
        QCOMPARE(op.first().code, QStringLiteral("all"));
    }

    // The underscore matters: a member called titles would hide the free function that
    // articleFilter calls without a qualifier.
    void titles_()
    {
        Visitor v;
        v.ip = "10.0.0.7";
        QCOMPARE(chatTitle(v), QStringLiteral("10.0.0.7"));
        v.name = QStringLiteral("مریم");
        QCOMPARE(chatTitle(v), QStringLiteral("مریم"));
    }
};

// Runs without a GUI application, so no test in this class may create a widget, even though widget
// headers are included.
QTEST_GUILESS_MAIN(TestComposerLogic)
#include "tst_composer_logic.moc"
