// A megabyte in any text a visitor controls, or the service sends about a
// visitor, an operator, a department or a widget, while the list, his open
// conversation and his panel are shown: the console keeps answering, and what
// it holds stays whole.

#include "home/long_fields.h"

#include "data/channels.h"
#include "data/box/box.h"
#include "data/repository/visitor_repository.h"

#include <QTest>

using namespace lumeno;
using namespace lumeno::test;
using namespace lumeno::test::longtexts;

Q_DECLARE_METATYPE(lumeno::test::longtexts::Field)

class TestLongTexts : public QObject {
    Q_OBJECT
    HomeFixture m_fixture;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_fixture.start());
        // The first console of the process also loads its fonts and styles: not what is measured.
        m_fixture.reset(kSara);
        auto window = openConsole(1300);
        QVERIFY(loadedList(*window));
    }
    void init()
    {
        m_fixture.reset(kSara);
        VisitorRepository::instance().getMessageBox(channelIdMaker(kMaryam, kShopWidget))->clear();
    }

    void aMegabyteInAnyFieldLeavesTheConsoleAnswering_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("text");
        for (const Field &field : fields()) {
            for (const auto &[letters, text] : letters())
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(field.name), QLatin1String(letters))))
                    << field << text;
        }
    }

    void aMegabyteInAnyFieldLeavesTheConsoleAnswering()
    {
        QFETCH(Field, field);
        QFETCH(QString, text);
        // A layout of the whole text stalls the loop for seconds to most of a minute. Drawn
        // bounded, what is left is carrying the megabyte (reading the frame or the reply, the
        // record, the box): a tenth to a third of a second at each step, more on a busy machine;
        // the load carries it in several replies before the conversation is opened. The benchmark
        // prints the figures.
        constexpr qint64 kDrawing = 500;
        constexpr qint64 kArrival = 1500;
        const Outcome outcome = bringLongField(m_fixture.standIn(), field, text);
        QVERIFY2(outcome.longestMs && outcome.drawingMs, qPrintable(outcome.failure));
        qInfo("longest wait %lld ms while it arrived, %lld ms while it was drawn", qlonglong(*outcome.longestMs),
              qlonglong(*outcome.drawingMs));
        QVERIFY2(*outcome.drawingMs < kDrawing, qPrintable(QStringLiteral("drawn in %1 ms").arg(*outcome.drawingMs)));
        QVERIFY2(*outcome.longestMs < kArrival, qPrintable(QStringLiteral("arrived in %1 ms").arg(*outcome.longestMs)));
    }
};

QTEST_MAIN(TestLongTexts)
#include "tst_long_texts.moc"
