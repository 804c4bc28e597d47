#include "ui/utils/widgets/popup_shape.h"

#include <QBitmap>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#ifdef LUMENO_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#endif

namespace lumeno {

namespace {

#ifdef LUMENO_HAVE_XCB
// The X screen windows are put on: the one the display name gives ("host:0.1"), else 0.
int xScreenNumber()
{
    const QByteArray display = qgetenv("DISPLAY");
    const int colon = display.lastIndexOf(':');
    const int dot = display.indexOf('.', colon < 0 ? 0 : colon);
    return dot < 0 ? 0 : display.mid(dot + 1).toInt();
}

// A compositing manager owns the selection _NET_WM_CM_S<screen> while it runs.
bool compositorRuns(xcb_connection_t *connection)
{
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(xScreenNumber());
    const auto free = [](void *p) { std::free(p); };
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, name.size(), name.constData()), nullptr),
        free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr), free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}
#endif

// The pixels the rounded shape covers whole. An edge pixel the shape covers
// only in part would be drawn half see-through, and where windows do not blend
// that comes out as a dark speck at each corner; those are cut off instead.
QBitmap roundedMask(const QSize &size, qreal radius)
{
    QImage coverage(size, QImage::Format_ARGB32_Premultiplied);
    coverage.fill(Qt::transparent);
    {
        QPainter p(&coverage);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(QPointF(0, 0), size), radius, radius);
        p.fillPath(path, Qt::black);
    }
    QImage mask(size, QImage::Format_MonoLSB);
    mask.setColorCount(2);
    mask.setColor(0, qRgb(255, 255, 255));
    mask.setColor(1, qRgb(0, 0, 0));
    for (int y = 0; y < size.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(coverage.constScanLine(y));
        for (int x = 0; x < size.width(); ++x)
            mask.setPixel(x, y, qAlpha(line[x]) == 255 ? 1 : 0);
    }
    return QBitmap::fromImage(mask);
}

constexpr char kRadiusProperty[] = "lumenoPopupRadius";

// Keeps a popup's mask to its size, or none where its corners blend.
class RoundedShape : public QObject {
public:
    explicit RoundedShape(QWidget *popup) : QObject(popup), m_popup(popup) { popup->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_popup && (event->type() == QEvent::Show || event->type() == QEvent::Resize))
            apply(event->type() == QEvent::Show);
        return false;
    }

private:
    void apply(bool shown)
    {
        // Asked at every show: a compositing manager may have started or stopped.
        if (shown)
            m_blends = windowsBlendWithTheDesktop();
        if (m_blends)
            m_popup->clearMask();
        else if (!m_popup->size().isEmpty())
            m_popup->setMask(roundedMask(m_popup->size(), m_popup->property(kRadiusProperty).toReal()));
    }

    QWidget *m_popup;
    bool m_blends = true;
};

}  // namespace

bool windowsBlendWithTheDesktop()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
#ifdef LUMENO_HAVE_XCB
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        return compositorRuns(x11->connection());
#endif
    return false;
}

void shapeRoundedPopup(QWidget *popup, qreal radius)
{
    const bool shaped = popup->property(kRadiusProperty).isValid();
    popup->setProperty(kRadiusProperty, radius);
    if (shaped)
        return;
    popup->setAttribute(Qt::WA_TranslucentBackground);
    new RoundedShape(popup);
}

}  // namespace lumeno
