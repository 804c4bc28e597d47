// The visitor panel's controller over the stand-in: what it keeps between
// loads and what happens to requests that outlive the visitor shown or the
// controller itself.

#include "data/repository/visitor_repository.h"
#include "panel_fixture.h"
#include "ui/chat_info_screen/bloc/chat_info_screen_bloc.h"

#include <QSignalSpy>

using namespace lumeno;
using namespace paneltest;

class TestChatInfoBloc : public QObject, protected PanelFixture {
    Q_OBJECT

    std::unique_ptr<ChatInfoScreenBloc> makeBloc()
    {
        return std::make_unique<ChatInfoScreenBloc>(OperatorRepository::instance(), WidgetRepository::instance(),
                                                    VisitorRepository::instance());
    }
    // Null while the bloc is in some other state. The pointer refers into the bloc's own state, so
    // ask again after an event instead of keeping it.
    static const ChatInfoScreenLoad *loadOf(const ChatInfoScreenBloc &bloc)
    {
        return std::get_if<ChatInfoScreenLoad>(&bloc.state());
    }

private Q_SLOTS:
    void initTestCase() { startStandIn(); }
    void init() { freshCase(); }

    void aNewLoadDropsVisitsAndLocationButKeepsTheRating()
    {
        patchVisitor(kMaryam, {{"ip", "203.0.113.7"}});
        const VisitorPtr maryam = loadVisitor(kMaryam);
        auto bloc = makeBloc();
        bloc->add(ChatInfoScreenPageInitial{maryam});
        QVERIFY(loadOf(*bloc) && !loadOf(*bloc)->visits && !loadOf(*bloc)->rating);
        bloc->add(ChatInfoScreenLoadStatics{kSara});
        QTRY_VERIFY(loadOf(*bloc)->visits.has_value());
        QCOMPARE(loadOf(*bloc)->visits->size(), 3);
        QVERIFY(loadOf(*bloc)->ipInfo.has_value());
        QCOMPARE(loadOf(*bloc)->rating, std::optional<QString>(QStringLiteral("5")));

        // The same visitor again: the visits and location just loaded must be gone at once, while
        // the rating "5" stays.
        bloc->add(ChatInfoScreenPageInitial{maryam});
        QVERIFY(!loadOf(*bloc)->visits && !loadOf(*bloc)->ipInfo);
        QCOMPARE(loadOf(*bloc)->rating, std::optional<QString>(QStringLiteral("5")));
    }

    void aClosedControllerLetsItsSaveFinishAndPublishesNothing()
    {
        const VisitorPtr emma = loadVisitor(kEmma);
        auto bloc = makeBloc();
        bloc->add(ChatInfoScreenPageInitial{emma});
        // Attached after PageInitial so that its state change isn't counted; only the save and the
        // tag could add to the count.
        QSignalSpy published(bloc.get(), &BlocBase::stateChanged);
        bloc->add(ChatInfoScreenUpdateVisitorData{QStringLiteral("Emma B."), QStringLiteral("0912"), QString()});
        bloc->add(ChatInfoScreenNewTag{QStringLiteral("vip")});
        bloc->close();
        QTRY_COMPARE(QString::fromStdString(serverVisitor(kEmma).value("name", "")), QStringLiteral("Emma B."));
        QTRY_COMPARE(QString::fromStdString(serverVisitor(kEmma).value("tags", "")), QStringLiteral(R"(["vip"])"));
        // Gives a late state change time to show up before the count is read.
        QTest::qWait(100);
        QCOMPARE(published.count(), 0);
        QCOMPARE(emma->tags, QStringLiteral(R"(["vip"])"));
    }

    void aRefusedTagOfAnEarlierVisitorRestoresHisOwnTags()
    {
        const VisitorPtr maryam = loadVisitor(kMaryam);
        const VisitorPtr emma = loadVisitor(kEmma);
        const QString maryamTags = maryam->tags;
        auto bloc = makeBloc();
        bloc->add(ChatInfoScreenPageInitial{maryam});
        m_standIn.fault(QStringLiteral("vi/set-tags.php"), QStringLiteral("refuse"));
        bloc->add(ChatInfoScreenNewTag{QStringLiteral("x")});
        bloc->add(ChatInfoScreenPageInitial{emma});  // before the answer
        QSignalSpy published(bloc.get(), &BlocBase::stateChanged);
        QTRY_COMPARE(maryam->tags, maryamTags);
        QTest::qWait(100);
        // The refusal concerns Maryam's record, so Emma's tags, the visitor shown and the failure
        // flag must all be as her own load left them.
        QCOMPARE(emma->tags, QStringLiteral("[]"));
        QCOMPARE(loadOf(*bloc)->visitor, emma);
        QCOMPARE(loadOf(*bloc)->failure, ChatInfoScreenFailure::None);
        QCOMPARE(published.count(), 0);
    }

    void twoQuickTagsBothArrive()
    {
        const VisitorPtr emma = loadVisitor(kEmma);
        auto bloc = makeBloc();
        bloc->add(ChatInfoScreenPageInitial{emma});
        bloc->add(ChatInfoScreenNewTag{QStringLiteral("a")});
        bloc->add(ChatInfoScreenNewTag{QStringLiteral("b")});
        QTRY_COMPARE(payloadsTo("vi/set-tags.php").size(), 2);
        // The second change has to build on the first: a request made from the tags as loaded
        // would leave ["b"] here.
        QTRY_COMPARE(QString::fromStdString(serverVisitor(kEmma).value("tags", "")), QStringLiteral(R"(["a","b"])"));
        QTRY_COMPARE(emma->tags, QStringLiteral(R"(["a","b"])"));
    }
};

// The moc include has to follow the class, since a Q_OBJECT class defined in a .cpp file gets its
// meta-object code from there.
QTEST_MAIN(TestChatInfoBloc)
#include "tst_chat_info_bloc.moc"
