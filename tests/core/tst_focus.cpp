/*
 * Checks how the keyboard focus returns to a remembered input, and which window widths count as
 * narrow. The node map, the remembered node and the narrow flag are globals, so init() resets them
 * and builds a new window with two line edits and a button for each test. Registering a node files
 * it under a name and, unless the third argument is false, remembers it; its later focus changes
 * then update the remembered node or bring the focus back. That may take a turn of the event loop,
 * so the tests poll or wait after moving the focus.
 */
#include "ui/utils/widgets/global_focus.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace lumeno;

class TestFocus : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QWidget> m_window;
    QLineEdit *m_a = nullptr;
    QLineEdit *m_b = nullptr;
    QPushButton *m_button = nullptr;

private Q_SLOTS:
    void init()
    {
        // The globals are reset first, while the previous window still exists; assigning m_window
        // below destroys it together with its inputs.
        focusNodes.clear();
        rememberedFocusNode = nullptr;
        narrowLayout = false;
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        m_a = new QLineEdit;
        m_b = new QLineEdit;
        m_button = new QPushButton(QStringLiteral("OK"));
        m_button->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(m_a);
        layout->addWidget(m_b);
        layout->addWidget(m_button);
        m_window->show();
        // A widget has the focus only while its window is active, so the hasFocus() checks depend
        // on this activation.
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    void narrowThreshold_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("narrow");
        QTest::newRow("1199.5") << 1199.5 << true;
        // The limit itself is not narrow: 1199.5 is, 1200 is not.
        QTest::newRow("1200") << 1200.0 << false;
        QTest::newRow("800") << 800.0 << true;
        QTest::newRow("1920") << 1920.0 << false;
    }
    void narrowThreshold()
    {
        QFETCH(double, width);
        QFETCH(bool, narrow);
        QCOMPARE(isNarrowWidth(width), narrow);
    }

    void focusReturnsToTheRememberedInput()
    {
        QCOMPARE(setGlobalFocous(m_a, QStringLiteral("a")), m_a);
        // Passing false registers m_b without remembering it, so m_a is still the remembered node
        // on the next line.
        setGlobalFocous(m_b, QStringLiteral("b"), false);
        QCOMPARE(rememberedFocusNode.data(), m_a);
        m_b->setFocus();
        QTRY_VERIFY(m_b->hasFocus());
        QCOMPARE(rememberedFocusNode.data(), m_b);  // gaining the focus remembers
        m_button->setFocus();
        QTRY_VERIFY(m_b->hasFocus());  // a button never keeps the keyboard
    }

    void movingBetweenInputsKeepsTheNewOne()
    {
        setGlobalFocous(m_a, QStringLiteral("a"));
        setGlobalFocous(m_b, QStringLiteral("b"));
        m_a->setFocus();
        QTRY_VERIFY(m_a->hasFocus());
        m_b->setFocus();
        // A fixed wait instead of polling: m_b has the focus already, so a poll would succeed at
        // once and miss a late hand-back to m_a.
        QTest::qWait(20);
        QVERIFY(m_b->hasFocus());
        QCOMPARE(rememberedFocusNode.data(), m_b);
    }

    void narrowRegistersNothing()
    {
        narrowLayout = true;
        // The node is returned as usual in the narrow layout, but neither the map nor the
        // remembered node changes, so the button can keep the focus below.
        QCOMPARE(setGlobalFocous(m_a, QStringLiteral("a")), m_a);
        QVERIFY(focusNodes.isEmpty());
        QVERIFY(!rememberedFocusNode);
        m_a->setFocus();
        m_button->setFocus();
        QTest::qWait(20);
        QVERIFY(m_button->hasFocus());
    }

    void listenerOutlivesTheTurnToNarrow()
    {
        setGlobalFocous(m_a, QStringLiteral("a"));
        narrowLayout = true;
        m_b->setFocus();  // not registered: gaining focus changes nothing
        QTRY_VERIFY(m_a->hasFocus());
        m_a->setFocus();
        QTRY_VERIFY(m_a->hasFocus());
        m_button->setFocus();
        QTRY_VERIFY(m_a->hasFocus());  // the listener still hands it back
    }

    void sameNameReplacesButKeepsTheOldListener()
    {
        setGlobalFocous(m_a, QStringLiteral("x"));
        setGlobalFocous(m_b, QStringLiteral("x"));
        QCOMPARE(focusNodes.size(), 1);
        QCOMPARE(focusNodes.value(QStringLiteral("x")).data(), m_b);
        m_b->setFocus();
        QTRY_VERIFY(m_b->hasFocus());
        m_a->setFocus();  // the first node still reports its focus changes
        QTRY_COMPARE(rememberedFocusNode.data(), m_a);
    }

    void deletedNodeCountsAsUnfocused()
    {
        setGlobalFocous(m_a, QStringLiteral("a"));
        auto *gone = new QLineEdit(m_window.get());
        setGlobalFocous(gone, QStringLiteral("gone"), false);
        // The map entry outlives its widget, so the hand-back has to cope with a name whose node
        // is dead and still reach m_a.
        delete gone;
        m_button->setFocus();
        QTRY_VERIFY(m_a->hasFocus());
        QVERIFY(focusNodes.contains(QStringLiteral("gone")));
    }
};

QTEST_MAIN(TestFocus)
#include "tst_focus.moc"
