#pragma once

#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QTest>
#include <QWidget>

#include <cstdio>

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

// The window with a dialog or menu drawn where it stands over it; a dialog
// dims the window behind it.
inline bool saveWithPopup(QWidget *window, QWidget *popup, const QString &path, bool dim = true)
{
    QTest::qWait(300);
    QPixmap picture = window->grab();
    QPainter p(&picture);
    if (dim)
        p.fillRect(picture.rect(), QColor(0, 0, 0, 60));
    p.drawPixmap(window->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
    p.end();
    return savePicture(picture, path);
}

}  // namespace lumeno::test
