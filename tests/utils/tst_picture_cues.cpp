// The two cues every screen shares: the "more" chevron at a row's end points
// the way the row leads in either direction, and a picture that is not there
// looks the same wherever it stands.

#include "ui/utils/widgets/automation_parts.h"
#include "ui/utils/widgets/network_picture.h"
#include "ui/utils/widgets/picture_cues.h"
#include "ui/utils/widgets/setting_rows.h"
#include "ui/utils/widgets/theme.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>

using namespace lumeno;

namespace {

// What the widget and its children draw over white, without its background.
QImage inkOf(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

bool inked(const QImage &image, int x, int y)
{
    return QColor(image.pixel(x, y)).lightnessF() < 0.85;
}

// Which way the mark at the far side of the image points: -1 left, 1 right,
// 0 when there is none. The far side is the end of a row: left in a
// right-to-left one. The tip is the part of the mark that stands out
// furthest at its middle height.
int pointing(const QImage &image, bool fromLeft)
{
    const int width = 9;  // the chevron's strokes, and no more of what stands beside it
    int edge = -1;
    for (int i = 0; i < image.width() && edge < 0; ++i) {
        const int x = fromLeft ? i : image.width() - 1 - i;
        for (int y = 0; y < image.height(); ++y)
            if (inked(image, x, y)) {
                edge = x;
                break;
            }
    }
    if (edge < 0)
        return 0;
    const int from = fromLeft ? edge : edge - width + 1;
    int top = image.height(), bottom = -1;
    for (int x = from; x < from + width; ++x)
        for (int y = 0; y < image.height(); ++y)
            if (inked(image, x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    const auto meanX = [&](int y0, int y1) {
        double sum = 0;
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = from; x < from + width; ++x)
                if (inked(image, x, y)) {
                    sum += x;
                    ++n;
                }
        return n ? sum / n : -1.0;
    };
    const int third = std::max(1, (bottom - top + 1) / 3);
    const double ends = (meanX(top, top + third - 1) + meanX(bottom - third + 1, bottom)) / 2;
    const double middle = meanX(top + third, bottom - third);
    if (middle < 0 || ends < 0)
        return 0;
    return middle < ends ? -1 : 1;
}

}  // namespace

class TestPictureCues : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void moreCuePointsTheWayTheRowLeads_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        for (const char *row : {"settings row", "automation row"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, left to right").arg(QLatin1String(row))))
                << QString::fromLatin1(row) << Qt::LeftToRight;
            QTest::newRow(qPrintable(QStringLiteral("%1, right to left").arg(QLatin1String(row))))
                << QString::fromLatin1(row) << Qt::RightToLeft;
        }
    }
    void moreCuePointsTheWayTheRowLeads()
    {
        QFETCH(QString, row);
        QFETCH(Qt::LayoutDirection, direction);
        QWidget page;
        page.setLayoutDirection(direction);
        page.resize(500, 80);
        QWidget *shown = nullptr;
        if (row == QLatin1String("settings row"))
            shown = new CategoryButton(QStringLiteral("Sound"), QStringLiteral("Edit"), [] {}, false, &page);
        else
            shown = makeMoreRow(&page, QStringLiteral("Hooks"), QString(), false, [] {});
        shown->setGeometry(0, 0, 500, shown->sizeHint().height());
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Only the cue of an automation row: its background is a fill of its own.
        QWidget *cue = row == QLatin1String("settings row") ? shown : shown->findChild<QWidget *>(QStringLiteral("rowTapText"));
        QVERIFY(cue);
        const bool rtl = direction == Qt::RightToLeft;
        QCOMPARE(pointing(inkOf(cue), rtl), rtl ? -1 : 1);
    }

    // Still on its way or failed: the theme's person on its tile, or a white
    // one over the fill the picture stands on (a widget's logo over its colour).
    void missingPictureLooksTheSame_data()
    {
        QTest::addColumn<bool>("withFill");
        QTest::newRow("over a fill") << true;
        QTest::newRow("without a fill") << false;
    }
    void missingPictureLooksTheSame()
    {
        QFETCH(bool, withFill);
        QWidget page;
        const int size = 60;
        auto *picture = withFill ? CirclePicture::widgetLogo(size, QColor(Qt::red), &page) : new CirclePicture(size, &page);
        picture->setGeometry(0, 0, size, size);
        picture->load(QStringLiteral("pictures/op/nobody-here.png"), QString());
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(picture->shownPath().isEmpty());
        const QImage image = picture->grab().toImage().scaled(size, size);
        // Inside the circle above the head: the tile or the fill; then the head.
        const theme::Palette pal = theme::palette(false);
        QCOMPARE(QColor(image.pixel(size / 2, size / 10)).rgb(),
                 withFill ? QColor(Qt::red).rgb() : pal.missingPicture.rgb());
        QCOMPARE(QColor(image.pixel(size / 2, size * 32 / 100)).rgb(),
                 withFill ? QColor(Qt::white).rgb() : pal.missingPictureMark.rgb());
    }
};

QTEST_MAIN(TestPictureCues)
#include "tst_picture_cues.moc"
