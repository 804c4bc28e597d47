// The road of a quick reply from its screen to an open conversation: every
// list the server answers replaces the widget's box, and the open chat's
// composer offers the new list without waiting for another message.

#include "chat_controller/chat_fixture.h"

#include "ui/chat/composer_logic.h"
#include "ui/widget_quick_reply/quick_reply_bloc.h"

using namespace chattest;

namespace {

QStringList titlesOf(const QList<QuickReplyPtr> &replies)
{
    QStringList out;
    for (const QuickReplyPtr &r : replies)
        out << r->title;
    return out;
}

}  // namespace

class TestQuickReplyChat : public QObject, protected ChatFixture {
    Q_OBJECT

    const MWidget &shop() const { return m_sampleWidgets.front(); }

    static bool waitList(QuickReplyBloc &bloc, qsizetype size)
    {
        return QTest::qWaitFor(
            [&] {
                const auto *list = std::get_if<QuickReplyShowList>(&bloc.state());
                return list && list->replies.size() == size;
            },
            5000);
    }

    // Until the chat has published nothing for a while: its load's own
    // publishes are over.
    void settle()
    {
        qsizetype seen = -1;
        for (int i = 0; i < 40 && seen != m_states.size(); ++i) {
            seen = m_states.size();
            QTest::qWait(250);
        }
    }

private slots:
    void initTestCase() { setUpProgram(); }
    void init()
    {
        freshCase();
        widgetRepo().saveQuickReply(kShop, {});
    }
    void cleanup() { m_bloc.reset(); }

    void anOpenChatOffersEachNewList()
    {
        open(storedVisitor(kMaryam));
        QCOMPARE(shown()->quickReplies.size(), 0);
        settle();
        const auto showsBefore = count<ChatScreenShowMessages>();

        QuickReplyBloc replies(operators(), widgetRepo());
        replies.add(QuickReplyGetData{shop()});
        QVERIFY(waitList(replies, 3));
        QTRY_COMPARE(titlesOf(shown()->quickReplies), titlesOf(replies.replies()));
        // One publish for the box's clear and add together.
        settle();
        QCOMPARE(count<ChatScreenShowMessages>(), showsBefore + 1);

        replies.add(QuickReplyNew{QuickReply(QString(), QStringLiteral("ارسال رایگان"),
                                             QStringLiteral("ارسال برای خریدهای بالای ۵۰۰ هزار تومان رایگان است."))});
        QVERIFY(waitList(replies, 4));
        QTRY_COMPARE(shown()->quickReplies.size(), 4);
        const QList<QuickReplyPtr> offered = quickReplySuggestions(shown()->quickReplies, QStringLiteral(".رایگان"));
        QCOMPARE(titlesOf(offered), QStringList{QStringLiteral("ارسال رایگان")});

        replies.add(QuickReplyDelete{replies.replies().front()});
        QVERIFY(waitList(replies, 3));
        QTRY_COMPARE(titlesOf(shown()->quickReplies), titlesOf(replies.replies()));
    }

    // A closed chat no longer follows the box.
    void aClosedChatStopsFollowing()
    {
        open(storedVisitor(kMaryam));
        m_bloc->close();
        const auto states = m_states.size();
        QuickReplyBloc replies(operators(), widgetRepo());
        replies.add(QuickReplyGetData{shop()});
        QVERIFY(waitList(replies, 3));
        QTest::qWait(100);
        QCOMPARE(m_states.size(), states);
    }
};

QTEST_MAIN(TestQuickReplyChat)
#include "tst_quick_reply_chat.moc"
