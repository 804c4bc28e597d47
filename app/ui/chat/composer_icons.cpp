/*
 * Turns small built-in SVG outlines into icons of a given colour and size. chatIcon takes the
 * outline for an icon, writes the colour into it, wraps it in an SVG document and renders that
 * once for normal and once for double-density screens. Nothing is cached, so each call renders
 * again.
 */
#include "ui/chat/composer_icons.h"

#include "ui/utils/widgets/line_icons.h"

#include <QBuffer>
#include <QImageReader>
#include <QPixmap>

namespace lumeno {

namespace {

// 24-unit outlines; "C" stands for the colour.
const char *outline(ChatIcon icon)
{
    // There is no default branch, so a compiler can warn when a new icon has no outline. A value
    // outside the list falls through to the empty string and gives a blank drawing.
    switch (icon) {
    case ChatIcon::EmojiFace:
        return R"(<circle cx="12" cy="12" r="9" fill="none" stroke="C" stroke-width="1.8"/>
<circle cx="9" cy="10" r="1.2" fill="C"/><circle cx="15" cy="10" r="1.2" fill="C"/>
<path d="M8 14.5c1 1.6 2.4 2.4 4 2.4s3-.8 4-2.4" fill="none" stroke="C" stroke-width="1.8" stroke-linecap="round"/>)";
    case ChatIcon::Microphone:
        return R"(<rect x="9" y="3" width="6" height="11" rx="3" fill="none" stroke="C" stroke-width="1.8"/>
<path d="M6 11a6 6 0 0 0 12 0M12 17v4M9 21h6" fill="none" stroke="C" stroke-width="1.8" stroke-linecap="round"/>)";
    case ChatIcon::Check:
        return R"(<path d="M5 12.5l4.5 4.5L19 7.5" fill="none" stroke="C" stroke-width="2.4" stroke-linecap="round" stroke-linejoin="round"/>)";
    case ChatIcon::PaperClip:
        return R"(<path d="M20 11.5l-7.8 7.8a5 5 0 0 1-7.1-7.1l8.2-8.2a3.3 3.3 0 0 1 4.7 4.7l-8.2 8.2a1.7 1.7 0 0 1-2.4-2.4l7.5-7.5" fill="none" stroke="C" stroke-width="1.8" stroke-linecap="round"/>)";
    case ChatIcon::Send:
        return R"(<path d="M3 11.5L21 3l-6.5 18-3-7.5z" fill="C"/>)";
    case ChatIcon::Add:
        return R"(<circle cx="12" cy="12" r="9" fill="none" stroke="C" stroke-width="1.8"/>
<path d="M12 8v8M8 12h8" fill="none" stroke="C" stroke-width="1.8" stroke-linecap="round"/>)";
    case ChatIcon::Article:
        return R"(<rect x="5" y="3" width="14" height="18" rx="2" fill="none" stroke="C" stroke-width="1.8"/>
<path d="M8 8h8M8 12h8M8 16h5" fill="none" stroke="C" stroke-width="1.6" stroke-linecap="round"/>)";
    case ChatIcon::VerticalDots:
        return R"(<circle cx="12" cy="5" r="2" fill="C"/><circle cx="12" cy="12" r="2" fill="C"/><circle cx="12" cy="19" r="2" fill="C"/>)";
    case ChatIcon::Group:
        return R"(<circle cx="9" cy="8" r="3.2" fill="none" stroke="C" stroke-width="1.8"/>
<circle cx="17" cy="9" r="2.5" fill="none" stroke="C" stroke-width="1.6"/>
<path d="M3 19c.6-3.4 3-5 6-5s5.4 1.6 6 5M15.5 14.2c2.6-.3 4.8 1 5.5 4" fill="none" stroke="C" stroke-width="1.8" stroke-linecap="round"/>)";
    case ChatIcon::ArrowDown:
        return R"(<path d="M12 4v15M6 13l6 6 6-6" fill="none" stroke="C" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>)";
    case ChatIcon::Sparkles:
        return R"(<path d="M10 3l1.8 5.2L17 10l-5.2 1.8L10 17l-1.8-5.2L3 10l5.2-1.8zM18 14l.9 2.1L21 17l-2.1.9L18 20l-.9-2.1L15 17l2.1-.9z" fill="C"/>)";
    case ChatIcon::NoEntry:
        return R"(<circle cx="12" cy="12" r="9" fill="none" stroke="C" stroke-width="1.8"/>
<path d="M7 12h10" fill="none" stroke="C" stroke-width="2.4" stroke-linecap="round"/>)";
    }
    return "";
}

}  // namespace

QIcon chatIcon(ChatIcon icon, const QColor &colour, int size)
{
    QString body = QString::fromLatin1(outline(icon));
    // Only a C in quotes is replaced, so curve commands inside path data are never touched: for
    // pure red, stroke="C" becomes stroke="#ff0000". The colour goes in without its alpha, which
    // the opacity attribute below carries for the whole drawing.
    body.replace(QStringLiteral("\"C\""), QLatin1Char('"') + colour.name(QColor::HexRgb) + QLatin1Char('"'));
    const QString svg = QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" opacity="%1">%2</svg>)")
                            .arg(colour.alphaF())
                            .arg(body);
    // Read through the image plug-in rather than the vector library itself:
    // linked, that library was loaded at every start for icons only the chat shows.
    const QByteArray bytes = svg.toUtf8();
    QIcon out;
    // At size 24 this renders 24 and then 48 pixels; the ratio set below makes both count as 24
    // wide.
    for (const int scale : {1, 2}) {
        // Each pass needs its own buffer, since reading uses it up. The reader opens it itself.
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer, "svg");
        // Set before reading, so the outline is drawn at the final size instead of being scaled as
        // a bitmap.
        reader.setScaledSize(QSize(size * scale, size * scale));
        QPixmap pixmap = QPixmap::fromImage(reader.read());
        // If the image plug-in is absent or fails, a transparent pixmap of the same size keeps the
        // icon from being null.
        if (pixmap.isNull()) {
            pixmap = QPixmap(size * scale, size * scale);
            pixmap.fill(Qt::transparent);
        }
        pixmap.setDevicePixelRatio(scale);
        addWithDisabledLook(out, pixmap);
    }
    return out;
}

}  // namespace lumeno
