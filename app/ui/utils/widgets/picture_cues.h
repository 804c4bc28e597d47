#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;

namespace lumeno {

// What stands where a picture cannot be shown (still on its way, or failed):
// the theme's grey with a light glyph, in the shape the picture would have;
// in dark mode a dark grey with a muted glyph, so a large picture's place is
// no bright slab. People's pictures show a person, a sent picture a camera.
enum class MissingPicture { Person, Picture };
void paintMissingPicture(QPainter &p, const QPainterPath &shape, bool dark, MissingPicture kind = MissingPicture::Person);
// The same over a colour of the caller's (a widget's logo over the widget's colour).
void paintMissingPicture(QPainter &p, const QPainterPath &shape, const QColor &fill, const QColor &glyph,
                         MissingPicture kind = MissingPicture::Person);
// The same in a circle filling `box`.
void paintMissingPicture(QPainter &p, const QRectF &box, bool dark, MissingPicture kind = MissingPicture::Person);

// The cue at the end of a row that opens more: an optional short text, then a
// chevron pointing the way the row leads (left in a right-to-left layout), in
// the settings' muted colour. paintMoreCue draws it at the end side of `row`
// and answers the width it took; moreCueWidth answers it without drawing.
int paintMoreCue(QPainter &p, const QRect &row, const QString &text, bool dark, bool rtl);
int moreCueWidth(const QString &text);

// The cue as a widget, for rows built of layouts.
class MoreCue : public QWidget {
    Q_OBJECT
public:
    MoreCue(QString text, bool dark, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    void setText(const QString &text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    bool m_dark;
};

}  // namespace lumeno
