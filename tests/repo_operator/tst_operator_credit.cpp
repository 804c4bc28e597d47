#include "data/repository/operator_repository.h"
#include "operator_fixture.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTest>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// Writes only some of the fields, enough to tell which plan came back. The conversations are a
// floating-point number, so 320 appears as 320.0 in the expected text.
Json invoiceOf(const std::optional<Invoice> &invoice)
{
    if (!invoice)
        return nullptr;
    Json out = Json::object();
    out["code"] = json::str(invoice->code);
    out["account"] = json::str(invoice->account);
    out["conversations"] = invoice->conversations;
    out["status"] = json::str(invoice->status);
    return out;
}

// Keeps the order in which the service lists the invoices, so the tests check that order too.
Json codesOf(const QList<Invoice> &list)
{
    Json out = Json::array();
    for (const Invoice &invoice : list)
        out.push_back(json::str(invoice.code));
    return out;
}

Json analyticsOf(const std::optional<OpAnalyticsModel> &model)
{
    return model ? model->toJson() : Json(nullptr);
}

// The service names the stored photo itself.
Json addressOf(const std::optional<QString> &address)
{
    if (!address)
        return nullptr;
    // The port and the ten characters after the widget's id differ between runs. The two groups
    // keep the fixed parts, so a matching address becomes "pictures/landing/wishop0001-*.png".
    static const QRegularExpression shape(QStringLiteral("^http://127\\.0\\.0\\.1:[0-9]+/(pictures/landing/"
                                                         "wishop0001-)[a-z0-9]{10}(\\.png)$"));
    QString out = *address;
    // An address of another shape passes through unchanged, so the comparison fails and shows it
    // in full.
    return json::str(out.replace(shape, QStringLiteral("\\1*\\2")));
}

// The buy and expiry dates and the brand flag are left at their defaults, which appear in
// kOrderData as "0", "0" and "false".
Invoice johnsOrder()
{
    Invoice invoice;
    invoice.code = QStringLiteral("1234567890");
    invoice.account = kJohn;
    invoice.conversations = 400;
    invoice.operators = 2;
    invoice.archive = 3;
    invoice.upload = 20;
    invoice.modifyDate = 1716000000000;
    invoice.price = 990000;
    invoice.status = QStringLiteral("wait");
    return invoice;
}

// The invoice's numbers travel as strings, and the conversations as "400.0" because they are
// floating-point. The code and the account are missing here since addInvoice sends them as keys of
// their own.
const QString kOrderData = QStringLiteral(
    R"({"conversations":"400.0","operators":"2","archive":"3","upload":"20","modifyDate":"1716000000000",)"
    R"("buyDate":"0","expDate":"0","price":"990000","status":"wait","noBrand":"false"})");

// Reads the text in the machine's local time zone. timeText() writes in the same zone, so
// converting there and back gives the same text wherever the test runs.
qint64 localSeconds(const char *time)
{
    return QDateTime::fromString(QString::fromLatin1(time), QStringLiteral("yyyy-MM-dd HH:mm:ss")).toSecsSinceEpoch();
}

// One day of the sample conversations in the shop.
const qint64 kDayStart = localSeconds("2024-05-12 00:00:00");
// The last second of the day, 86399 seconds after kDayStart unless the clocks change that day.
const qint64 kDayEnd = localSeconds("2024-05-12 23:59:59");

// Eight leading bytes and 24 zeros make the 32 bytes named in the upload rows. A change of length
// here has to be made there as well.
QByteArray png()
{
    return QByteArray::fromHex("89504e470d0a1a0a") + QByteArray(24, '\0');
}

const AccountCalls &creditCalls()
{
    // What a refusal looks like depends on the return type: null for a single invoice, an empty
    // array for the list, false for a flag and 0 for the price. For the list and the price, the
    // caller therefore cannot tell a refusal from a real empty list or a real 0.
    static const AccountCalls all{
        {QStringLiteral("getRemaning"),
         {QStringLiteral("invoice/get-remaining.php"),
          {"EG invoice/get-remaining.php", "browser={browser}", "au=" + kSara},
          [] { return answerOf(repo().getRemaning(kSara), invoiceOf); },
          R"({"code":"4820193746","account":"opsara0001","conversations":320.0,"status":"purchased"})", "null", {}}},
        {QStringLiteral("getAIRemaning"),
         {QStringLiteral("invoice/get-ai-remaining.php"),
          {"EG invoice/get-ai-remaining.php", "browser={browser}", "au=" + kShop},
          [] { return answerOf(repo().getAIRemaning(kShop), invoiceOf); },
          R"({"code":"5531907264-aibot","account":"wishop0001","conversations":12.5,"status":"purchased"})", "null",
          {}}},
        {QStringLiteral("getInvoices"),
         {QStringLiteral("invoice/get-invoices.php"),
          {"EG invoice/get-invoices.php", "browser={browser}", "au=" + kSara},
          [] { return answerOf(repo().getInvoices(kSara), codesOf); },
          R"(["4820193746","9017364528"])", "[]", {}}},
        {QStringLiteral("makeFree"),
         {QStringLiteral("invoice/free.php"),
          {"EG invoice/free.php", "browser={browser}", "au=" + kJohn},
          [] { return answerOf(repo().makeFree(kJohn)); },
          "true", "false", {}}},
        {QStringLiteral("addInvoice"),
         {QStringLiteral("invoice/add.php"),
          {"EG invoice/add.php", "browser={browser}", "au=" + kJohn, "code=1234567890", "data=" + kOrderData},
          [] { return answerOf(repo().addInvoice(johnsOrder())); },
          "true", "false", {}}},
        {QStringLiteral("getDollarPrice"),
         {QStringLiteral("php/bot/dollar-price.php"),
          {"GET php/bot/dollar-price.php"},
          [] { return answerOf(repo().getDollarPrice(), [](qint64 price) { return Json(price); }); },
          "600000", "0", {}}},
    };
    return all;
}

// The reverse of localSeconds(), with the same format and time zone. The expected start and end
// times of the statistics are built with it.
QString timeText(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Statistics and pictures.
const AccountCalls &profileCalls()
{
    // In the statistics row, at and mtr are in milliseconds: the 358 s of writing appear as 358000
    // and the 52 s before the answer as 52000. The value 50 for ppr fits one answered conversation
    // out of two, in percent.
    static const AccountCalls all{
        {QStringLiteral("getAnalytics"),
         {QStringLiteral("analytics/op.php"),
          {"EP analytics/op.php", "browser={browser}", "au=" + kSara, "wi=" + kShop,
           "st=" + QString::number(kDayStart), "et=" + QString::number(kDayEnd)},
          [] { return answerOf(repo().getAnalytics(kSara, kShop, kDayStart, kDayEnd), analyticsOf); },
          // Sara answered one of the day's two conversations, 52 s after it
          // began, and wrote for 358 s.
          R"({"startTime":")" + timeText(kDayStart) + R"(","endTime":")" + timeText(kDayEnd)
              + R"(","ppr":50,"at":358000,"mtpd":358000,"ps":"0","ac":1,"mtr":52000,"mtc":0,"cs":2,"cr":4,"am":6})",
          "null", {}}},
        {QStringLiteral("setProfilePhoto"),
         {QStringLiteral("php/op/upload-profile-photo.php"),
          {"MP php/op/upload-profile-photo.php", "browser={browser}", "newp=4455667788990011223344556",
           "lastp=none", "au=" + kJohn, "file=file 32 bytes"},
          [] {
              // The third argument names the earlier picture; "none" stands for no picture and
              // goes out as it is in "lastp".
              return answerOf(repo().setProfilePhoto(png(), QStringLiteral("4455667788990011223344556"),
                                                     QStringLiteral("none"), kJohn));
          },
          "true", "false", {}}},
        // Whatever the caller names it, "zx" goes out.
        {QStringLiteral("uploadLandingPhoto"),
         {QStringLiteral("php/wi/upload-landing-photo.php"),
          {"MP php/wi/upload-landing-photo.php", "browser={browser}", "newp=zx", "wiau=" + kShop,
           "file=file 32 bytes"},
          [] { return answerOf(repo().uploadLandingPhoto(png(), QStringLiteral("my-photo"), kShop), addressOf); },
          R"("pictures/landing/wishop0001-*.png")", "null", {}}},
    };
    return all;
}

// Runs a call that has no table row. Only the run member is filled, so the error text is not
// searched for secrets and no request is compared.
QString outcome(const std::function<QCoro::Task<Json>()> &run)
{
    return outcomeOf(AccountCall{{}, {}, run, {}, {}, {}});
}

}  // namespace

class TestOperatorCredit : public QObject {
    Q_OBJECT
private:
    AccountFixture m_fixture;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void init() { m_fixture.reset(); }

    void creditAnswers_data() { addAnswerRows(creditCalls()); }
    void creditAnswers() { checkAnswer(m_fixture, creditCalls()); }

    void profileAnswers_data() { addAnswerRows(profileCalls()); }
    void profileAnswers() { checkAnswer(m_fixture, profileCalls()); }

    // What the service keeps must have the form the console reads, or the
    // read fails rather than passing for an answer.
    void unreadableRecordsFail_data()
    {
        QTest::addColumn<QString>("patch");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("expected");
        // A price of 600000.5 has no exact whole number, and the read must fail instead of
        // rounding it.
        QTest::newRow("price with a fraction") << R"({"credit":{"dollarPrice":600000.5}})" << "getDollarPrice"
                                               << "error: parse";
        // The digits alone would make a valid price, but here the type counts: this answer has to
        // be a JSON number.
        QTest::newRow("price as a text") << R"({"credit":{"dollarPrice":"600000"}})" << "getDollarPrice"
                                         << "error: parse";
        // The counterpart to the two rows above: a patched whole number is read normally, so their
        // failures come from the value and not from the patching.
        QTest::newRow("integral price") << R"({"credit":{"dollarPrice":58000}})" << "getDollarPrice" << "58000";
        QTest::newRow("invoice data not an object")
            << R"({"invoices":[{"code":"1","account":"opsara0001","data":5}]})" << "getInvoices" << "error: parse";
        // All the other fields are present, so the missing price is the only cause of the failure.
        QTest::newRow("invoice without a price")
            << R"({"invoices":[{"code":"1","account":"opsara0001","data":{"conversations":"1","operators":"1",)"
               R"("archive":"1","upload":"1","modifyDate":"1","buyDate":"1","expDate":"1","status":"x",)"
               R"("noBrand":"x"}}]})"
            << "getInvoices" << "error: parse";
        // Inside an invoice numbers are texts, so "1" is fine for the other fields, but the price
        // must still be whole and "1.5" fails.
        QTest::newRow("credit with a decimal price")
            << R"({"credit":{"plans":{"opsara0001":{"code":"1","account":"opsara0001","data":{"conversations":"1",)"
               R"("operators":"1","archive":"1","upload":"1","modifyDate":"1","buyDate":"1","expDate":"1",)"
               R"("price":"1.5","status":"x","noBrand":"x"}}}}})"
            << "getRemaning" << "error: parse";
        // An empty list is a valid answer and must not be taken for an unreadable one.
        QTest::newRow("no invoices") << R"({"invoices":[]})" << "getInvoices" << "[]";
    }
    void unreadableRecordsFail()
    {
        QFETCH(QString, patch);
        QFETCH(QString, operation);
        QFETCH(QString, expected);
        // The patch has to follow the reset done by init() and come before the call that reads the
        // record.
        m_fixture.standIn().patchState(nlohmann::ordered_json::parse(patch.toStdString()));
        // Keeps at most the first two words of the outcome; "error: parse", "58000" and "[]" pass
        // through whole.
        QCOMPARE(outcomeOf(creditCalls().at(operation)).section(QLatin1Char(' '), 0, 1), expected);
    }

    void anOrderJoinsTheAccountsInvoices()
    {
        QVERIFY(waitForResult(repo().addInvoice(johnsOrder())));
        QVERIFY(!waitForResult(repo().addInvoice(johnsOrder())));  // the code is taken
        // The second order differs in code, account and conversations, so it is accepted where the
        // repeated one was refused.
        Invoice ai = johnsOrder();
        ai.code = QStringLiteral("2345678901-aibot");
        ai.account = kShop;
        ai.conversations = 15;
        QVERIFY(waitForResult(repo().addInvoice(ai)));

        const QList<Invoice> johns = waitForResult(repo().getInvoices(kJohn));
        // One invoice shows two things: the refused repeat left no record, and the order for kShop
        // is not listed under John.
        QCOMPARE(johns.size(), 1);
        QCOMPARE(johns[0].conversations, 400.0);
        QCOMPARE(johns[0].price, 990000);
        QCOMPARE(johns[0].status, QStringLiteral("wait"));
        // The invoice from the sample data comes first and the new order is added after it.
        QCOMPARE(json::dumpText(codesOf(waitForResult(repo().getInvoices(kShop)))),
                 QStringLiteral(R"(["5531907264-aibot","2345678901-aibot"])"));
        // An unknown account has an empty list; the call does not throw for it.
        QVERIFY(waitForResult(repo().getInvoices(QStringLiteral("opnobody000"))).isEmpty());
    }

    // An account without a plan gets the free one once.
    void freePlanOnce()
    {
        // Makes sure John starts without a plan, as the first makeFree would otherwise be refused.
        QCOMPARE(waitForResult(repo().getRemaning(kJohn)), std::nullopt);
        QVERIFY(waitForResult(repo().makeFree(kJohn)));
        const std::optional<Invoice> plan = waitForResult(repo().getRemaning(kJohn));
        QVERIFY(plan);
        QCOMPARE(plan->account, kJohn);
        // The size of the free plan is the service's choice, so the test asks only for some
        // conversations.
        QVERIFY(plan->conversations > 0);
        QVERIFY(!waitForResult(repo().makeFree(kJohn)));
        // Sara already has a purchased plan in the sample data, which rules out a free one just as
        // an earlier free plan does.
        QVERIFY(!waitForResult(repo().makeFree(kSara)));
    }

    void statisticsCountOnlyTheRangeAndTheWidget_data()
    {
        QTest::addColumn<QString>("operatorAu");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<QString>("figures");  // ac, cs, cr, am
        QTest::newRow("john's day") << kJohn << kShop << kDayStart << kDayEnd << "1 1 5 6";
        // Widening the range from the single day to 1 June raises cs from 2 to 3, cr from 4 to 5
        // and am from 6 to 8 compared with the getAnalytics row, while ac stays at 1.
        QTest::newRow("sara, both days") << kSara << kShop << kDayStart << localSeconds("2024-06-01 23:59:59")
                                         << "1 3 5 8";
        // Sara created this widget too, yet her figures from kShop must not leak into it.
        QTest::newRow("another widget") << kSara << kBlog << kDayStart << kDayEnd << "0 0 0 0";
        // Begins one second after the day's end, so a conversation at the edge of the day cannot
        // slip in.
        QTest::newRow("an empty range") << kSara << kShop << kDayEnd + 1 << kDayEnd + 3600 << "0 0 0 0";
    }
    void statisticsCountOnlyTheRangeAndTheWidget()
    {
        QFETCH(QString, operatorAu);
        QFETCH(QString, widget);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(QString, figures);
        const std::optional<OpAnalyticsModel> model =
            waitForResult(repo().getAnalytics(operatorAu, widget, start, end));
        // A range without conversations still gives a model filled with zeros; a missing model
        // would mean a refusal.
        QVERIFY(model);
        QCOMPARE(QStringLiteral("%1 %2 %3 %4").arg(model->ac).arg(model->cs).arg(model->cr).arg(model->am), figures);
        // The start comes back as requested, even when nothing was counted.
        QCOMPARE(model->startTime, timeText(start));
    }

    // A new picture becomes the operator's; removing it sends no file.
    void pictureUploadAndRemoval()
    {
        const QString name = QStringLiteral("1000000000000000000000001");
        QVERIFY(waitForResult(repo().setProfilePhoto(png(), name, QStringLiteral("none"), kSara)));
        QCOMPARE(waitForResult(repo().getOp(kSara))->picture, name);
        // A name that is taken is not taken over.
        QVERIFY(!waitForResult(repo().setProfilePhoto(png(), name, QStringLiteral("none"), kJohn)));

        // Removal is the same call with no data, "none" as the new name and the current picture as
        // the last one.
        QVERIFY(waitForResult(repo().setProfilePhoto(std::nullopt, QStringLiteral("none"), name, kSara)));
        // Has to be checked before the next getOp, which would become the last request. The
        // expected lines end without a "file=" part.
        QCOMPARE(m_fixture.lastRequest(),
                 m_fixture.withBrowser({"MP php/op/upload-profile-photo.php", "browser={browser}", "newp=none",
                                        "lastp=" + name, "au=" + kSara}));
        QCOMPARE(waitForResult(repo().getOp(kSara))->picture, QStringLiteral("none"));

        // Bytes that are not a picture are refused by the service, and this arrives as null and
        // not as an error.
        QCOMPARE(outcome([] {
                     return answerOf(repo().uploadLandingPhoto(QByteArrayLiteral("not a picture"), {}, kShop),
                                     addressOf);
                 }),
                 QStringLiteral("null"));
    }
};

QTEST_GUILESS_MAIN(TestOperatorCredit)
#include "tst_operator_credit.moc"
