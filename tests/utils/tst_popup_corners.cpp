// Rounded popups on an X server without a compositing manager: an alert, a
// panel, a menu and a pop-up list show what lies under their corners instead
// of black or square ones; where a compositing manager runs they keep their
// see-through, smooth edge. Runs on a virtual X screen of its own.

#include "dialogs/alert_helpers.h"
#include "ui/utils/widgets/centred_panel.h"
#include "ui/utils/widgets/console_menu.h"
#include "ui/utils/widgets/console_style.h"
#include "ui/utils/widgets/popup_list.h"
#include "ui/utils/widgets/popup_shape.h"
#include "ui/utils/widgets/theme.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// What the screen shows at a point, as the operator sees it.
QColor onScreen(const QPoint &at)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
}

// Plays a compositing manager for as long as it lives: owns the selection
// such a manager holds on the first screen.
class StandInCompositor {
public:
    StandInCompositor()
    {
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        m_connection = x11->connection();
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const char name[] = "_NET_WM_CM_S0";
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr);
        xcb_set_selection_owner(m_connection, m_window, atom->atom, XCB_CURRENT_TIME);
        std::free(atom);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));  // a round trip
    }
    ~StandInCompositor()
    {
        xcb_destroy_window(m_connection, m_window);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_window = 0;
};

}  // namespace

class TestPopupCorners : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QWidget> m_window;
    QPushButton *m_opener = nullptr;

    // Opens the popup of that kind as the operator would and answers it.
    QWidget *open(const QString &kind, bool dark)
    {
        theme::markDark(m_window.get(), dark);
        if (kind == QLatin1String("alert")) {
            startTask(oneBtnDialog(m_window.get(), QStringLiteral("Alert!"), QStringLiteral("Something went wrong."),
                                   QStringLiteral("OK")));
            return waitForAlert();
        }
        if (kind == QLatin1String("panel")) {
            auto *panel = new CentredPanel(m_window.get(), dark, PanelSize{400, 0, 300, 0}, PanelFrame::Sheet);
            startTask(showPanel(panel));
            return QTest::qWaitFor([panel] { return panel->isVisible(); }) ? panel : nullptr;
        }
        QWidget *shown = nullptr;
        if (kind == QLatin1String("console menu")) {
            auto *menu = new ConsoleMenu(dark, QStringLiteral("consoleMenu"), m_opener);
            menu->addEntry(LineIcon::Pen, QStringLiteral("Edit"), {});
            menu->addDestructive(QStringLiteral("Delete"), {});
            connect(m_opener, &QPushButton::clicked, menu, [this, menu] { menu->popUpUnder(m_opener, m_opener->rect()); });
            shown = menu;
        } else if (kind == QLatin1String("menu")) {
            auto *menu = new QMenu(m_opener);
            menu->addAction(QStringLiteral("Edit"));
            menu->addAction(QStringLiteral("Delete"));
            connect(m_opener, &QPushButton::clicked, menu,
                    [this, menu] { menu->popup(m_opener->mapToGlobal(QPoint(0, m_opener->height()))); });
            shown = menu;
        } else {
            auto *list = new PopupList(dark, m_window.get());
            QList<QAction *> entries;
            for (const char *text : {"one", "two", "three"})
                entries << new QAction(QString::fromLatin1(text), list);
            list->setEntries(entries);
            connect(m_opener, &QPushButton::clicked, list, [this, list] { list->popupUnder(m_opener); });
            shown = list;
        }
        QTest::mouseClick(m_opener, Qt::LeftButton);
        return QTest::qWaitFor([shown] { return shown->isVisible(); }) ? shown : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "runs on an X server");
        theme::installFonts();
        ConsoleStyle::install();
    }
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->setAutoFillBackground(true);
        QPalette pal = m_window->palette();
        pal.setColor(QPalette::Window, QColor(0x40, 0xA0, 0x40));  // no popup draws in this colour
        m_window->setPalette(pal);
        auto *layout = new QVBoxLayout(m_window.get());
        m_opener = new QPushButton(QStringLiteral("open"));
        m_opener->setFixedWidth(300);
        layout->addWidget(m_opener, 0, Qt::AlignTop | Qt::AlignHCenter);
        m_window->setGeometry(0, 0, 1000, 700);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        if (AlertDialog *alert = AlertDialog::current())
            alert->action(0)->click();
        m_window.reset();
    }

    void cornersShowWhatIsUnderThem_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("dark");
        for (const char *kind : {"alert", "panel", "menu", "console menu", "pop-up list"})
            for (const bool dark : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(kind), dark ? "dark" : "light")))
                    << QString::fromLatin1(kind) << dark;
    }
    void cornersShowWhatIsUnderThem()
    {
        QFETCH(QString, kind);
        QFETCH(bool, dark);
        QVERIFY(!windowsBlendWithTheDesktop());
        QWidget *popup = open(kind, dark);
        QVERIFY(popup);
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        const QRect box = popup->frameGeometry();
        // The corner pixel shows what the pixel beside the popup shows; its
        // middle is the popup's own.
        for (const auto &[corner, beside] : {std::pair{box.topLeft(), box.topLeft() - QPoint(1, 0)},
                                             std::pair{box.bottomRight(), box.bottomRight() + QPoint(1, 0)}}) {
            QTRY_COMPARE_WITH_TIMEOUT(onScreen(corner), onScreen(beside), 5000);
        }
        QVERIFY(onScreen(box.center() + QPoint(0, 2)) != onScreen(box.topLeft() - QPoint(1, 0)));
    }

    // Cut corners leave no dark specks on a light popup: the pixels its
    // rounded edge covers only in part are cut, not drawn half see-through
    // (which without a compositing manager comes out near black).
    void lightCornersHaveNoDarkSpecks_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"panel", "menu", "console menu", "pop-up list"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void lightCornersHaveNoDarkSpecks()
    {
        QFETCH(QString, kind);
        QWidget *popup = open(kind, false);
        QVERIFY(popup);
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        const QRect box = popup->frameGeometry();
        const int n = 8;
        // Lighter than the page's green beside it, whatever shows there.
        const int floor = QColor(0x40, 0xA0, 0x40).lightness() - 10;
        for (const QPoint &corner : {box.topLeft(), box.topRight() - QPoint(n - 1, 0), box.bottomLeft() - QPoint(0, n - 1),
                                     box.bottomRight() - QPoint(n - 1, n - 1)}) {
            const QImage shown =
                QGuiApplication::primaryScreen()->grabWindow(0, corner.x(), corner.y(), n, n).toImage();
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x)
                    QVERIFY2(shown.pixelColor(x, y).lightness() >= floor,
                             qPrintable(QStringLiteral("%1 at %2,%3 of the corner at %4,%5")
                                            .arg(shown.pixelColor(x, y).name()).arg(x).arg(y)
                                            .arg(corner.x()).arg(corner.y())));
        }
    }

    // A compositing manager blends the corners: no mask then, so the edge
    // stays smooth; once it stops, the next popup is cut again.
    void aCompositorKeepsTheSmoothEdge()
    {
        {
            StandInCompositor compositor;
            QVERIFY(windowsBlendWithTheDesktop());
            QWidget *alert = open(QStringLiteral("alert"), false);
            QVERIFY(alert);
            QVERIFY(QTest::qWaitForWindowExposed(alert));
            QVERIFY(alert->mask().isEmpty());
            QVERIFY(alert->testAttribute(Qt::WA_TranslucentBackground));
            static_cast<AlertDialog *>(alert)->action(0)->click();
            QTRY_VERIFY(!AlertDialog::current());
        }
        QVERIFY(!windowsBlendWithTheDesktop());
        QWidget *alert = open(QStringLiteral("alert"), false);
        QVERIFY(alert);
        QVERIFY(QTest::qWaitForWindowExposed(alert));
        QVERIFY(!alert->mask().isEmpty());
    }
};

QTEST_MAIN(TestPopupCorners)
#include "tst_popup_corners.moc"
