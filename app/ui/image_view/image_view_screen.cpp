/*
 * Shows one picture in a graphics view that can be zoomed and panned, with two round buttons
 * floating below it. The picture comes from the shared picture cache: it is asked for at
 * construction and again when the cache reports a change for this address, so the page may stand
 * empty at first. The zoom is a factor on top of the fitted size. fit() rebuilds the view's
 * transform from it after a new picture, a resize or a show, while the wheel scales the transform
 * in place and keeps the factor in step.
 */
#include "ui/image_view/image_view_screen.h"

#include "ui/utils/net/external_links.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/network_picture.h"
#include "ui/utils/widgets/theme.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace lumeno {

namespace {

// The buttons' distance from the page's bottom, and the picture's from them.
constexpr int kButtonsMargin = 30;

QToolButton *roundButton(QWidget *parent, const QString &name, LineIcon glyph, const QColor &accent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    const int size = theme::kImageViewButtonSize;
    b->setFixedSize(size, size);
    b->setIcon(lineIcon(glyph, Qt::white, 26));
    b->setIconSize(QSize(26, 26));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: %2px; }")
                         .arg(accent.name())
                         .arg(size / 2));
    return b;
}

}  // namespace

ImageViewScreen::ImageViewScreen(QString url, QWidget *parent) : QWidget(parent), m_url(std::move(url))
{
    setObjectName(QStringLiteral("imageViewScreen"));
    const bool dark = theme::isDark(parent);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, theme::palette(dark).screenBackground);
    setPalette(pal);
    auto *layout = new QVBoxLayout(this);
    // The picture keeps above the buttons' band, so they never straddle its edge.
    layout->setContentsMargins(0, 0, 0, theme::kImageViewButtonSize + 2 * kButtonsMargin);
    m_scene = new QGraphicsScene(this);
    m_view = new QGraphicsView(m_scene, this);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setDragMode(QGraphicsView::ScrollHandDrag);
    m_view->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    m_view->setRenderHint(QPainter::SmoothPixmapTransform);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setBackgroundBrush(theme::palette(dark).screenBackground);
    // Wheel events reach the viewport before the view handles them, so the filter sits there.
    m_view->viewport()->installEventFilter(this);
    layout->addWidget(m_view);

    m_download = roundButton(this, QStringLiteral("downloadButton"), LineIcon::Download, theme::palette(this).accent);
    m_close = roundButton(this, QStringLiteral("closeButton"), LineIcon::Close, theme::palette(this).destructive);
    connect(m_download, &QToolButton::clicked, this, [this] { openExternalLink(downloadAddress()); });
    connect(m_close, &QToolButton::clicked, this, &ImageViewScreen::close);

    connect(&PictureCache::instance(), &PictureCache::changed, this, [this](const QUrl &changed) {
        if (changed == QUrl(m_url))
            loadPicture();
    });
    loadPicture();
}

QUrl ImageViewScreen::downloadAddress() const
{
    return viewerDownloaderAddress(m_url);
}

bool ImageViewScreen::pictureShown() const
{
    return m_item && !m_item->pixmap().isNull();
}

void ImageViewScreen::loadPicture()
{
    const QPixmap pixmap = PictureCache::instance().picture(QUrl(m_url));
    // Nothing to show yet: whatever was on the page stays, and the cache's next change signal for
    // this address tries again.
    if (pixmap.isNull())
        return;
    if (!m_item)
        m_item = m_scene->addPixmap(pixmap);
    else
        m_item->setPixmap(pixmap);
    m_item->setTransformationMode(Qt::SmoothTransformation);
    // Left to itself the scene's rectangle only grows, so a smaller picture coming later would
    // leave empty room to pan into.
    m_scene->setSceneRect(m_item->boundingRect());
    fit();
}

void ImageViewScreen::fit()
{
    if (!m_item)
        return;
    // fitInView() discards the scale set before, so the zoom has to be applied again on top of it.
    m_view->fitInView(m_item, Qt::KeepAspectRatio);
    if (m_zoom != 1.0)
        m_view->scale(m_zoom, m_zoom);
}

void ImageViewScreen::setZoom(double zoom)
{
    // Kept even without a picture: fit() then does nothing, and the next loadPicture() applies the
    // factor.
    m_zoom = std::clamp(zoom, 1.0, theme::kImageViewMaxZoom);
    fit();
}

void ImageViewScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fit();
    placeButtons();
}

void ImageViewScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fit();
    placeButtons();
}

bool ImageViewScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const double step = wheel->angleDelta().y() > 0 ? 1.15 : 1 / 1.15;
        // From 1, four notches up give about 1.75; a fifth would give 2.01 and is held at 2.
        // Scaling by next / m_zoom rather than by step lets the view land exactly on the limit.
        const double next = std::clamp(m_zoom * step, 1.0, theme::kImageViewMaxZoom);
        if (next != m_zoom && m_item) {
            m_view->scale(next / m_zoom, next / m_zoom);
            m_zoom = next;
        }
        // Consumed even at a limit, or the view would scroll the picture with the wheel.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ImageViewScreen::placeButtons()
{
    const int size = theme::kImageViewButtonSize;
    const int gap = 16;
    const int y = height() - size - kButtonsMargin;
    // Centres the pair: with a width of 400 and buttons of 50, x is (400 - 100 - 16) / 2 = 142,
    // and the second button runs from 208 to 258, leaving 142 on its other side too.
    const int x = (width() - 2 * size - gap) / 2;
    // Download first, in the reading order: on the right in a right-to-left page.
    const bool rtl = isRightToLeft();
    m_download->move(rtl ? x + size + gap : x, y);
    m_close->move(rtl ? x : x + size + gap, y);
    m_download->raise();
    m_close->raise();
}

// Hides QWidget::close(). A stack's only page is not popped; there the click closes the page if it
// is a window itself and otherwise does nothing.
void ImageViewScreen::close()
{
    PageStack *stack = PageStack::of(this);
    if (stack && stack->top() == this && stack->depth() > 1)
        stack->pop();
    else if (isWindow())
        QWidget::close();
}

}  // namespace lumeno
