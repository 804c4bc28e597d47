// The console against the stand-in, started on a visitors box that one
// visitor's text made hostile: his last message, stored by the session load
// as he wrote it, holds a frame of records nested thousands deep with a good
// checksum, where a thread starts its share of the box. The box opens as one
// thread reads it, and the console goes on to the list.

#include "box/crafted_frames.h"
#include "home_session/home_fixture.h"

#include "data/box/box.h"
#include "data/box/box_store.h"
#include "data/box/record_adapters.h"
#include "data/in_parts.h"
#include "data/source/widget_hive_data_source.h"
#include "data/visitor.h"
#include "panel.h"
#include "ui/conv_screen/conv_screen.h"
#include "ui/conv_screen/conversation_rows.h"
#include "ui/home/home_screen.h"
#include "ui/utils/core/listerners_manager.h"
#include "ui/utils/core/page_stack.h"

#include <QFileInfo>
#include <QTest>

using namespace lumeno;
using namespace lumeno::test;

class TestHomeCraftedBox : public QObject {
    Q_OBJECT
    HomeFixture m_fixture;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fixture.start()); }

    void aVisitorsTextHoldingADeepFrameLeavesTheConsoleRunning()
    {
        if (partThreads() < 2)
            QSKIP("one CPU: the box is opened on one thread, which never decodes a text");
        // As the box writer leaves it: 6,000 visitors, about one in 250 with
        // 24 KB of letters, then the frame, in his last message.
        const QString crafted = QString::fromLatin1(boxtest::framesAThreadTakes(boxtest::deepFrame(20000)));
        {
            BoxStore store(boxStore().folder());
            registerRecordAdapters(store);
            auto box = store.open(QLatin1String(kVisitorsBoxName));
            std::vector<BoxValue> visitors;
            int holders = 0;
            for (int i = 0; i < 6000; ++i) {
                const QString time = QStringLiteral("2026-01-01 10:00:00");
                const QString au = QStringLiteral("vb%1").arg(i, 8, 10, QLatin1Char('0'));
                visitors.emplace_back(std::make_shared<Visitor>(
                    QString::number(1000 + i), au, kShopWidget, QStringLiteral("Visitor %1").arg(i), QString(),
                    QString(), QString(), QStringLiteral("[]"), QStringLiteral("10.1.2.3"), QStringLiteral("Linux"),
                    QStringLiteral("Firefox"), QStringLiteral("[\"firstDefault:opsara0001\"]"), time,
                    boxtest::holdsCraftedText(i) ? QString(boxtest::lettersBefore(holders++), QLatin1Char('a')) + crafted
                                                 : au + QStringLiteral("&^:-spli-ter&^:-hello"),
                    time, false, QString()));
            }
            box->addAll(std::move(visitors));
            QVERIFY(QFileInfo(box->paths().box).size() >= kBoxSharedDecodeFrom);  // opened in shares
            box->close();
        }

        m_fixture.reset(kSara);
        HomeShell::instance().reset();
        RestartWrapper window;
        window.resize(1300, 800);
        window.show();
        window.build(PanelArgs{std::nullopt, true});
        const auto home = [&] { return qobject_cast<HomeScreen *>(window.panel()->pages()->widget(0)); };
        QVERIFY(QTest::qWaitFor([&] { return home() && home()->convScreen() && !home()->convScreen()->showsSpinner()
                                             && home()->convScreen()->visitorModel()->rowCount() > 0; },
                                15000));
        // The session's box is the one found at start, rewritten with the server's list.
        QVERIFY(viListBox() && viListBox()->isOpen());
        QVERIFY(viListBox()->lastRecord<Visitor>([](const Visitor &v) { return v.au == u"visita0001"; }));
    }
};

QTEST_MAIN(TestHomeCraftedBox)
#include "tst_home_crafted_box.moc"
