// The help-centre controller against the stand-in: what it loads, what each
// change uploads and saves, and every road a failure takes.
#include "help_fixture.h"

#include "ui/help_center/help_dialog.h"

using namespace helptest;

#include "upload_end_data.h"
// The reader cases below carry DocumentFound in a table column, and addColumn and QFETCH move
// column values through Qt's meta-type system, so the enum is declared to it here.
Q_DECLARE_METATYPE(lumeno::DocumentFound)

namespace {

// Counts the states a bloc publishes and keeps a copy of the loaded ones, so a test can check the
// steps of a change in order and not just where it ended. The two can differ: a failed load raises
// published but adds nothing to history. It has to be connected before the first event is added,
// or the early states go uncounted.
class Recorder {
public:
    explicit Recorder(HelpCenterSettingsBloc &bloc) : m_bloc(bloc)
    {
        // The bloc is also the context object, so the connection ends with the bloc. The lambda
        // uses this recorder, so the recorder has to outlive the bloc; the tests declare rec
        // before bloc, and locals are destroyed in reverse order.
        QObject::connect(&bloc, &BlocBase::stateChanged, &bloc, [this] {
            ++published;
            if (const auto *s = std::get_if<HelpCenterSettingsLoaded>(&m_bloc.state()))
                history << *s;
        });
    }
    // Waits up to ten seconds, with events running, until the total since construction reaches
    // count. It is not a number of further states: after a load, waitFor(3) means two more.
    bool waitFor(int count) { return QTest::qWaitFor([&] { return published >= count; }, 10000); }
    // Points into the bloc's present state and is nullptr in other states. Fetch it again after a
    // wait, and copy the categories before changing them, as the tests do.
    const HelpCenterSettingsLoaded *loaded() const { return std::get_if<HelpCenterSettingsLoaded>(&m_bloc.state()); }
    int published = 0;
    QList<HelpCenterSettingsLoaded> history;

private:
    HelpCenterSettingsBloc &m_bloc;
};

// Reads an uploaded document back through jsonToHelpCat, so an upload can be checked as categories
// and not just as text.
QList<HelpCat> parsed(const QString &document)
{
    QList<HelpCat> out;
    for (const auto &c : nlohmann::ordered_json::parse(document.toStdString()))
        out << jsonToHelpCat(c);
    return out;
}

QStringList titles(const QList<HelpCat> &categories)
{
    QStringList out;
    for (const HelpCat &c : categories)
        out << c.title;
    return out;
}

}  // namespace

class TestHelpCenterBloc : public QObject {
    Q_OBJECT
    AutomationFixture m_fixture;

    // Builds a bloc with its recorder and returns it after the first published state. That state
    // may be a failed load, so callers check rec->loaded() as well. With no state in ten seconds
    // the bloc is destroyed and nullptr returned; rec then refers to a dead bloc, which is why
    // callers test the bloc first.
    std::unique_ptr<HelpCenterSettingsBloc> loaded(std::unique_ptr<Recorder> &rec, MWidget widget = shopWidget())
    {
        auto bloc = std::make_unique<HelpCenterSettingsBloc>(OperatorRepository::instance(),
                                                             WidgetRepository::instance(), std::move(widget));
        rec = std::make_unique<Recorder>(*bloc);
        bloc->add(HelpCenterSettingsEventLoad{});
        if (!rec->waitFor(1))
            return nullptr;
        return bloc;
    }

private slots:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    // QtTest calls init before each test function and again before each data row, so rows of one
    // table do not share their faults or uploads.
    void init() { m_fixture.fresh(); }

    // The home-page list after a change: kept codes first, then the first
    // articles until five; kept ones never count against the five.
    void homePageArticles_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QList<HelpCat>>("categories");
        QTest::addColumn<QStringList>("expected");
        // In document order the articles are a1, a2, b1, b2, b3, b4; the filling below follows
        // that order.
        const QList<HelpCat> ab{category("A", "A", {article("a1", "a1"), article("a2", "a2")}),
                                category("B", "B", {article("b1", "b1"), article("b2", "b2"), article("b3", "b3"),
                                                    article("b4", "b4")})};
        // x9 matches no article and is dropped. b2 and a2 stay in their stored order, not the
        // document's, then a1, b1 and b3 fill up to five and b4 is left out.
        QTest::newRow("worked example") << QStringList{"b2", "x9", "a2"} << ab
                                        << QStringList{"b2", "a2", "a1", "b1", "b3"};
        // A category without articles gives nothing to keep or to fill with, so both stored codes
        // go.
        QTest::newRow("no articles") << QStringList{"a1", "b1"} << QList<HelpCat>{category("A", "A")}
                                     << QStringList{};
        // Five limits the filling, not the keeping: six stored codes that still exist all stay.
        QTest::newRow("six kept") << QStringList{"a1", "a2", "b1", "b2", "b3", "b4"} << ab
                                  << QStringList{"a1", "a2", "b1", "b2", "b3", "b4"};
        // Only a1 survives, so four places are filled: a2, b1, b2, b3.
        QTest::newRow("deleted one refilled") << QStringList{"a1", "gone"} << ab
                                              << QStringList{"a1", "a2", "b1", "b2", "b3"};
        // With B in front the filling meets b1 to b4 first. Together with the kept a2 that makes
        // five, so a1 is not reached.
        const QList<HelpCat> ba{ab[1], ab[0]};
        QTest::newRow("moved category fills others") << QStringList{"a2"} << ba
                                                     << QStringList{"a2", "b1", "b2", "b3", "b4"};
    }
    void homePageArticles()
    {
        QFETCH(QStringList, stored);
        QFETCH(QList<HelpCat>, categories);
        QFETCH(QStringList, expected);
        QCOMPARE(lumeno::homePageArticles(stored, categories), expected);
    }

    // What reading the document found, through the envelope's get form.
    void theReaderTellsAFailureFromNoDocument_data()
    {
        QTest::addColumn<QString>("stored");  // empty: none
        QTest::addColumn<QString>("fault");
        QTest::addColumn<DocumentFound>("found");
        QTest::addColumn<int>("count");
        // The null entry is skipped without failing the document, so two entries give a count of
        // 1.
        const QString one = R"([null,{"code":"c1","title":"a","content":"b","questions":[]}])";
        QTest::newRow("items") << one << "" << DocumentFound::Items << 1;
        // An empty list is a document that was read, so it is Items with a count of 0 and not
        // Empty.
        QTest::newRow("empty list") << "[]" << "" << DocumentFound::Items << 0;
        QTest::newRow("no document") << "" << "" << DocumentFound::Empty << 0;
        QTest::newRow("no file") << one << "missing" << DocumentFound::Missing << 0;
        // A code that is a number fails the whole document. Dropping just the bad entry would let
        // the next upload overwrite it with a shorter list.
        QTest::newRow("one bad entry") << R"([{"code":1}])" << "" << DocumentFound::Failed << 0;
        QTest::newRow("a question of the wrong type") << R"([{"code":"c","title":"","content":"","questions":{}}])"
                                                      << "" << DocumentFound::Failed << 0;
        QTest::newRow("not a list") << R"({"a":1})" << "" << DocumentFound::Failed << 0;
        // In these last rows the stored document is good and the reply is what breaks, so Failed
        // here comes from the transport or the cut-off text.
        QTest::newRow("connection dropped") << one << "drop" << DocumentFound::Failed << 0;
        QTest::newRow("server error") << one << "error" << DocumentFound::Failed << 0;
        QTest::newRow("cut off") << one << "malformed" << DocumentFound::Failed << 0;
    }
    void theReaderTellsAFailureFromNoDocument()
    {
        QFETCH(QString, stored);
        QFETCH(QString, fault);
        QFETCH(DocumentFound, found);
        QFETCH(int, count);
        m_fixture.store(kHelp, kShop, stored.isEmpty() ? nlohmann::json(nullptr) : nlohmann::json(stored.toStdString()));
        if (!fault.isEmpty())
            m_fixture.standIn().fault(kShopRead, fault);
        const DocumentRead<HelpCat> read = waitForResult(WidgetRepository::instance().readHelpCenter(kShop));
        QCOMPARE(read.found, found);
        QCOMPARE(read.items.size(), qsizetype(count));
    }

    void loadsTheStoredHelpCentre()
    {
        std::unique_ptr<Recorder> rec;
        auto bloc = loaded(rec);
        QVERIFY(bloc && rec->loaded());
        const auto *s = rec->loaded();
        QCOMPARE(titles(s->categories), (QStringList{"سفارش و ارسال", "Account"}));
        QCOMPARE(s->categories[0].questions[0].elements.size(), 2);
        // A plain load has no changed category to name, so the code is unset. The stored codes are
        // known from the load on, without an upload.
        QVERIFY(!s->code);
        QVERIFY(bloc->isStored(QStringLiteral("qship00001")));
    }

    // No document (an empty reply or no file) is a help centre with nothing
    // in it yet, which the operator can start to fill.
    void aWidgetWithoutAHelpCentreStartsEmpty_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("no document") << QString();
        QTest::newRow("no file") << "missing";
    }
    void aWidgetWithoutAHelpCentreStartsEmpty()
    {
        QFETCH(QString, fault);
        m_fixture.store(kHelp, kShop, nullptr);
        if (!fault.isEmpty())
            m_fixture.standIn().fault(kShopRead, fault);
        std::unique_ptr<Recorder> rec;
        auto bloc = loaded(rec);
        QVERIFY(bloc && rec->loaded());
        QVERIFY(rec->loaded()->categories.isEmpty());
        m_fixture.standIn().fault(kShopRead, QString());
        // The first change on an empty help centre has to upload. This is what sets Empty and
        // Missing apart from a failed read, after which nothing may be sent.
        bloc->add(HelpCenterSettingsCatChanged{{category("c1", "First")}, std::nullopt});
        QTRY_COMPARE(m_fixture.uploads(kUpload).size(), 1);
    }

    // A help centre that could not be read is not an empty one: it says so
    // and nothing is uploaded over the stored document; a retry loads it.
    void anUnreadableHelpCentreIsNeverReplaced_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("dropped") << "drop";
        QTest::newRow("server error") << "error";
        QTest::newRow("not json") << "malformed";
    }
    void anUnreadableHelpCentreIsNeverReplaced()
    {
        QFETCH(QString, fault);
        m_fixture.standIn().fault(kShopRead, fault);
        std::unique_ptr<Recorder> rec;
        auto bloc = loaded(rec);
        QVERIFY(bloc);
        // A failed load is a published state too, so loaded() returned a bloc and the failure can
        // be checked here.
        QVERIFY(std::holds_alternative<HelpCenterSettingsLoadFailed>(bloc->state()));
        // An empty list is the most harmful change to let through: uploaded, it would wipe the two
        // stored categories.
        bloc->add(HelpCenterSettingsCatChanged{{}, std::nullopt});
        // Something that must not happen cannot be waited for, so the test gives a stray upload a
        // fixed time to appear.
        QTest::qWait(300);
        QVERIFY(m_fixture.uploads(kUpload).isEmpty());
        QVERIFY(widgetSaves(m_fixture).isEmpty());
        QCOMPARE(m_fixture.storedList(kHelp, kShop).size(), 2u);

        m_fixture.standIn().fault(kShopRead, QString());
        bloc->add(HelpCenterSettingsEventLoad{});
        // The failure was the first state and the retry's result is the second; the change in
        // between is expected to publish none.
        QVERIFY(rec->waitFor(2));
        QVERIFY(rec->loaded());
        QCOMPARE(rec->loaded()->categories.size(), 2);
    }

    // A change: the list at once, then the exact document uploaded, the
    // stamp, the widget saved with its recomputed home-page list, and the
    // list again naming the changed category.
    void aChangeUploadsTheWholeDocumentAndSavesTheWidget()
    {
        std::unique_ptr<Recorder> rec;
        auto bloc = loaded(rec);
        QVERIFY(bloc);
        // No stamp exists yet, so the one found at the end must come from this change.
        QVERIFY(!stamp(kShop));
        QList<HelpCat> next = rec->loaded()->categories;
        next[1].questions << article("qacc000001", "Password", {block("e9", "title", "Password"),
                                                                block("e10", "paragraph", "Use the link.")});
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        bloc->add(HelpCenterSettingsCatChanged{next, next[1].code});
        // The three states are the load, the new list at once, and the list again with the
        // upload's outcome.
        QVERIFY(rec->waitFor(3));
        QCOMPARE(rec->history.size(), 3);
        QVERIFY(!rec->history[1].code);
        QCOMPARE(rec->history[2].code, std::optional<QString>(next[1].code));
        QCOMPARE(rec->history[2].upload, std::optional(UploadEnd::Saved));

        const QStringList uploads = m_fixture.uploads(kUpload);
        QCOMPARE(uploads.size(), 1);
        QCOMPARE(uploads[0], helpCenterToJson(next));
        // The text was compared with helpCenterToJson above; this literal pins the field names and
        // nesting without that helper. nlohmann::json compares objects regardless of key order.
        QVERIFY(nlohmann::json::parse(uploads[0].toStdString()) ==
                 nlohmann::json::parse(R"([
          {"code": "cship00001", "title": "سفارش و ارسال", "content": "همه چیز درباره ارسال کتاب‌ها", "questions": [
            {"code": "qship00001", "title": "زمان ارسال", "elements": [
              {"code": "e1", "type": "title", "data": "زمان ارسال سفارش"},
              {"code": "e2", "type": "paragraph", "data": "سفارش‌ها ظرف ۲ روز کاری ارسال می‌شوند."}]}]},
          {"code": "caccount01", "title": "Account", "content": "Your account and orders", "questions": [
            {"code": "qacc000001", "title": "Password", "elements": [
              {"code": "e9", "type": "title", "data": "Password"},
              {"code": "e10", "type": "paragraph", "data": "Use the link."}]}]}])"));
        QVERIFY(m_fixture.storedList(kHelp, kShop) == nlohmann::json::parse(uploads[0].toStdString()));

        const auto saves = widgetSaves(m_fixture);
        QCOMPARE(saves.size(), 1);
        // qship00001 was on the list and is kept; the new qacc000001 fills a free place, since the
        // two together are below five.
        QCOMPARE(codesOf(saves[0]["mAr"]), (QStringList{"qship00001", "qacc000001"}));
        QCOMPARE(bloc->widget().config.mAr, (QStringList{"qship00001", "qacc000001"}));
        const auto widgetSave = m_fixture.standIn().receivedInOrder();
        for (const auto &r : widgetSave)
            if (text(r.value("path", nlohmann::ordered_json())) == kWidgetSave)
                QCOMPARE(text(r["payload"]["au"]), kShop);
        const std::optional<QString> stamped = stamp(kShop);
        QVERIFY(stamped);
        QVERIFY(stamped->toLongLong() >= before);
        QVERIFY(bloc->isStored(QStringLiteral("qacc000001")));
    }

    // Every failure of the upload or the widget save, as the screen hears it.
    void failureRoads_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("fault");
        // outcome is what the last state reports, and code tells whether that state names the
        // changed category. stamped and widgetSaved tell how far the chain got: upload, stamp,
        // widget save.
        QTest::addColumn<std::optional<UploadEnd>>("outcome");
        QTest::addColumn<bool>("code");
        QTest::addColumn<bool>("stamped");
        QTest::addColumn<bool>("widgetSaved");
        // A refusal still names the category, while a dropped or failed upload does not. In all
        // three upload rows the chain stops before the stamp and the widget save.
        QTest::newRow("upload refused") << kUpload << "refuse" << std::optional(UploadEnd::Refused) << true << false << false;
        QTest::newRow("upload dropped") << kUpload << "drop" << std::optional(UploadEnd::Failed) << false << false << false;
        QTest::newRow("upload error") << kUpload << "error" << std::optional(UploadEnd::Failed) << false << false << false;
        QTest::newRow("widget refused") << kWidgetSave << "refuse" << std::optional(UploadEnd::FollowUpRefused) << true << true
                                        << true;
        QTest::newRow("widget dropped") << kWidgetSave << "drop" << std::optional(UploadEnd::FollowUpRefused) << true << true
                                        << true;
    }
    void failureRoads()
    {
        QFETCH(QString, operation);
        QFETCH(QString, fault);
        QFETCH(std::optional<UploadEnd>, outcome);
        QFETCH(bool, code);
        QFETCH(bool, stamped);
        QFETCH(bool, widgetSaved);
        std::unique_ptr<Recorder> rec;
        auto bloc = loaded(rec);
        QVERIFY(bloc);
        // Set after the load, so the fault meets the change and not the opening.
        m_fixture.standIn().fault(operation, fault);
        QList<HelpCat> next = rec->loaded()->categories;
        // Account has no articles, so removing it leaves the home-page list as it was.
        next.removeLast();
        bloc->add(HelpCenterSettingsCatChanged{next, next[0].code});
        QVERIFY(rec->waitFor(3));
        // Three states are expected; the extra wait would show a fourth published late.
        QTest::qWait(200);
        QCOMPARE(rec->published, 3);
        QCOMPARE(rec->loaded()->upload, outcome);
        QCOMPARE(bool(rec->loaded()->code), code);
        QCOMPARE(bool(stamp(kShop)), stamped);
        // A dropped connection may be tried again by the network layer itself.
        QCOMPARE(!helptest::widgetSaves(m_fixture).isEmpty(), widgetSaved);
        // What the operator did stays on screen, to go with the next change.
        QCOMPARE(rec->loaded()->categories.size(), 1);
        QCOMPARE(bloc->widget().config.mAr, QStringList{"qship00001"});
    }

    // Quick changes upload one at a time and the newest list is what stays;
    // a refused earlier change is carried by the later one.
    void uploadsGoOneAtATimeWithTheNewestList()
    {
        std::unique_ptr<Recorder> rec;
        auto bloc = loaded(rec);
        QVERIFY(bloc);
        QList<HelpCat> list = rec->loaded()->categories;
        // The changes are added without waiting, so later ones arrive while an earlier upload may
        // still be under way.
        for (int i = 0; i < 4; ++i) {
            list << category(QStringLiteral("quick%1").arg(i), QStringLiteral("Quick %1").arg(i));
            bloc->add(HelpCenterSettingsCatChanged{list, std::nullopt});
        }
        // Nine loaded states: one for the load and two for each of the four changes.
        QTRY_VERIFY_WITH_TIMEOUT(!m_fixture.uploads(kUpload).isEmpty() && rec->history.size() >= 9, 10000);
        QTest::qWait(300);
        const QStringList uploads = m_fixture.uploads(kUpload);
        // Changes waiting behind a running upload may go together, so fewer than four uploads are
        // fine as long as the last holds the newest list.
        QVERIFY(uploads.size() <= 4);
        QCOMPARE(uploads.last(), helpCenterToJson(list));
        QCOMPARE(titles(parsed(uploads.last())).size(), 6);
        QCOMPARE(m_fixture.storedList(kHelp, kShop).size(), 6u);

        m_fixture.standIn().fault(kUpload, QStringLiteral("refuse"));
        // The refused removal leaves six categories on the server but five in the operator's list.
        // The rename is sent with that list, so the stored count drops to five along with the new
        // title.
        list.removeFirst();
        bloc->add(HelpCenterSettingsCatChanged{list, std::nullopt});
        QTRY_COMPARE(rec->loaded()->upload, std::optional(UploadEnd::Refused));
        QCOMPARE(m_fixture.storedList(kHelp, kShop).size(), 6u);
        m_fixture.standIn().fault(kUpload, QString());
        list[0].title = QStringLiteral("Renamed");
        bloc->add(HelpCenterSettingsCatChanged{list, std::nullopt});
        QTRY_COMPARE(rec->loaded()->upload, std::optional(UploadEnd::Saved));
        const auto stored = m_fixture.storedList(kHelp, kShop);
        QCOMPARE(stored.size(), 5u);
        QCOMPARE(text(stored[0]["title"]), QStringLiteral("Renamed"));
    }
};

QTEST_MAIN(TestHelpCenterBloc)
#include "tst_help_center_bloc.moc"
