// The console's one look for the pieces every screen shares: a menu, a field,
// a scroll bar, a date field and a pull-down list take the colours of the
// screen they stand in, dark or light, without the screen styling them; and
// a button with an icon draws its whole label.

#include "contrast.h"
#include "ui/utils/widgets/add_button.h"
#include "ui/utils/widgets/automation_parts.h"
#include "ui/utils/widgets/bar_page.h"
#include "ui/utils/widgets/billing_parts.h"
#include "ui/utils/widgets/centred_panel.h"
#include "ui/utils/widgets/console_style.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/input_rows.h"
#include "ui/utils/widgets/icon_button.h"
#include "ui/utils/widgets/light_input.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/console_menu.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/setting_rows.h"
#include "ui/utils/widgets/theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

using namespace lumeno;
using lumeno::test::contrast;

namespace {

// The mean lightness of what the widget draws in `area` (all of it by
// default), 0 (black) to 1 (white).
double meanLightness(QWidget *widget, const QRect &area = QRect(QPoint(0, 0), QSize(-1, -1)))
{
    const QImage image = widget->grab(area).toImage();
    double sum = 0;
    qint64 count = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            sum += QColor(image.pixel(x, y)).lightnessF();
            ++count;
        }
    return count ? sum / double(count) : -1;
}

// Rows "<piece> dark" and "<piece> light" of the columns piece and dark.
void piecesInBothModes(std::initializer_list<const char *> pieces)
{
    QTest::addColumn<QString>("piece");
    QTest::addColumn<bool>("dark");
    for (const char *piece : pieces) {
        for (const bool dark : {true, false})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(piece), dark ? "dark" : "light")))
                << QString::fromLatin1(piece) << dark;
    }
}

// A right-to-left screen of that mode, with a column for its pieces.
QVBoxLayout *darkOrLightScreen(QWidget &screen, bool dark)
{
    screen.setLayoutDirection(Qt::RightToLeft);
    theme::markDark(&screen, dark);
    return new QVBoxLayout(&screen);
}

// Whether the column x of the image, from row `from` down, shows a mark on the page.
bool marksAt(const QImage &image, int x, int from, const QColor &page)
{
    for (int y = from; y < image.height(); ++y)
        if (contrast(image.pixelColor(x, y), page) >= 2.5)
            return true;
    return false;
}

// The ink of one menu entry: each column from the entry's reading start that
// holds a mark on the menu's surface, and how many marks are in `colour`.
struct EntryInk {
    QList<int> columns;  // x within the menu
    int inColour = 0;
    // The first run of marked columns from the right, the icon of a right-to-left entry.
    std::pair<int, int> firstRunFromRight() const
    {
        if (columns.isEmpty())
            return {-1, -1};
        int right = columns.last();
        int left = right;
        for (int i = int(columns.size()) - 2; i >= 0 && columns[i] >= left - 2; --i)
            left = columns[i];
        return {left, right};
    }
};
EntryInk inkOf(const QImage &menu, const QRect &entry, const QColor &surface, const QColor &colour)
{
    EntryInk ink;
    for (int x = entry.left(); x <= entry.right(); ++x) {
        bool marked = false;
        for (int y = entry.top(); y <= entry.bottom(); ++y) {
            const QColor c = menu.pixelColor(x, y);
            if (contrast(c, surface) < 1.6)
                continue;
            marked = true;
            ink.inColour += std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40
                            && std::abs(c.blue() - colour.blue()) < 40;
        }
        if (marked)
            ink.columns << x;
    }
    return ink;
}

// The same, painted in the page colour of that mode.
QVBoxLayout *pageOfScreen(QWidget &screen, bool dark)
{
    screen.setAutoFillBackground(true);
    QPalette pal = screen.palette();
    pal.setColor(QPalette::Window, theme::palette(dark).screenBackground);
    screen.setPalette(pal);
    return darkOrLightScreen(screen, dark);
}

// The options the widgets draw themselves with.
struct OpenSlider : QSlider {
    using QSlider::initStyleOption;
};
struct OpenSpinBox : QAbstractSpinBox {
    using QAbstractSpinBox::initStyleOption;
};

}  // namespace

class TestConsoleStyle : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        theme::installFonts();
        ConsoleStyle::install();
    }

    void piecesTakeTheScreensColours_data()
    {
        piecesInBothModes({"menu", "scroll bar", "field", "date field", "pull-down list"});
    }
    void piecesTakeTheScreensColours()
    {
        QFETCH(QString, piece);
        QFETCH(bool, dark);
        QWidget screen;
        auto *layout = darkOrLightScreen(screen, dark);
        QWidget *shown = nullptr;
        QRect area(QPoint(0, 0), QSize(-1, -1));
        if (piece == QLatin1String("menu")) {
            auto *opener = new QPushButton(QStringLiteral("open"), &screen);
            layout->addWidget(opener);
            auto *menu = new QMenu(&screen);
            menu->addAction(QStringLiteral("one"));
            menu->addAction(QStringLiteral("two"));
            connect(opener, &QPushButton::clicked, menu,
                    [menu, opener] { menu->popup(opener->mapToGlobal(QPoint(0, opener->height()))); });
            screen.show();
            QVERIFY(QTest::qWaitForWindowExposed(&screen));
            QTest::mouseClick(opener, Qt::LeftButton);
            QTRY_VERIFY(menu->isVisible());
            shown = menu;
        } else if (piece == QLatin1String("scroll bar")) {
            auto *scroll = new QScrollArea(&screen);
            auto *tall = new QWidget;
            tall->setMinimumHeight(2000);
            scroll->setWidget(tall);
            scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            layout->addWidget(scroll);
            screen.resize(300, 300);
            screen.show();
            QVERIFY(QTest::qWaitForWindowExposed(&screen));
            // The bar over what stands behind it.
            shown = scroll;
            area = scroll->verticalScrollBar()->geometry();
        } else if (piece == QLatin1String("field") || piece == QLatin1String("date field")) {
            QWidget *field = piece == QLatin1String("field") ? static_cast<QWidget *>(new QLineEdit(&screen))
                                                              : new QDateEdit(QDate(2024, 5, 12), &screen);
            field->setMinimumWidth(200);
            layout->addWidget(field);
            screen.show();
            QVERIFY(QTest::qWaitForWindowExposed(&screen));
            shown = field;
        } else {
            auto *list = new QComboBox(&screen);
            list->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
            layout->addWidget(list);
            screen.show();
            QVERIFY(QTest::qWaitForWindowExposed(&screen));
            QTest::mouseClick(list, Qt::LeftButton);
            QTRY_VERIFY(list->view()->isVisible());
            shown = list->view()->window();
        }
        const double lightness = meanLightness(shown, area);
        if (dark)
            QVERIFY2(lightness < 0.35, qPrintable(QStringLiteral("%1 is light in a dark screen: %2").arg(piece).arg(lightness)));
        else
            QVERIFY2(lightness > 0.65, qPrintable(QStringLiteral("%1 is dark in a light screen: %2").arg(piece).arg(lightness)));
    }

    // An input row keeps its thin light border when its screen names it, as
    // every screen does.
    void inputRowsShowTheirBorder_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void inputRowsShowTheirBorder()
    {
        QFETCH(bool, dark);
        QWidget screen;
        theme::markDark(&screen, dark);
        auto *layout = new QVBoxLayout(&screen);
        auto *row = new LightInput(QStringLiteral("text"), QString(), QStringLiteral("Name"), dark, &screen);
        row->setObjectName(QStringLiteral("nameInput"));
        row->setFixedWidth(300);
        layout->addWidget(row);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        const QImage image = row->grab().toImage();
        const QColor border = theme::palette(dark).fieldBorder;
        int onBorder = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, 0));
            if (qAbs(c.red() - border.red()) + qAbs(c.green() - border.green()) + qAbs(c.blue() - border.blue()) < 30)
                ++onBorder;
        }
        QVERIFY2(onBorder > image.width() / 2, qPrintable(QStringLiteral("%1 of %2").arg(onBorder).arg(image.width())));
    }

    // A slider draws the theme's track and a handle in the primary colour; a
    // spin box (a date field too) the thin border of the console's fields,
    // with arrows that stand out from it; in either mode.
    void slidersAndSpinBoxesTakeTheThemesLook_data()
    {
        piecesInBothModes({"slider", "spin box", "date field"});
    }
    void slidersAndSpinBoxesTakeTheThemesLook()
    {
        QFETCH(QString, piece);
        QFETCH(bool, dark);
        QWidget screen;
        auto *layout = darkOrLightScreen(screen, dark);
        const auto near = [](const QColor &a, const QColor &b) {
            return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 30;
        };
        if (piece == QLatin1String("slider")) {
            auto *slider = new QSlider(Qt::Horizontal, &screen);
            slider->setRange(0, 100);
            slider->setValue(30);
            slider->setFixedWidth(300);
            layout->addWidget(slider);
            screen.show();
            QVERIFY(QTest::qWaitForWindowExposed(&screen));
            QStyleOptionSlider option;
            static_cast<OpenSlider *>(slider)->initStyleOption(&option);
            const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
            const QImage image = slider->grab().toImage();
            const QColor primary = theme::palette(dark).primary;
            QVERIFY2(near(image.pixelColor(handle.center()), primary),
                     qPrintable(image.pixelColor(handle.center()).name()));
            // The handle sits at 30 % from the right; the filled part is on its right.
            QVERIFY(handle.center().x() > slider->width() / 2);
            const int y = handle.center().y();
            // The track ends where the handle's centre can reach.
            const int end = theme::kSliderHandleSize / 2 + 1;
            QVERIFY(near(image.pixelColor(slider->width() - end, y), primary));
            const QColor track = theme::palette(dark).sliderTrack;
            QVERIFY2(near(image.pixelColor(end, y), track), qPrintable(image.pixelColor(end, y).name()));
            return;
        }
        QAbstractSpinBox *box = piece == QLatin1String("spin box") ? static_cast<QAbstractSpinBox *>(new QSpinBox(&screen))
                                                                    : new QDateEdit(QDate(2024, 5, 12), &screen);
        if (auto *spin = qobject_cast<QSpinBox *>(box))
            spin->setRange(0, 10), spin->setValue(5);
        box->setMinimumWidth(200);
        layout->addWidget(box);
        auto *other = new QLineEdit(&screen);  // holds the focus away from the box
        layout->addWidget(other);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        other->setFocus();
        const QImage image = box->grab().toImage();
        const QColor border = theme::palette(dark).fieldBorder;
        int onBorder = 0;
        for (int x = 0; x < image.width(); ++x)
            onBorder += near(image.pixelColor(x, 0), border) ? 1 : 0;
        QVERIFY2(onBorder > image.width() / 2, qPrintable(QStringLiteral("%1 of %2").arg(onBorder).arg(image.width())));
        // The arrows are drawn in the text's colour, not lost in the field.
        QStyleOptionSpinBox option;
        static_cast<OpenSpinBox *>(box)->initStyleOption(&option);
        const QRect up = box->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, box);
        int inked = 0;
        for (int y = up.top(); y <= up.bottom(); ++y)
            for (int x = up.left(); x <= up.right(); ++x) {
                const double l = image.pixelColor(x, y).lightnessF();
                inked += (dark ? l > 0.6 : l < 0.4) ? 1 : 0;
            }
        QVERIFY2(inked > 3, qPrintable(QString::number(inked)));
    }

    // At its minimum, at the right in a right-to-left row, the handle covers
    // the filled part whole: none of it shows past the handle. Its tick marks
    // stand out from the page in either mode.
    void sliderEndsAndTicks_data()
    {
        piecesInBothModes({"slider"});
    }
    void sliderEndsAndTicks()
    {
        QFETCH(bool, dark);
        QWidget screen;
        auto *layout = pageOfScreen(screen, dark);
        const QColor page = theme::palette(dark).screenBackground;
        auto *slider = new QSlider(Qt::Horizontal, &screen);
        slider->setRange(0, 10);
        slider->setValue(0);
        slider->setTickInterval(1);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setFixedWidth(300);
        layout->addWidget(slider);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QStyleOptionSlider option;
        static_cast<OpenSlider *>(slider)->initStyleOption(&option);
        const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
        const QImage image = screen.grab(slider->geometry()).toImage();
        QVERIFY(handle.center().x() > slider->width() / 2);
        const QColor primary = theme::palette(dark).primary;
        for (int x = handle.right() + 1; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, handle.center().y());
            QVERIFY2(contrast(c, primary) > 2.0, qPrintable(QStringLiteral("%1 at %2").arg(c.name()).arg(x)));
        }
        // Eleven marks under the track, each a line that shows on the page.
        int marks = 0;
        for (int x = 0; x < image.width(); ++x)
            marks += marksAt(image, x, handle.bottom() + 1, page) && !(x > 0 && marksAt(image, x - 1, handle.bottom() + 1, page));
        QCOMPARE(marks, 11);
    }

    // The label of an icon button lies whole inside it, in either direction.
    void iconButtonsDrawTheirWholeLabel_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("statistics fa") << QString::fromUtf8("مشاهده آمار") << Qt::RightToLeft;
        QTest::newRow("statistics en") << QStringLiteral("View Statistics") << Qt::LeftToRight;
        QTest::newRow("plug-in fa") << QString::fromUtf8("دانلود پلاگین") << Qt::RightToLeft;
    }
    void iconButtonsDrawTheirWholeLabel()
    {
        QFETCH(QString, label);
        QFETCH(Qt::LayoutDirection, direction);
        QWidget holder;
        holder.setLayoutDirection(direction);
        auto *button = new IconButton(lineIcon(LineIcon::BarChart, Qt::white, theme::kLineIconSize), label, &holder);
        button->setFont(theme::bodyFont());
        button->setStyleSheet(QStringLiteral("QPushButton { background: #007AFF; color: white; border: none; }"));
        button->setFixedSize(theme::kSmallButtonWidth, theme::kSmallButtonHeight);
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));
        const QRect box = button->labelRect();
        QVERIFY(button->rect().contains(box));
        QVERIFY2(button->fontMetrics().horizontalAdvance(label) <= box.width(),
                 qPrintable(QStringLiteral("%1 wide in %2").arg(button->fontMetrics().horizontalAdvance(label)).arg(box.width())));
    }

    // An off switch reads as one that can be turned on, not as a disabled
    // one: its track stands out from the page and its white knob has an edge.
    void offSwitchesStandOutFromThePage_data()
    {
        piecesInBothModes({"switch"});
    }
    void offSwitchesStandOutFromThePage()
    {
        QFETCH(bool, dark);
        QWidget screen;
        auto *layout = pageOfScreen(screen, dark);
        const QColor page = theme::palette(dark).screenBackground;
        auto *toggle = new ToggleSwitch(false, &screen);
        layout->addWidget(toggle, 0, Qt::AlignCenter);
        screen.resize(200, 80);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        const QImage image = screen.grab().toImage();
        const QRect box = toggle->geometry();
        const double h = theme::kSettingSwitchNaturalHeight * theme::kSettingSwitchScale;
        const double w = theme::kSettingSwitchNaturalWidth * theme::kSettingSwitchScale;
        const int y = box.center().y();
        // Off puts the knob at the start side, the right here; the left end is bare track.
        const QColor track = image.pixelColor(int(box.center().x() - w / 2 + h / 2), y);
        QVERIFY2(contrast(track, page) >= 3.0,
                 qPrintable(QStringLiteral("%1 on %2: %3").arg(track.name(), page.name()).arg(contrast(track, page))));
        const int knobCentre = int(box.center().x() + w / 2 - h / 2);
        QCOMPARE(image.pixelColor(knobCentre, y), QColor::fromRgba(theme::kSwitchKnob));
        // Between the knob and the track's end, a ring darker than both.
        int edge = 0;
        for (int x = knobCentre; x < int(box.center().x() + w / 2); ++x)
            edge += image.pixelColor(x, y).lightnessF() < track.lightnessF() - 0.05 ? 1 : 0;
        QVERIFY2(edge > 0, qPrintable(track.name()));
    }

    // A row's menu looks the same on every screen: its icons stand in one
    // column at the entries' start, a destructive entry is red, text and
    // bin, the others in the body colour; a disabled entry dims its icon
    // with its text.
    void rowMenusDrawOneWay_data() { piecesInBothModes({"row menu"}); }
    void rowMenusDrawOneWay()
    {
        QFETCH(bool, dark);
        QWidget screen;
        auto *layout = darkOrLightScreen(screen, dark);
        auto *opener = new QPushButton(QStringLiteral("open"), &screen);
        layout->addWidget(opener);
        auto *menu = new ConsoleMenu(dark, QStringLiteral("rowMenu"), &screen);
        QAction *pick = menu->addEntry(LineIcon::Group, QString::fromUtf8("انتخاب اپراتور ها"), [] {});
        QAction *edit = menu->addEntry(LineIcon::Pen, QString::fromUtf8("ویرایش"), [] {});
        QAction *off = menu->addEntry(LineIcon::Search, QString::fromUtf8("جستجو"), [] {});
        off->setEnabled(false);
        QAction *remove = menu->addDestructive(QString::fromUtf8("حذف"), [] {});
        connect(opener, &QPushButton::clicked, menu, [menu, opener] { menu->popUpUnder(opener, opener->rect()); });
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QTest::mouseClick(opener, Qt::LeftButton);
        QTRY_VERIFY(menu->isVisible());
        // Nothing under the pointer: no entry drawn as the selected one.
        QCursor::setPos(screen.mapToGlobal(QPoint(-50, -50)));
        menu->setActiveAction(nullptr);
        const QImage image = menu->grab().toImage();
        const QColor surface = image.pixelColor(menu->width() / 2, menu->actionGeometry(pick).bottom() + 1);
        const QColor red = theme::palette(dark).destructive;
        const QColor body = theme::palette(dark).bodyText;
        const EntryInk picked = inkOf(image, menu->actionGeometry(pick), surface, body);
        const EntryInk edited = inkOf(image, menu->actionGeometry(edit), surface, body);
        const EntryInk removed = inkOf(image, menu->actionGeometry(remove), surface, red);
        const EntryInk removedInBody = inkOf(image, menu->actionGeometry(remove), surface, body);
        const EntryInk disabled = inkOf(image, menu->actionGeometry(off), surface, body);
        const auto [binLeft, binRight] = removed.firstRunFromRight();
        const auto [penLeft, penRight] = edited.firstRunFromRight();
        const auto [groupLeft, groupRight] = picked.firstRunFromRight();
        QVERIFY2(std::abs(binRight - penRight) <= 2 && std::abs(groupRight - penRight) <= 2,
                 qPrintable(QStringLiteral("icons end at %1, %2, %3").arg(binRight).arg(penRight).arg(groupRight)));
        QVERIFY2(std::abs(binLeft - penLeft) <= 3, qPrintable(QStringLiteral("%1 %2").arg(binLeft).arg(penLeft)));
        // Red beyond the bin: the words too.
        const EntryInk words = inkOf(image, menu->actionGeometry(remove).adjusted(0, 0, binLeft - 4 - menu->actionGeometry(remove).right(), 0),
                                     surface, red);
        QVERIFY2(words.inColour > 20, qPrintable(QString::number(words.inColour)));
        QCOMPARE(removedInBody.inColour, 0);
        QVERIFY2(edited.inColour > 20, qPrintable(QString::number(edited.inColour)));
        // The disabled entry has no mark in the body colour, icon included.
        QVERIFY2(disabled.inColour == 0, qPrintable(QString::number(disabled.inColour)));
        menu->close();
    }

    // A failed read shows one page wherever a screen puts it, in a scrolling
    // column or a page of its own: icon, title, text and a filled "Try
    // again", in the middle of what the screen has below its bar.
    void aFailedReadIsOnePage_data()
    {
        QTest::addColumn<int>("body");
        QTest::addColumn<int>("width");
        QTest::newRow("scrolling column") << int(BarPage::Body::Scrolling) << 900;
        QTest::newRow("page of its own") << int(BarPage::Body::Own) << 900;
        QTest::newRow("narrow column") << int(BarPage::Body::Scrolling) << 520;
        QTest::newRow("figures column") << int(BarPage::Body::Figures) << 900;
    }
    void aFailedReadIsOnePage()
    {
        QFETCH(int, body);
        QFETCH(int, width);
        const bool inColumn = BarPage::Body(body) != BarPage::Body::Own;
        QWidget window;
        window.setLayoutDirection(Qt::RightToLeft);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new BarPage(QStringLiteral("title"), QString(), false, {BarPage::Body(body), 600});
        layout->addWidget(page);
        QPushButton *retry = nullptr;
        QWidget *failure = makeReadFailure(inColumn ? page->columnWidget() : page, false, &retry);
        if (inColumn) {
            // As the statistics put it: spaced, with a stretch under it.
            page->column()->setSpacing(theme::kTileGap);
            page->column()->addWidget(failure);
            page->column()->addStretch();
        } else {
            page->body()->addWidget(failure, 1);
        }
        window.resize(width, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(qobject_cast<FilledButton *>(retry));
        // The button whole at its size, the text as wide as the card may be
        // and as tall as its lines.
        auto *text = failure->findChild<QLabel *>(QStringLiteral("readFailureText"));
        QTRY_VERIFY2(retry->height() >= std::max(retry->sizeHint().height(), retry->minimumHeight()),
                     qPrintable(QString::number(retry->height())));
        const QRect button(retry->mapTo(failure, QPoint(0, 0)), retry->size());
        QVERIFY2(failure->rect().contains(button) && retry->parentWidget()->rect().contains(retry->geometry()),
                 qPrintable(QStringLiteral("button %1,%2 %3x%4").arg(button.x()).arg(button.y())
                                .arg(button.width()).arg(button.height())));
        const int room = std::min(theme::kReadFailureWidth, width - 2 * theme::kPagePadding) - 2 * theme::kPagePadding;
        QVERIFY2(text->width() >= room, qPrintable(QString::number(text->width())));
        QVERIFY2(text->height() >= text->heightForWidth(text->width()), qPrintable(QString::number(text->height())));
        // Filling its column, it leaves nothing to scroll.
        if (auto *scroll = page->findChild<QScrollArea *>(); scroll && inColumn)
            QTRY_COMPARE(scroll->verticalScrollBar()->maximum(), 0);
        QCOMPARE(retry->text(), QString::fromUtf8("تلاش دوباره"));
        for (const char *part : {"readFailureIcon", "readFailureTitle", "readFailureText"})
            QVERIFY2(failure->findChild<QLabel *>(QLatin1String(part))->isVisible(), part);
        // The page's parts stand in the middle of the room under the bar.
        QWidget *bar = page->layout()->itemAt(0)->widget();
        const int top = bar->geometry().bottom();
        const int middle = top + (window.height() - top) / 2;
        QTRY_VERIFY2(std::abs(failure->findChild<QLabel *>(QStringLiteral("readFailureText"))
                                  ->mapTo(&window, QPoint(0, 0)).y() - middle) < 80,
                     qPrintable(QStringLiteral("text at %1, middle %2")
                                    .arg(failure->findChild<QLabel *>(QStringLiteral("readFailureText"))
                                             ->mapTo(&window, QPoint(0, 0)).y())
                                    .arg(middle)));
    }

    // A column of figures taller than the page scrolls, and stays in the
    // middle under the bar's title: the scroll bar's width is kept free on
    // the other side too.
    void aScrollingColumnStaysInTheMiddle_data()
    {
        QTest::addColumn<bool>("rtl");
        QTest::newRow("right to left") << true;
        QTest::newRow("left to right") << false;
    }
    void aScrollingColumnStaysInTheMiddle()
    {
        QFETCH(bool, rtl);
        QWidget window;
        window.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new BarPage(QStringLiteral("title"), QString(), false, {BarPage::Body::Figures});
        layout->addWidget(page);
        auto *tall = new QWidget(page->columnWidget());
        tall->setFixedHeight(2000);
        page->column()->addWidget(tall);
        window.resize(1280, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *scroll = page->findChild<QScrollArea *>();
        QTRY_VERIFY(scroll->verticalScrollBar()->isVisible());
        const auto middle = [&] { return tall->mapTo(page, QPoint(tall->width() / 2, 0)).x(); };
        QTRY_VERIFY2(std::abs(middle() - page->width() / 2) <= 1,
                     qPrintable(QStringLiteral("%1 against %2").arg(middle()).arg(page->width() / 2)));
    }

    // A dialog over a dimmed page keeps an edge of its own in dark mode, as
    // the console's cards do.
    void aShadedDialogShowsItsEdge()
    {
        QWidget window;
        theme::markDark(&window, true);
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *panel = new CentredPanel(&window, true, PanelSize{400, 0, 300, 0}, PanelFrame::Shaded);
        panel->setBody(new QWidget);
        panel->present();
        QTRY_VERIFY(panel->isVisible());
        const QImage drawn = panel->grab().toImage();
        const QColor body = drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
        const QColor edge = drawn.pixelColor(drawn.width() / 2, 0);
        QVERIFY2(edge != body, qPrintable(edge.name()));
        QCOMPARE(edge.rgb(), theme::palette(true).panelEdge.rgb());
        panel->close();
    }

    // A password shows one small "•" per character, in the sign-in field and
    // in a plain field set to hide its text (the add-operator rows).
    // Every filled main button, whichever screen makes it, draws its label
    // at one size and weight: the same word comes out the same height.
    void filledButtonsDrawOneLabel()
    {
        QWidget screen;
        auto *layout = new QVBoxLayout(&screen);
        const QString word = QString::fromUtf8("تائید");
        QList<QPushButton *> buttons{new FilledButton(word, &screen), filledButton(word, &screen),
                                     filledButton(word, 180, 49, &screen)};
        for (QPushButton *b : buttons) {
            b->setFixedSize(180, 49);
            layout->addWidget(b);
        }
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QList<int> heights;
        for (QPushButton *b : buttons) {
            const QImage drawn = b->grab().toImage();
            const QColor fill = drawn.pixelColor(6, drawn.height() / 2);
            int top = -1, bottom = -1;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 20; x < drawn.width() - 20; ++x)
                    if (qAbs(drawn.pixelColor(x, y).lightness() - fill.lightness()) > 100) {
                        if (top < 0)
                            top = y;
                        bottom = y;
                    }
            heights << bottom - top;
        }
        QVERIFY2(heights[0] > 0 && heights.count(heights[0]) == heights.size(),
                 qPrintable(QStringLiteral("%1 %2 %3").arg(heights[0]).arg(heights[1]).arg(heights[2])));
    }

    // Every "+ add" stands as high as the main button and at least as wide,
    // a long label whole in it; the menu's dotted add after its rows too.
    void addButtonsAreOneSize()
    {
        QWidget screen;
        screen.setLayoutDirection(Qt::RightToLeft);
        auto *layout = new QVBoxLayout(&screen);
        QList<QPushButton *> adds{new AddButton(QString::fromUtf8("+ افزودن"), false, &screen),
                                  new AddButton(QString::fromUtf8("+ ایجاد پرسش و پاسخ جدید در همینجا"), true, &screen),
                                  new AddButton(QString::fromUtf8("دپارتمان جدید +"), false, &screen),
                                  makeAddRow(&screen, false, [] {})};
        for (QPushButton *add : adds)
            layout->addWidget(add);
        screen.resize(500, 400);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        for (QPushButton *add : adds) {
            const QString what = add->text().isEmpty() ? QStringLiteral("dotted") : add->text();
            QVERIFY2(add->height() == theme::kPrimaryButtonHeight, qPrintable(QStringLiteral("%1: %2 high").arg(what).arg(add->height())));
            QVERIFY2(add->width() >= theme::kPrimaryButtonWidth, qPrintable(QStringLiteral("%1: %2 wide").arg(what).arg(add->width())));
            const QRect box = static_cast<IconButton *>(add)->labelRect();
            QVERIFY2(add->fontMetrics().horizontalAdvance(add->text()) <= box.width(), qPrintable(what));
            QCOMPARE(add->font().pixelSize(), adds[0]->font().pixelSize());
            QCOMPARE(add->font().weight(), adds[0]->font().weight());
        }
    }

    // An add whose change is out does not look ready: its label leaves the
    // primary colour, in either mode.
    void aWaitingAddLooksWaiting_data() { piecesInBothModes({"add"}); }
    void aWaitingAddLooksWaiting()
    {
        QFETCH(bool, dark);
        QWidget screen;
        fillScreenBackground(&screen, dark);
        auto *layout = new QVBoxLayout(&screen);
        auto *ready = new AddButton(QString::fromUtf8("+ افزودن"), dark, &screen);
        auto *waiting = new AddButton(QString::fromUtf8("+ افزودن"), dark, &screen);
        waiting->setEnabled(false);
        layout->addWidget(ready);
        layout->addWidget(waiting);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        const auto primaryInk = [](QWidget *w) {
            const QImage image = w->grab().toImage();
            const QColor primary = theme::palette(false).primary;
            int count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    count += qAbs(c.red() - primary.red()) + qAbs(c.green() - primary.green())
                                 + qAbs(c.blue() - primary.blue()) < 60;
                }
            return count;
        };
        QVERIFY(primaryInk(ready) > 20);
        QCOMPARE(primaryInk(waiting), 0);
    }

    // A dark page's scroll bar shows its thumb plainly against the page.
    void aDarkPagesScrollThumbStandsOut()
    {
        QWidget screen;
        theme::markDark(&screen, true);
        auto *layout = new QVBoxLayout(&screen);
        auto *scroll = new QScrollArea(&screen);
        auto *tall = new QWidget;
        tall->setFixedSize(200, 3000);
        scroll->setWidget(tall);
        usePageBackground(scroll, true);
        layout->addWidget(scroll);
        screen.resize(300, 400);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QScrollBar *bar = scroll->verticalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        const QImage drawn = bar->grab().toImage();
        const int x = drawn.width() / 2;
        const int thumb = drawn.pixelColor(x, 6).lightness();
        const int track = drawn.pixelColor(x, drawn.height() - 6).lightness();
        const int page = theme::palette(true).screenBackground.lightness();
        QVERIFY2(thumb - std::max(track, page) >= 60, qPrintable(QStringLiteral("thumb %1, track %2").arg(thumb).arg(track)));
    }

    void passwordsHideBehindDots()
    {
        QWidget screen;
        auto *layout = darkOrLightScreen(screen, false);
        auto *signIn = new PassFilledInput(QStringLiteral("password"), false, &screen);
        auto *plain = new QLineEdit(&screen);
        plain->setStyleSheet(QStringLiteral("QLineEdit { border: none; }"));
        plain->setEchoMode(QLineEdit::Password);
        layout->addWidget(signIn);
        layout->addWidget(plain);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        for (QLineEdit *field : {signIn->editor(), plain}) {
            field->setFocus();
            QTest::keyClicks(field, QStringLiteral("abc1"));
            QCOMPARE(field->displayText(), QString(4, QChar(0x2022)));
        }
    }
};

QTEST_MAIN(TestConsoleStyle)
#include "tst_console_style.moc"
