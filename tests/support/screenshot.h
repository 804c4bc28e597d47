#pragma once

#include "ui/utils/widgets/centred_panel.h"
#include "ui/utils/widgets/console_style.h"
#include "ui/utils/widgets/theme.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QString>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <cstdio>
#include <optional>

namespace lumeno::test {

// Waits up to ten seconds for a screen to reach the state a picture shows.
template <class Pred>
bool waitUntil(Pred pred)
{
    return QTest::qWaitFor(pred, 10000);
}

// Turns the wheel over the page's largest scroll area until it shows its end,
// as the operator would; false when there is nothing to scroll.
inline bool scrollToEnd(QWidget *page)
{
    QScrollArea *area = nullptr;
    for (QScrollArea *a : page->findChildren<QScrollArea *>())
        if (a->isVisible() && (!area || a->width() * a->height() > area->width() * area->height()))
            area = a;
    if (!area)
        return false;
    QScrollBar *bar = area->verticalScrollBar();
    for (int turn = 0; turn < 400 && bar->value() < bar->maximum(); ++turn) {
        const QPoint at = area->viewport()->rect().center();
        QWheelEvent wheel(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &wheel);
        QApplication::processEvents();
    }
    return bar->maximum() > 0 && bar->value() == bar->maximum();
}

// Writes a picture and says so on the output, for the screenshot programs.
inline bool savePicture(const QPixmap &picture, const QString &path)
{
    const bool ok = picture.save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

// The window as it shows once layout, fonts and the first paint have settled.
inline bool saveWindow(QWidget *window, const QString &path)
{
    QTest::qWait(300);
    return savePicture(window->grab(), path);
}

// The window with the dialogs, menus and popups open over it drawn where
// they stand, in order, over a shade of `shade` (0: none).
inline QPixmap grabWithPanels(QWidget *window, const QList<QWidget *> &over, int shade)
{
    QPixmap picture = window->grab();
    QPainter p(&picture);
    // A shaded panel or an alert lays its own shade, already in the grab.
    bool shaded = false;
    for (QWidget *s : window->findChildren<QWidget *>(QStringLiteral("panelShade")))
        shaded |= s->isVisible();
    if (shade > 0 && !shaded)
        p.fillRect(picture.rect(), QColor(0, 0, 0, shade));
    for (QWidget *w : over)
        if (w)
            p.drawPixmap(window->mapFromGlobal(w->mapToGlobal(QPoint(0, 0))), w->grab());
    p.end();
    return picture;
}

// The window with the centred panel open on top drawn where it stands; a
// panel that shades the window brings its own shade.
inline bool saveWindowWithOpenPanel(QWidget *window, const QString &path)
{
    QTest::qWait(300);
    return savePicture(grabWithPanels(window, {CentredPanel::current()}, 0), path);
}

// The same with a faint shade, written once everything settled.
inline bool saveWindowWith(QWidget *window, const QList<QWidget *> &over, const QString &path)
{
    QTest::qWait(300);
    QList<QWidget *> shown;
    for (QWidget *w : over)
        if (w && w->isVisible())
            shown << w;
    return savePicture(grabWithPanels(window, shown, 60), path);
}

// The window dimmed, with a panel of its own (an alert, a dialog) drawn over it
// where it stands.
inline QPixmap grabWithPanel(QWidget *window, QWidget *panel)
{
    return grabWithPanels(window, {panel}, 90);
}

// The window, and over it, dimmed, a panel or alert of its own when given one.
inline bool saveWindowWithPanel(QWidget *window, const QString &path, QWidget *panel)
{
    QTest::qWait(400);
    return savePicture(grabWithPanels(window, {panel}, panel ? 90 : 0), path);
}

// The window with a popup over it, written once the popup settled; a menu
// (`dim` false) leaves the window as it is.
inline bool saveWithPopup(QWidget *window, QWidget *popup, const QString &path, bool dim = true)
{
    QTest::qWait(300);
    return savePicture(grabWithPanels(window, {popup}, dim ? 90 : 0), path);
}

// The start of every picture program: its folder argument, the Persian
// right-to-left layout, the bundled fonts and where the stand-in lives (the
// source tree the program was built from, unless told). None, after a usage
// line, without a folder.
inline std::optional<QDir> startScreenshots(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argc > 0 ? argv[0] : "screenshots");
        return std::nullopt;
    }
#ifdef LUMENO_SCREENSHOT_SOURCE  // tests that borrow the helpers have no source folder of their own
    if (qEnvironmentVariableIsEmpty("LUMENO_SOURCE_DIR"))
        qputenv("LUMENO_SOURCE_DIR", LUMENO_SCREENSHOT_SOURCE);
#endif
    QApplication::setLayoutDirection(Qt::RightToLeft);
    theme::installFonts();
    ConsoleStyle::install();
    return QDir(QString::fromLocal8Bit(argv[1]));
}

}  // namespace lumeno::test
