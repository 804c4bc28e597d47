#pragma once

#include "ui/utils/theme.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <optional>

namespace lumeno::test {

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
// they stand, in order, on a faint shade.
inline bool saveWindowWith(QWidget *window, const QList<QWidget *> &over, const QString &path)
{
    QTest::qWait(300);
    QPixmap picture = window->grab();
    QPainter p(&picture);
    p.fillRect(picture.rect(), QColor(0, 0, 0, 60));
    for (QWidget *w : over)
        if (w && w->isVisible())
            p.drawPixmap(window->mapFromGlobal(w->mapToGlobal(QPoint(0, 0))), w->grab());
    p.end();
    return savePicture(picture, path);
}

// The window dimmed, with a panel of its own (an alert, a dialog) drawn over it
// where it stands.
inline QPixmap grabWithPanel(QWidget *window, QWidget *panel)
{
    QPixmap shot = window->grab();
    QPainter p(&shot);
    p.fillRect(shot.rect(), QColor(0, 0, 0, 90));
    p.drawPixmap(panel->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0)), panel->grab());
    return shot;
}

// The window, and over it, dimmed, a panel or alert of its own when given one.
inline bool saveWindowWithPanel(QWidget *window, const QString &path, QWidget *panel)
{
    QTest::qWait(400);
    return savePicture(panel ? grabWithPanel(window, panel) : window->grab(), path);
}

// The window with a popup over it, written once the popup settled; a menu
// (`dim` false) leaves the window as it is.
inline bool saveWithPopup(QWidget *window, QWidget *popup, const QString &path, bool dim = true)
{
    QTest::qWait(300);
    if (dim)
        return savePicture(grabWithPanel(window, popup), path);
    QPixmap picture = window->grab();
    QPainter p(&picture);
    p.drawPixmap(popup->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0)), popup->grab());
    p.end();
    return savePicture(picture, path);
}

// The start of a picture program: its folder argument, the Persian right-to-left
// layout, the bundled fonts and where the stand-in lives. None, after a usage
// line, without a folder.
inline std::optional<QDir> startScreenshots(int argc, char **argv, const char *sourceDir)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argc > 0 ? argv[0] : "screenshots");
        return std::nullopt;
    }
    if (qEnvironmentVariableIsEmpty("LUMENO_SOURCE_DIR"))
        qputenv("LUMENO_SOURCE_DIR", sourceDir);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    theme::installFonts();
    return QDir(QString::fromLocal8Bit(argv[1]));
}

}  // namespace lumeno::test
