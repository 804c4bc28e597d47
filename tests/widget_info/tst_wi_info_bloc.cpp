#include "settings_fixture.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "ui/widget_info/wi_info_bloc.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>

#include <memory>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// A controller with every state it published.
struct Driven {
    // Held by pointer so that a test can destroy the controller while its Driven, and the list of
    // states, live on.
    std::unique_ptr<WiInfoBloc> bloc;
    QList<WiInfoState> states;

    explicit Driven(const QString &au)
        : bloc(std::make_unique<WiInfoBloc>(au, WidgetRepository::instance(), OperatorRepository::instance()))
    {
        // The lambda keeps the address of this Driven, so the object must stay where it was built.
        // The controller is also the context object, which ends the connection with it. The state
        // it holds at construction is not recorded; the list starts with the first change.
        QObject::connect(bloc.get(), &WiInfoBloc::stateChanged, bloc.get(),
                         [this] { states << bloc->state(); });
    }
    // Null when the current state is of another kind, such as the closing one. The pointer reaches
    // into the controller's state, so ask again after an event instead of keeping it.
    const WiInfoShow *show() const { return std::get_if<WiInfoShow>(&bloc->state()); }
    // Sends the event and waits until `count` more states have arrived.
    bool send(WiInfoEvent event, int count = 1)
    {
        // Counted before the event is added, so a state published inside add() itself is not
        // missed. After a load the list holds 1, and a send with count 2 waits for 3.
        const qsizetype before = states.size();
        bloc->add(std::move(event));
        // More states than asked for also pass; too few within five seconds give false.
        return QTest::qWaitFor([&] { return states.size() >= before + count; }, 5000);
    }
    bool settle(int ms = 300)
    {
        // A plain delay for tests that expect nothing: it gives an unwanted request or state time
        // to show up. The result is true whatever happened, so the checks after it do the proving.
        QTest::qWait(ms);
        return true;
    }
    bool loaded()
    {
        // False also when a state arrives but is not WiInfoShow, so tests that expect the page to
        // close use send() directly.
        return send(WiInfoLoad{}) && show();
    }
};

}  // namespace

class TestWiInfoBloc : public QObject {
    Q_OBJECT
    SettingsFixture m_fixture;

private slots:
    // When this fails, Qt Test runs none of the test functions.
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void init() { m_fixture.reset(); }

    void loadsANewWidgetWithoutAsking()
    {
        Driven d(QStringLiteral("new"));
        QVERIFY(d.loaded());
        QVERIFY(!d.show()->widget);
        QVERIFY(d.show()->categories.isEmpty());
        QVERIFY(!d.show()->logoBusy && !d.show()->landingUpload);
        // Counts requests on any path, so a call for the help centre would fail this as well as
        // one for the widget.
        QCOMPARE(m_fixture.received().size(), 0u);
    }

    void loadsAnExistingWidgetWithItsHelpCentre()
    {
        Driven d(kShopWidget);
        QVERIFY(d.loaded());
        QCOMPARE(d.show()->widget->au, kShopWidget);
        // QCOMPARE leaves the test on a mismatch, so the indexing below is reached only with two
        // categories.
        QCOMPARE(d.show()->categories.size(), 2);
        QCOMPARE(d.show()->categories[0].questions[0].code, QStringLiteral("qship00001"));
    }

    void closesOnAWidgetItCannotLoad_data()
    {
        QTest::addColumn<QString>("au");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("unreachable");
        // This row sets no fault: the service's own answer to an au it does not know is what
        // closes the page. It counts as an answer, like a refusal, so only the dropped row expects
        // unreachable.
        QTest::newRow("unknown") << "nosuchwid0" << "" << false;
        QTest::newRow("refused") << kShopWidget << "refuse" << false;
        QTest::newRow("dropped") << kShopWidget << "drop" << true;
    }
    void closesOnAWidgetItCannotLoad()
    {
        QFETCH(QString, au);
        QFETCH(QString, fault);
        QFETCH(bool, unreachable);
        if (!fault.isEmpty())
            m_fixture.standIn().fault(QStringLiteral("wi/get.php"), fault);
        Driven d(au);
        QVERIFY(d.send(WiInfoLoad{}));
        const auto *close = std::get_if<WiInfoClosePage>(&d.bloc->state());
        QVERIFY(close);
        // A successful creation ends in the same state but carries the new widget, so the empty
        // widget is what tells the two apart.
        QVERIFY(!close->widget);
        QCOMPARE(close->unreachable, unreachable);
    }

    void anEmptyNameSendsNothing_data()
    {
        QTest::addColumn<QString>("au");
        QTest::newRow("new") << "new";
        QTest::newRow("existing") << kShopWidget;
    }
    void anEmptyNameSendsNothing()
    {
        QFETCH(QString, au);
        Driven d(au);
        QVERIFY(d.loaded());
        // Loading the existing widget has already sent requests, so the comparison is with this
        // count and not with zero.
        const auto before = m_fixture.received().size();
        MWidget record = d.show()->widget.value_or(MWidget{});
        record.name.clear();
        // Added without send(), which would wait its full five seconds for a state that must not
        // come.
        d.bloc->add(WiInfoSubmitData{record});
        d.settle();
        QCOMPARE(m_fixture.received().size(), before);
        // The one state is that of the load: an empty name is dropped without even a failure being
        // published.
        QCOMPARE(d.states.size(), 1);
    }

    // The service stores what was sent, and the page closes with the widget it named.
    void createsAWidgetUnderTheSignedInOperator()
    {
        Driven d(QStringLiteral("new"));
        QVERIFY(d.loaded());
        MWidget record;
        record.name = QStringLiteral("Cafe");
        record.title = QStringLiteral("سلام👋");
        record.content = QStringLiteral("Ask us");
        record.config = WiConfig(kBlueAccent, {defaultDepartment()}, true, true, QStringLiteral("fa"), false,
                                 QStringLiteral("1"));
        const QString config = MWidget(record).config.toString();
        // The close is expected as the second new state, after one published while the creation is
        // under way.
        QVERIFY(d.send(WiInfoSubmitData{record}, 2));
        const auto *close = std::get_if<WiInfoClosePage>(&d.bloc->state());
        QVERIFY(close && close->widget);
        QCOMPARE(close->widget->au.size(), 10);

        const auto sent = m_fixture.requestsTo(QStringLiteral("wi/new.php"));
        QCOMPARE(sent.size(), 1u);
        QCOMPARE(str(sent[0]["payload"]["au"]), kSara);
        // A creation names the operator in au and leaves wi as an empty string. A JSON null would
        // not pass, since str() would turn it into the text "null".
        QCOMPARE(str(sent[0]["payload"]["wi"]), QString());
        QCOMPARE(str(sent[0]["payload"]["name"]), QStringLiteral("Cafe"));
        QCOMPARE(str(sent[0]["payload"]["config"]), config);
        QCOMPARE(m_fixture.storedConfigText(close->widget->au), config);
    }

    void aSecondPressWhileCreatingMakesNoSecondWidget()
    {
        Driven d(QStringLiteral("new"));
        QVERIFY(d.loaded());
        MWidget record;
        record.name = QStringLiteral("Twice");
        // Both events are added with no return to the event loop between them, so the second comes
        // before the first can have been answered.
        d.bloc->add(WiInfoSubmitData{record});
        d.bloc->add(WiInfoSubmitData{record});
        QVERIFY(QTest::qWaitFor([&] { return std::holds_alternative<WiInfoClosePage>(d.bloc->state()); }, 5000));
        d.settle();
        QCOMPARE(m_fixture.requestsTo(QStringLiteral("wi/new.php")).size(), 1u);
    }

    // Every refusal is answered with its own failure, and what was sent stays where it was.
    void refusalsAreReported_data()
    {
        QTest::addColumn<QString>("au");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("failure");
        // Paths that must receive no request once the faulty step has failed. A picture is
        // uploaded first and saved second, so a refused upload must not reach wi/edit.php.
        QTest::addColumn<QStringList>("notSent");
        // A refusal maps to the failure of the step that was refused, while a dropped connection
        // and a server error both become Connection.
        const int create = int(WiInfoFailure::CreateRefused), save = int(WiInfoFailure::SaveRefused),
                  logo = int(WiInfoFailure::LogoRefused), removal = int(WiInfoFailure::LogoRemovalRefused),
                  landing = int(WiInfoFailure::LandingRefused), picture = int(WiInfoFailure::PictureSaveRefused),
                  connection = int(WiInfoFailure::Connection);
        const QString upload = QStringLiteral("php/op/upload-profile-photo.php");
        const QString landingUpload = QStringLiteral("php/wi/upload-landing-photo.php");
        QTest::newRow("creation refused") << "new" << "submit" << "wi/new.php" << "refuse" << create << QStringList{};
        QTest::newRow("creation dropped") << "new" << "submit" << "wi/new.php" << "drop" << connection << QStringList{};
        QTest::newRow("save refused") << kShopWidget << "submit" << "wi/edit.php" << "refuse" << save << QStringList{};
        QTest::newRow("save failed") << kShopWidget << "submit" << "wi/edit.php" << "error" << connection
                                     << QStringList{};
        QTest::newRow("logo refused") << kShopWidget << "logo" << upload << "refuse" << logo
                                      << QStringList{"wi/edit.php"};
        QTest::newRow("logo saved refused") << kShopWidget << "logo" << "wi/edit.php" << "refuse" << picture
                                            << QStringList{};
        QTest::newRow("removal refused") << kShopWidget << "remove" << upload << "refuse" << removal
                                         << QStringList{"wi/edit.php"};
        // When the upload step passes and the save is refused, a removal reports the ordinary save
        // failure; a new logo or landing picture reports PictureSaveRefused.
        QTest::newRow("removal saved refused") << kShopWidget << "remove" << "wi/edit.php" << "refuse" << save
                                               << QStringList{};
        QTest::newRow("landing refused") << kShopWidget << "landing" << landingUpload << "refuse" << landing
                                         << QStringList{"wi/edit.php"};
        QTest::newRow("landing saved refused") << kShopWidget << "landing" << "wi/edit.php" << "refuse" << picture
                                               << QStringList{};
    }
    void refusalsAreReported()
    {
        QFETCH(QString, au);
        QFETCH(QString, event);
        QFETCH(QString, path);
        QFETCH(QString, fault);
        QFETCH(int, failure);
        QFETCH(QStringList, notSent);
        Driven d(au);
        QVERIFY(d.loaded());
        const QString storedBefore = m_fixture.storedConfigText(kShopWidget);
        // Set after the load, so the fault meets only the event under test.
        m_fixture.standIn().fault(path, fault);
        MWidget record = d.show()->widget.value_or(MWidget{});
        // The new name would show in the stored widget if a refused save got through. The creation
        // rows need it too, because an empty name sends nothing.
        record.name = QStringLiteral("Renamed");
        // The four events are built for each row and the event column picks one; at() throws on a
        // name that is not listed.
        const std::map<QString, WiInfoEvent> events{{"submit", WiInfoSubmitData{record}},
                                                    {"logo", WiInfoNewProfilePhoto{imageBytes(20, 20)}},
                                                    {"remove", WiInfoDeleteProfilePhoto{}},
                                                    {"landing", WiInfoNewLandingPhoto{imageBytes(20, 20)}}};
        d.bloc->add(events.at(event));
        // Waits for the failure itself, since a busy state without one may be published first.
        QVERIFY(QTest::qWaitFor([&] { return d.show() && d.show()->failure != WiInfoFailure::None; }, 5000));
        QCOMPARE(int(d.show()->failure), failure);
        // The state that carries the failure must also have its busy marks cleared, or the page
        // would still look occupied.
        QVERIFY(!d.show()->logoBusy && !d.show()->landingUpload && !d.show()->submitting);
        for (const QString &p : notSent)
            QCOMPARE(m_fixture.requestsTo(p).size(), 0u);
        QCOMPARE(m_fixture.storedConfigText(kShopWidget), storedBefore);
        QCOMPARE(str(m_fixture.storedWidget(kShopWidget)["name"]), QStringLiteral("فروشگاه کتاب"));
    }

    // The form's save goes under the operator's au; the record after it is what later saves build on.
    void savesAnExistingWidgetWhole()
    {
        Driven d(kShopWidget);
        QVERIFY(d.loaded());
        MWidget record = *d.show()->widget;
        record.name = QStringLiteral("کتاب‌فروشی");
        record.config.color = 0xFF123456;
        record.config.pattern = QStringLiteral("pt9");
        const QString config = MWidget(record).config.toString();
        QVERIFY(d.send(WiInfoSubmitData{record}, 2));
        QCOMPARE(d.show()->failure, WiInfoFailure::None);
        QVERIFY(!d.show()->submitting);
        const auto sent = m_fixture.requestsTo(QStringLiteral("wi/edit.php"));
        QCOMPARE(sent.size(), 1u);
        // The form's save carries the operator's au here, while saves that follow a picture upload
        // carry the widget's own.
        QCOMPARE(str(sent[0]["payload"]["au"]), kSara);
        QCOMPARE(str(sent[0]["payload"]["wi"]), kShopWidget);
        QCOMPARE(str(sent[0]["payload"]["config"]), config);
        QCOMPARE(m_fixture.storedConfigText(kShopWidget), config);

        // A logo after the save keeps the saved name and colour.
        QVERIFY(d.send(WiInfoNewProfilePhoto{imageBytes(30, 30)}, 2));
        // Had the logo's save started from the record as first loaded, the old name and colour
        // would be back. The colour 0xFF123456 is stored as lower-case text with its prefix.
        QCOMPARE(str(m_fixture.storedWidget(kShopWidget)["name"]), record.name);
        QVERIFY(m_fixture.storedConfigText(kShopWidget).contains(QStringLiteral("\"color\":\"0xff123456\"")));
    }

    void anUploadedLogoIsSavedUnderTheWidgetsOwnAu()
    {
        Driven d(kShopWidget);
        QVERIFY(d.loaded());
        QVERIFY(d.send(WiInfoNewProfilePhoto{imageBytes(40, 40)}, 2));
        // With one state from the load and two from the upload, the list holds 3, so this reads
        // index 1, the busy state before the final one.
        QVERIFY(std::get_if<WiInfoShow>(&d.states[d.states.size() - 2])->logoBusy);
        QVERIFY(!d.show()->logoBusy);
        QCOMPARE(d.show()->failure, WiInfoFailure::None);

        const auto uploads = m_fixture.requestsTo(QStringLiteral("php/op/upload-profile-photo.php"));
        QCOMPARE(uploads.size(), 1u);
        const QString name = str(uploads[0]["fields"]["newp"]);
        // The picture's name is already settled in the upload request: 25 digits sent as newp, and
        // the same text must end up in config.picture.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9]{25}$")).match(name).hasMatch());
        QCOMPARE(str(uploads[0]["fields"]["lastp"]), QStringLiteral("null"));  // saved before without a picture
        QCOMPARE(str(uploads[0]["fields"]["au"]), QStringLiteral("itswidget"));
        const auto saves = m_fixture.requestsTo(QStringLiteral("wi/edit.php"));
        QCOMPARE(saves.size(), 1u);
        QCOMPARE(str(saves[0]["payload"]["au"]), kShopWidget);
        QCOMPARE(*d.show()->widget->config.picture, name);
        // One request is from the load, the other follows the save.
        QCOMPARE(m_fixture.requestsTo(QStringLiteral("wi/get.php")).size(), 2u);  // read back
    }

    void removingTheLogoSavesTheDefault_data()
    {
        QTest::addColumn<bool>("hasPicture");
        QTest::newRow("with a logo") << true;
        QTest::newRow("saved without") << false;
    }
    void removingTheLogoSavesTheDefault()
    {
        QFETCH(bool, hasPicture);
        // Must come before the load, because the controller takes the previous picture's name,
        // sent as lastp, from the record it loaded.
        if (hasPicture)
            m_fixture.patchConfig(kShopWidget, {{"picture", "1234"}});
        Driven d(kShopWidget);
        QVERIFY(d.loaded());
        QVERIFY(d.send(WiInfoDeleteProfilePhoto{}, 2));
        QCOMPARE(d.show()->failure, WiInfoFailure::None);
        const auto uploads = m_fixture.requestsTo(QStringLiteral("php/op/upload-profile-photo.php"));
        QCOMPARE(uploads.size(), 1u);
        // A removal uses the same upload path as a new logo, with the fixed name "defwi" and no
        // file attached. That name is then saved as the picture, so the key is kept and not
        // cleared.
        QCOMPARE(str(uploads[0]["fields"]["newp"]), QStringLiteral("defwi"));
        QCOMPARE(str(uploads[0]["fields"]["lastp"]), hasPicture ? QStringLiteral("1234") : QStringLiteral("null"));
        QVERIFY(!uploads[0]["files"].contains("file"));
        QCOMPARE(*d.show()->widget->config.picture, QStringLiteral("defwi"));
        QVERIFY(m_fixture.storedConfigText(kShopWidget).contains(QStringLiteral("\"picture\":\"defwi\"")));
    }

    void aLandingLogoIsSavedAtOnce()
    {
        Driven d(kShopWidget);
        QVERIFY(d.loaded());
        QVERIFY(d.send(WiInfoNewLandingPhoto{imageBytes(64, 64)}, 2));
        QCOMPARE(d.show()->failure, WiInfoFailure::None);
        const auto uploads = m_fixture.requestsTo(QStringLiteral("php/wi/upload-landing-photo.php"));
        QCOMPARE(uploads.size(), 1u);
        // Unlike the logo, newp is a fixed text here, and what ends up in the configuration is a
        // path, checked only by its folder.
        QCOMPARE(str(uploads[0]["fields"]["newp"]), QStringLiteral("zx"));
        QCOMPARE(str(uploads[0]["fields"]["wiau"]), kShopWidget);
        const WiConfig &c = d.show()->widget->config;
        // The upload also switches the landing picture on; the stored form of that switch is the
        // text "true", not a JSON boolean.
        QVERIFY(c.landingphotoEn);
        QVERIFY(c.landingphoto && c.landingphoto->contains(QStringLiteral("pictures/landing/")));
        const auto saves = m_fixture.requestsTo(QStringLiteral("wi/edit.php"));
        QCOMPARE(saves.size(), 1u);
        QCOMPARE(str(saves[0]["payload"]["au"]), kShopWidget);
        const QString stored = m_fixture.storedConfigText(kShopWidget);
        QVERIFY(stored.contains(QStringLiteral("\"landingphotoEn\":\"true\"")));
    }

    // Articles travel with the next save; nothing is sent for them alone.
    void articlesGoWithTheNextSave()
    {
        Driven d(kShopWidget);
        QVERIFY(d.loaded());
        // One state is enough here, as the change is made in the controller's own record. The logo
        // further down serves only to trigger a save that carries the articles along.
        QVERIFY(d.send(WiInfoArticlesChanged{{QStringLiteral("qship00001"), QStringLiteral("other00001")}}));
        QCOMPARE(d.show()->widget->config.mAr.size(), 2);
        d.settle();
        QCOMPARE(m_fixture.requestsTo(QStringLiteral("wi/edit.php")).size(), 0u);
        QVERIFY(d.send(WiInfoNewProfilePhoto{imageBytes(10, 10)}, 2));
        QVERIFY(m_fixture.storedConfigText(kShopWidget)
                    .contains(QStringLiteral("\"mAr\":[\"qship00001\",\"other00001\"]")));
    }

    void articlesNeedAWidget()
    {
        Driven d(QStringLiteral("new"));
        QVERIFY(d.loaded());
        d.bloc->add(WiInfoArticlesChanged{{QStringLiteral("a")}});
        d.settle(100);
        // With no widget to hold them, the articles are ignored and the load's state stays the
        // only one.
        QCOMPARE(d.states.size(), 1);
    }

    // Nothing of a closed controller runs on: a reply after the close publishes nothing.
    void aClosedControllerPublishesNothing()
    {
        Driven d(kShopWidget);
        d.bloc->add(WiInfoLoad{});
        // Closed before the test returns to the event loop, so the reply can only arrive
        // afterwards. Not even the load's own state may be published.
        d.bloc->close();
        d.settle();
        QCOMPARE(d.states.size(), 0);
        Driven gone(kShopWidget);
        gone.bloc->add(WiInfoLoad{});
        // Here the controller is destroyed outright with its load still pending. There is nothing
        // left to compare: the test passes if a late reply does not bring the program down during
        // the wait.
        gone.bloc.reset();
        QTest::qWait(300);
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included after it for the program to link.
QTEST_MAIN(TestWiInfoBloc)
#include "tst_wi_info_bloc.moc"
