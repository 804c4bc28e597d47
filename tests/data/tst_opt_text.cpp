/*
 * Runs OptText and a real std::optional<QString> side by side from the same start value and
 * demands the same answers after each step. One test takes a table of start values through
 * copying, assigning, moving, resetting and refilling; the other edits the text in place and swaps
 * it. The order of steps matters, since later checks use objects that earlier ones left behind,
 * such as the moved-from text.
 */
#include "data/opt_text.h"

#include <QTest>

#include <functional>

using namespace lumeno;

// Lets QTest carry the optional through its data table, for addColumn and QFETCH.
Q_DECLARE_METATYPE(std::optional<QString>)

// The records' optional texts must read as std::optional<QString> reads:
// absent, empty and null stay three things through copies, moves and
// assignments.
class TestOptText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsAsOptional_data()
    {
        QTest::addColumn<std::optional<QString>>("start");
        QTest::newRow("absent") << std::optional<QString>();
        QTest::newRow("null text") << std::optional<QString>(QString());
        QTest::newRow("empty literal") << std::optional<QString>(QStringLiteral(""));
        QTest::newRow("empty made at run time") << std::optional<QString>(QString(3, u'x').left(0));
        QTest::newRow("text") << std::optional<QString>(QStringLiteral("سلام"));
    }
    void readsAsOptional()
    {
        QFETCH(std::optional<QString>, start);
        // value_or with "-" tells absent from empty, as an empty text stays empty. isNull is
        // compared separately because QString's == takes null and empty as equal, and the !o test
        // keeps * off an absent value.
        const auto same = [](const OptText &t, const std::optional<QString> &o) {
            return t.has_value() == o.has_value() && bool(t) == bool(o)
                   && t.value_or(QStringLiteral("-")) == o.value_or(QStringLiteral("-"))
                   && (!o || (*t == *o && t->isNull() == o->isNull())) && t == o && (t == std::nullopt) == !o
                   && std::optional<QString>(t) == o;
        };
        OptText text = start;
        QVERIFY(same(text, start));
        const OptText copy = text;
        QVERIFY(same(copy, start));
        QVERIFY(copy == text);
        OptText assigned;
        assigned = start;
        QVERIFY(same(assigned, start));
        assigned = copy;
        QVERIFY(same(assigned, start));

        OptText moved = std::move(text);
        QVERIFY(same(moved, start));
        QVERIFY(text.has_value() == start.has_value());  // as std::optional's moved-from

        moved.reset();
        QVERIFY(same(moved, std::nullopt));
        // Once reset, moved differs from the copy unless start was absent too.
        QVERIFY(moved != copy || !start);
        moved = QString();
        QVERIFY(same(moved, QString()));
        QVERIFY(moved != OptText());
        moved.emplace(QStringLiteral("a"));
        QVERIFY(same(moved, QStringLiteral("a")));
        moved = std::nullopt;
        QVERIFY(same(moved, std::nullopt));
        QVERIFY_THROWS_EXCEPTION(std::bad_optional_access, moved.value());
    }

    // Changes through the text reached by * and -> stay present texts.
    void changesInPlace()
    {
        OptText text = QString();
        *text += u'a';
        text->append(u'b');
        QCOMPARE(*text, QStringLiteral("ab"));
        text->clear();
        QVERIFY(text.has_value() && text->isEmpty());
        QVERIFY(text != std::nullopt);
        OptText other = QStringLiteral("x");
        other.swap(text);
        QCOMPARE(*text, QStringLiteral("x"));
        QVERIFY(other.has_value() && other->isEmpty());
    }
};

QTEST_MAIN(TestOptText)
#include "tst_opt_text.moc"
