#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

class QGraphicsPixmapItem;
class QGraphicsScene;
class QGraphicsView;
class QToolButton;

namespace lumeno {

// A picture of a chat on a page of its own: fitted at first, zoomed up to
// twice that with the wheel, dragged to pan; a download and a close button.
class ImageViewScreen : public QWidget {
    Q_OBJECT
public:
    explicit ImageViewScreen(QString url, QWidget *parent = nullptr);

    const QString &url() const { return m_url; }
    // What the download button opens.
    QUrl downloadAddress() const;
    // 1 when fitted; at most 2.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    bool pictureShown() const;
    QToolButton *downloadButton() const { return m_download; }
    QToolButton *closeButton() const { return m_close; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadPicture();
    void fit();
    void placeButtons();
    void close();

    QString m_url;
    QGraphicsScene *m_scene;
    QGraphicsView *m_view;
    QGraphicsPixmapItem *m_item = nullptr;
    QToolButton *m_download;
    QToolButton *m_close;
    double m_zoom = 1.0;
};

}  // namespace lumeno
