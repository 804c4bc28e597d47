/*
 * Checks who a visitor's chat belongs to, judged from the text in activeOp, which is normally a
 * JSON list of "code:state" entries. A code names a department or a rule of the widget, and the
 * state names an operator, a robot or a waiting chat. One small widget serves all ownership rows,
 * so the answer depends on the text and on the operator who asks. The rest covers moving a chat to
 * another operator, membership lookups and the removal of duplicate visitors.
 */
#include "ui/utils/core/ownership.h"

#include <QTest>

using namespace lumeno;

namespace {

// An empty partner list leaves the department open to all operators. The codes are converted
// because the list holds std::string.
Team department(const QString &code, const QStringList &partners)
{
    Team t;
    t.code = code;
    for (const QString &p : partners)
        t.partners.push_back(p.toStdString());
    return t;
}

// The tag is what an entry in activeOp names; the code is the same for all rules here.
Asign rule(const QString &tag, const QStringList &operators)
{
    Asign a;
    a.code = QStringLiteral("equals");
    a.tag = tag;
    for (const QString &o : operators)
        a.operators.push_back(o.toStdString());
    return a;
}

// Departments: S serves everyone, T only A, U only C. Rules: R for
// everyone, Q only for B.
MWidget widget()
{
    MWidget w;
    w.au = QStringLiteral("w1");
    w.config.departements = {department("S", {}), department("T", {"A"}), department("U", {"C"})};
    w.config.asigns = {rule("R", {}), rule("Q", {"B"})};
    return w;
}

Operator op(const QString &au)
{
    Operator o;
    o.au = au;
    return o;
}

// Returned as a shared pointer, so tests can compare visitors by identity.
VisitorPtr visitor(const QString &au, const QString &activeOp = {})
{
    auto v = std::make_shared<Visitor>();
    v->au = au;
    v->activeOp = activeOp;
    return v;
}

}  // namespace

class TestOwnership : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A row gives the stored text, the asking operator, the text after the call and five answers.
    // The words closed and waiting turn into "[]", whether they are the whole text or the state of
    // an entry, so "S:waiting" becomes "S:[]".
    void visitorTests_data()
    {
        QTest::addColumn<QString>("activeOp");
        QTest::addColumn<QString>("me");
        QTest::addColumn<QString>("normalised");
        // One letter each, "-" for false: on Me, Waiting, on Other, Closed, Blocked
        QTest::addColumn<QString>("answers");

        QTest::newRow("closed") << "closed" << "A" << "[]" << "---C-";
        QTest::newRow("waiting") << "waiting" << "A" << "[]" << "---C-";
        QTest::newRow("empty list") << "[]" << "A" << "[]" << "---C-";
        QTest::newRow("S waiting, A serves S") << "[\"S:waiting\"]" << "A" << "[\"S:[]\"]" << "-W---";
        QTest::newRow("S closed entry") << "[\"S:closed\"]" << "A" << "[\"S:[]\"]" << "-W---";
        QTest::newRow("S held by B, seen by A") << "[\"S:B\"]" << "A" << "[\"S:B\"]" << "--O--";
        QTest::newRow("S held by B, seen by B") << "[\"S:B\"]" << "B" << "[\"S:B\"]" << "M----";
        QTest::newRow("robot in T, A serves T") << "[\"T:theRobot\"]" << "A" << "[\"T:theRobot\"]" << "-W---";
        // A robot's chat counts as waiting for those who serve the department, and T lists only A,
        // so B gets no answer at all.
        QTest::newRow("robot in T, B does not") << "[\"T:theRobot\"]" << "B" << "[\"T:theRobot\"]" << "-----";
        // Answers do not exclude each other: the S entry is waiting while the T entry is held by
        // A.
        QTest::newRow("error robot and mine") << "[\"S:theErrorRobot\",\"T:A\"]" << "A"
                                              << "[\"S:theErrorRobot\",\"T:A\"]" << "MW---";
        // Holding a chat outweighs the partner list, which names only C for U.
        QTest::newRow("U is not A's, yet A holds it") << "[\"U:A\"]" << "A" << "[\"U:A\"]" << "M----";
        QTest::newRow("U waiting is not for A") << "[\"U:waiting\"]" << "A" << "[\"U:[]\"]" << "-----";
        QTest::newRow("U held by B is not A's concern") << "[\"U:B\"]" << "A" << "[\"U:B\"]" << "-----";
        // For a rule the state is not looked at; being one of its operators is enough, and R has
        // none listed, so it applies to all.
        QTest::newRow("rule for all, any state") << "[\"R:whatever\"]" << "A" << "[\"R:whatever\"]" << "M----";
        QTest::newRow("rule for all, even waiting") << "[\"R:waiting\"]" << "B" << "[\"R:[]\"]" << "M----";
        // A is not among the operators of Q, so the chat counts as another's.
        QTest::newRow("rule of B, seen by A") << "[\"Q:x\"]" << "A" << "[\"Q:x\"]" << "--O--";
        QTest::newRow("rule of B, seen by B") << "[\"Q:x\"]" << "B" << "[\"Q:x\"]" << "M----";
        QTest::newRow("other code only") << "[\"Z:A\"]" << "A" << "[\"Z:A\"]" << "-----";
        QTest::newRow("bare blocked") << "blocked" << "A" << "blocked" << "----B";
        QTest::newRow("blocked list") << "[\"blocked\"]" << "A" << "[\"blocked\"]" << "----B";
        QTest::newRow("bare entry, not json") << "S:B" << "A" << "S:B" << "--O--";
        QTest::newRow("object, not a list") << "{\"S\":\"B\"}" << "A" << "{\"S\":\"B\"}" << "-----";
        // Entries that cannot be read: skipped for "on me", false elsewhere.
        QTest::newRow("number entry") << "[1,\"S:B\"]" << "A" << "[1,\"S:B\"]" << "-----";
        QTest::newRow("number entry, mine after it") << "[1,\"S:A\"]" << "A" << "[1,\"S:A\"]" << "M----";
        QTest::newRow("no state on a looked-at code") << "[\"S\"]" << "A" << "[\"S\"]" << "-----";
        QTest::newRow("no state after mine") << "[\"S:A\",\"T\"]" << "A" << "[\"S:A\",\"T\"]" << "M----";
        QTest::newRow("no state, held first") << "[\"S:B\",\"T\"]" << "A" << "[\"S:B\",\"T\"]" << "--O--";
        QTest::newRow("broken json") << "[\"S:B\"" << "A" << "[\"S:B\"" << "-----";
    }
    void visitorTests()
    {
        QFETCH(QString, activeOp);
        QFETCH(QString, me);
        QFETCH(QString, normalised);
        QFETCH(QString, answers);
        // Checked first because the five characters are read by index below.
        QCOMPARE(answers.size(), 5);
        const MWidget w = widget();
        const Operator o = op(me);
        // The tests rewrite activeOp in the visitor they are given, so each gets a fresh one;
        // sharing one would hand the later tests text that is already normalised. A failed check
        // leaves only this lambda, so the remaining ones still run.
        auto check = [&](const char *name, bool expected, auto test) {
            VisitorPtr v = visitor(QStringLiteral("v1"), activeOp);
            QVERIFY2(test(*v) == expected, name);
            QCOMPARE(v->activeOp, normalised);
        };
        check("on me", answers[0] == 'M', [&](Visitor &v) { return thisVisitorOnMe(o, v, w); });
        check("waiting", answers[1] == 'W', [&](Visitor &v) { return thisVisitorOnWait(o, v, w); });
        check("on other", answers[2] == 'O', [&](Visitor &v) { return thisVisitorOnOther(o, v, w); });
        check("closed", answers[3] == 'C', [&](Visitor &v) { return thisVisitorClosed(v); });
        check("blocked", answers[4] == 'B', [&](Visitor &v) { return thisVisitorBlocked(v); });
    }

    // Entries for the given code are taken out and the new one is added at the end, so the order
    // of the others is kept. The target "closed" adds nothing and thereby just removes the code.
    void putChatOnOp_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("activeOp");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("expected");
        QTest::newRow("moves S to the end") << "S" << "[\"S:waiting\",\"T:X\"]" << "Y" << "[\"T:X\",\"S:Y\"]";
        QTest::newRow("closing drops S") << "S" << "[\"S:waiting\",\"T:X\"]" << "closed" << "[\"T:X\"]";
        QTest::newRow("from closed") << "S" << "closed" << "Y" << "[\"S:Y\"]";
        QTest::newRow("closing the last") << "S" << "[\"S:A\"]" << "closed" << "[]";
        QTest::newRow("every S entry goes") << "S" << "[\"S:A\",\"T:X\",\"S:B\",\"U:Z\"]" << "Y"
                                            << "[\"T:X\",\"U:Z\",\"S:Y\"]";
        // "SS:X" stays, since the part before the colon must equal the code; the bare "S" has no
        // state but is still removed.
        QTest::newRow("code matched whole") << "S" << "[\"SS:X\",\"S\"]" << "Y" << "[\"SS:X\",\"S:Y\"]";
        QTest::newRow("blocked kept") << "S" << "[\"blocked\"]" << "Y" << "[\"blocked\",\"S:Y\"]";
        // One entry that is not a text discards the whole list, including T:X.
        QTest::newRow("not all texts starts empty") << "S" << "[\"T:X\",3]" << "Y" << "[\"S:Y\"]";
        QTest::newRow("not json starts empty") << "S" << "T:X" << "theRobot" << "[\"S:theRobot\"]";
        QTest::newRow("persian code") << "بخش" << "[]" << "A" << "[\"بخش:A\"]";
    }
    void putChatOnOp()
    {
        QFETCH(QString, code);
        QFETCH(QString, activeOp);
        QFETCH(QString, target);
        QFETCH(QString, expected);
        QCOMPARE(lumeno::putChatOnOp(code, activeOp, target), expected);
    }

    void memberships()
    {
        auto di = [](const QString &widgetAu, const QString &opAu) {
            Di d;
            d.au = widgetAu;
            d.opAu = opAu;
            d.grade = QStringLiteral("operator");
            return d;
        };
        const QList<Di> dis{di("w2", "A"), di("w1", "B"), di("w2", "C")};
        QVERIFY(diAuCheck(dis, QStringLiteral("B")));
        // "w1" is the au of a widget, not of an operator, so a lookup in the wrong field would be
        // noticed here.
        QVERIFY(!diAuCheck(dis, QStringLiteral("w1")));
        QVERIFY(!diAuCheck({}, QStringLiteral("A")));
        // The list follows the memberships one to one, so w2 appears twice.
        QCOMPARE(getWidgetAuList(dis), (QStringList{"w2", "w1", "w2"}));
    }

    void deleteDuplicatesKeepsTheFirst()
    {
        const VisitorPtr a1 = visitor("a", "first");
        const VisitorPtr b = visitor("b");
        const VisitorPtr a2 = visitor("a", "second");
        // a1 and a2 are separate objects with the same au, while b is the same object given twice;
        // both kinds count as duplicates.
        const QList<VisitorPtr> kept = deleteDuplicates({a1, b, a2, b});
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept[0], a1);
        QCOMPARE(kept[1], b);
    }
};

QTEST_GUILESS_MAIN(TestOwnership)
#include "tst_ownership.moc"
