/*
 * Builds the statistics page that screens derive from, and the tiles it shows. The constructor
 * stacks a head for the derived screen to fill, a clickable date row and a result area with one
 * page on show at a time. A click on the dates runs pickRange, which stores both days through
 * setRange and has the screen drop its old figures. The view and retry buttons then hand the
 * stored days to requestFigures. The screen answers through showResult, which chooses the page and
 * turns rows into panels of tiles with buildTiles.
 */
#include "ui/utils/widgets/analytics_parts.h"

#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/activity_indicator.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/icon_button.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/network_picture.h"
#include "ui/utils/core/persian_text.h"
#include "ui/utils/widgets/shown_line_label.h"
#include "ui/utils/widgets/theme.h"

#include <QHBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <chrono>

namespace lumeno {

namespace {

QColor muted(bool dark)
{
    return theme::palette(dark).mutedText;
}

// A rounded panel behind one or two tiles.
class TilePanel : public QWidget {
public:
    TilePanel(bool dark, QWidget *parent) : QWidget(parent), m_dark(dark)
    {
        setFixedHeight(theme::kTileHeight);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    // Tiles go in without a stretch factor, so two in one panel have equal claims on its width.
    // The layout set in the constructor must exist before this is called.
    void add(const TileSpec &tile) { layout()->addWidget(new AnalyticItem(tile.title, tile.value, m_dark, this)); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::palette(m_dark).card);
        p.drawRoundedRect(rect(), theme::kTileRadius, theme::kTileRadius);
    }

private:
    bool m_dark;
};

// The date row opens the picker wherever it is clicked.
class DateRow : public QWidget {
public:
    std::function<void()> onTap;
    using QWidget::QWidget;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The widget that took the press also gets the release, even with the pointer elsewhere,
        // so the position check lets a user drag off the row to cancel. An unset onTap makes a
        // click do nothing.
        if (rect().contains(event->position().toPoint()) && onTap)
            onTap();
    }
};

}  // namespace

AnalyticItem::AnalyticItem(const QString &title, const QString &value, bool dark, QWidget *parent)
    : QWidget(parent), m_title(title), m_value(value)
{
    setObjectName(QStringLiteral("analyticItem"));
    auto *layout = new QVBoxLayout(this);
    // This stretch and the one at the end share the spare height equally, which centres the value
    // and title as a block even when a long title wraps.
    layout->addStretch();
    auto *valueLabel = new QLabel(value, this);
    valueLabel->setObjectName(QStringLiteral("tileValue"));
    valueLabel->setAlignment(Qt::AlignCenter);
    valueLabel->setFont(theme::font(theme::kTileValueSize, QFont::Bold));
    QPalette vp = valueLabel->palette();
    vp.setColor(QPalette::WindowText, theme::palette(dark).primary);
    valueLabel->setPalette(vp);
    auto *titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("tileTitle"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setWordWrap(true);
    titleLabel->setFont(theme::font(theme::kTileTitleSize, QFont::Bold));
    layout->addWidget(valueLabel);
    layout->addWidget(titleLabel);
    layout->addStretch();
}

// Turns rows into one column of panels and returns the box that holds them, owned by the parent.
// An empty list gives an empty box, not null.
QWidget *buildTiles(const QList<TileRow> &rows, bool dark, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("tiles"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(theme::kTileGap);
    for (const TileRow &row : rows) {
        // The shape is followed only when there are three tiles to fill it; a shorter row falls
        // back to one panel across the width. This check is also what makes the reads of tiles 0
        // to 2 below valid.
        if (row.shape == TileRow::Shape::Whole || row.tiles.size() < 3) {
            auto *panel = new TilePanel(dark, box);
            for (const TileSpec &tile : row.tiles)
                panel->add(tile);
            column->addWidget(panel);
            continue;
        }
        auto *line = new QHBoxLayout;
        line->setSpacing(theme::kTileGap);
        auto *pair = new TilePanel(dark, box);
        pair->add(row.tiles[0]);
        pair->add(row.tiles[1]);
        auto *single = new TilePanel(dark, box);
        single->add(row.tiles[2]);
        // Qt mirrors the row under right to left, so "first" follows the reading.
        if (row.shape == TileRow::Shape::DoubleFirst) {
            // The 2 to 1 stretch gives the three tiles about the same width: of 300 pixels left
            // after the gap, the pair takes 200, so 100 for each of its tiles, and the single
            // takes 100.
            line->addWidget(pair, 2);
            line->addWidget(single, 1);
        } else {
            line->addWidget(single, 1);
            line->addWidget(pair, 2);
        }
        column->addLayout(line);
    }
    return box;
}

QString durationText(qint64 ms)
{
    return formatDuration(std::chrono::milliseconds(ms));
}

TileSpec tileSpec(const char *fa, const char *en, const QString &value)
{
    return TileSpec{pickText(fa, en), value};
}

// The order of the tiles matters: the first two always share the double panel and the third stands
// alone. With SingleFirst the accepted conversations, though last in the list, are therefore read
// first.
TileRow answerTimesRow(qint64 responseMs, qint64 closeMs, qint64 accepted)
{
    return {TileRow::Shape::SingleFirst,
            {tileSpec("میانگین زمان پاسخ", "Average response time", durationText(responseMs)),
             tileSpec("میانگین زمان بستن گفتگو", "Average time to close", durationText(closeMs)),
             tileSpec("مکالمات قبول شده", "Accepted conversations", QString::number(accepted))}};
}

// The total is taken as given, not added up here. For 12 sent, 30 received and 42 in all, the
// double panel shows 12 and 30, and 42 stands alone after it.
TileRow messagesRow(qint64 sent, qint64 received, qint64 all)
{
    return {TileRow::Shape::DoubleFirst,
            {tileSpec("تعداد پیام ارسالی", "Sent messages", QString::number(sent)),
             tileSpec("تعداد پیام دریافتی", "Received messages", QString::number(received)),
             tileSpec("کل پیام ها", "All messages", QString::number(all))}};
}

// The pure virtual requestFigures and dropFigures are reached from clicks and setRange, not from
// this constructor, where the derived screen does not exist yet. Keep it so when adding to the
// set-up.
AnalyticsScreenBase::AnalyticsScreenBase(const QString &title, const QString &trailing, bool dark, QWidget *parent)
    : BarPage(title, trailing, dark, {Body::Figures}, parent)
{
    const auto colours = theme::palette(dark);
    QVBoxLayout *column = this->column();
    column->setSpacing(theme::kTileGap);
    QWidget *columnBox = columnWidget();

    // Stays empty here. The add functions append to it in the order they are called, so a derived
    // screen decides the order of its head by the order of its calls.
    m_head = new QVBoxLayout;
    m_head->setSpacing(4);
    column->addLayout(m_head);

    // From [start] To [end]
    auto *row = new DateRow(columnBox);
    row->setObjectName(QStringLiteral("dateRow"));
    row->setCursor(Qt::PointingHandCursor);
    // The returned task is not kept: the coroutine carries on by itself while the picker is open,
    // which is why pickRange has to guard against the page going away.
    row->onTap = [this] { pickRange(); };
    m_dateRow = row;
    auto *rowLayout = new QHBoxLayout(row);
    auto caption = [&](const QString &text) {
        auto *label = new QLabel(text, row);
        label->setFont(theme::bodyFont());
        return label;
    };
    auto box = [&](const char *name) {
        auto *label = new QLabel(row);
        label->setObjectName(QLatin1String(name));
        label->setFont(theme::pickerFont());
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(110);
        // As high empty, with its calendar icon, as with a day: the row does not jump.
        label->setFixedHeight(QFontMetrics(theme::pickerFont()).height() + 2 * 6 + 2);
        // The padding of 6 and the border of 1, on both sides, are the 2 * 6 + 2 in the fixed
        // height above: a font 20 high gives a box of 34. Change them together, or the text is cut
        // or the box grows too tall.
        label->setStyleSheet(
            QStringLiteral("QLabel { color: %3; border: 1px solid %1; border-radius: %2px; padding: 6px; }")
                .arg(theme::palette(dark).fieldBorder.name())
                .arg(theme::kInputRadius)
                .arg(colours.bodyText.name(QColor::HexArgb)));
        return label;
    };
    rowLayout->addStretch();
    rowLayout->addWidget(caption(pickText("از", "From")));
    m_startBox = box("startDayBox");
    rowLayout->addWidget(m_startBox);
    rowLayout->addWidget(caption(pickText("تا", "To")));
    m_endBox = box("endDayBox");
    rowLayout->addWidget(m_endBox);
    rowLayout->addStretch();
    column->addWidget(row);

    // The result area.
    m_result = new QStackedWidget(columnBox);
    // The object names of the pages below are more than labels: showResult looks pages up by them
    // and resultPage returns them. Renaming one means changing those places and their callers.
    m_result->setObjectName(QStringLiteral("resultArea"));
    auto *processing = new QWidget(m_result);
    processing->setObjectName(QStringLiteral("processing"));
    auto *pl = new QVBoxLayout(processing);
    pl->addWidget(new ActivityIndicator(colours.primary, processing), 0, Qt::AlignHCenter);
    auto *text = new QLabel(
        pickText("درحال پردازش اطلاعات هستیم، به دلیل رمزنگاری پیچیده اطلاعات این فرآیند ممکن است دقایقی "
                                "طول بکشد لطفا صفحه را ترک نکنید",
                 "We are processing the information. Due to the complex encryption of the information, "
                                "this process may take a few minutes. Please do not leave the page"),
        processing);
    text->setObjectName(QStringLiteral("processingText"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setFont(theme::bodyFont());
    pl->addWidget(text);
    pl->addStretch();
    m_result->addWidget(processing);

    // A blank page, on show as long as a day is missing, so there is no button to ask for figures
    // without a range.
    auto *empty = new QWidget(m_result);
    empty->setObjectName(QStringLiteral("empty"));
    m_result->addWidget(empty);

    auto buttonStyle = QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px; }")
                           .arg(colours.primary.name(), colours.primaryContrasting.name())
                           .arg(theme::kFilledButtonRadius);
    auto *viewPage = new QWidget(m_result);
    viewPage->setObjectName(QStringLiteral("viewButton"));
    auto *vl = new QVBoxLayout(viewPage);
    auto *view = new IconButton(pickText("مشاهده آمار", "View Statistics"), viewPage);
    view->setIcon(QIcon(lineIconPixmap(LineIcon::BarChart, colours.primaryContrasting, theme::kLineIconSize)));
    view->setObjectName(QStringLiteral("viewStatistics"));
    view->setFixedSize(theme::kSmallButtonWidth, theme::kSmallButtonHeight);
    view->setFont(theme::bodyFont());
    view->setStyleSheet(buttonStyle);
    view->setCursor(Qt::PointingHandCursor);
    connect(view, &QPushButton::clicked, this, [this] {
        // The days are optionals, and reading an empty one is undefined, so the click checks them
        // itself and does not rely on which page is on show.
        if (m_start && m_end)
            requestFigures(*m_start, *m_end);
    });
    vl->addWidget(view, 0, Qt::AlignHCenter);
    vl->addStretch();
    m_result->addWidget(viewPage);

    // Filled in by makeReadFailure, which builds the button inside the page it returns; the
    // connection further down depends on that call having been made first.
    QPushButton *retry = nullptr;
    auto *failedPage = makeReadFailure(m_result, m_dark, &retry,
                                       pickText("دریافت آمار ممکن نشد.",
                                                "The statistics could not be loaded."));
    failedPage->setObjectName(QStringLiteral("failed"));
    // The range stays as picked; a retry asks for the same days.
    connect(retry, &QPushButton::clicked, this, [this] {
        if (m_start && m_end)
            requestFigures(*m_start, *m_end);
    });
    m_result->addWidget(failedPage);

    // This page is permanent, while the box of tiles inside it is replaced whenever new rows come.
    // Its layout is fetched again in showResult, so it must keep one.
    m_tilesPage = new QWidget(m_result);
    m_tilesPage->setObjectName(QStringLiteral("tiles"));
    auto *tl = new QVBoxLayout(m_tilesPage);
    tl->setContentsMargins(0, 0, 0, 0);
    m_result->addWidget(m_tilesPage);

    column->addWidget(m_result);
    column->addStretch();
    refreshDays();
    // A stacked widget shows the first page added to it, which here is the waiting one, so the
    // blank page has to be chosen explicitly.
    m_result->setCurrentWidget(empty);
}

CirclePicture *AnalyticsScreenBase::addPicture(CirclePicture *picture, const QString &path, const QString &fallback)
{
    // Ownership passes to the page here, so the caller must not delete the picture. The same
    // pointer is returned, which lets the call be made around a new expression and the result
    // kept.
    picture->setParent(this);
    picture->load(path, fallback);
    m_head->addWidget(picture, 0, Qt::AlignHCenter);
    return picture;
}

void AnalyticsScreenBase::addNameRow(const QString &name)
{
    auto *row = new QHBoxLayout;
    // The stretches on both sides keep the name and the pencil together in the middle, whatever
    // the length of the name.
    row->addStretch();
    auto *label = new ShownLineLabel(name, this);
    label->setObjectName(QStringLiteral("headName"));
    label->setFont(theme::font(theme::kNavTitleSize, QFont::Bold));
    row->addWidget(label);
    auto *pencil = new QLabel(this);  // shown only; it does nothing
    pencil->setObjectName(QStringLiteral("headPencil"));
    pencil->setPixmap(lineIconPixmap(LineIcon::Pen, theme::palette(m_dark).bodyText, theme::kTileTitleSize + 4));
    row->addWidget(pencil, 0, Qt::AlignVCenter);
    row->addStretch();
    m_head->addLayout(row);
}

void AnalyticsScreenBase::addLine(const QString &text, const char *objectName)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(QLatin1String(objectName));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(theme::font(theme::kBodySize));
    QPalette lp = label->palette();
    lp.setColor(QPalette::WindowText, muted(m_dark));
    label->setPalette(lp);
    m_head->addWidget(label);
}

// Both days are stored before dropFigures runs, because a screen that answers it by calling
// showResult needs the new days there to get the right page. The figures are dropped even when the
// same range is picked again.
void AnalyticsScreenBase::setRange(QDate start, QDate end)
{
    m_start = start;
    m_end = end;
    refreshDays();
    // Figures of other days must not stand under these dates.
    dropFigures();
}

QCoro::Task<> AnalyticsScreenBase::pickRange()
{
    // The page can be destroyed while the picker is open. The guarded pointer turns null then, and
    // it has to be tested before any member is touched after the wait.
    QPointer<AnalyticsScreenBase> self(this);
    const auto range = co_await jalaliRangePicker(this, AppLocalizations::of(this), m_start, m_end);
    // No range means the picker gave no choice, and the days and figures on show stay as they
    // were.
    if (!self || !range)
        co_return;
    setRange(range->first, range->second);
}

void AnalyticsScreenBase::refreshDays()
{
    const QPixmap calendar = lineIconPixmap(LineIcon::Calendar, theme::palette(m_dark).primary, theme::kLineIconSize);
    // A label holds either a text or a picture, and setting one clears the other, so a box moves
    // from icon to date without being emptied first.
    for (auto [box, day] : {std::pair{m_startBox, m_start}, std::pair{m_endBox, m_end}}) {
        if (day)
            box->setText(jalaliDayText(*day));
        else
            box->setPixmap(calendar);
    }
}

QString AnalyticsScreenBase::resultPage() const
{
    return m_result->currentWidget()->objectName();
}

// The tests run in order of precedence: loading hides everything else, a missing day comes before
// a failure, and a failure before any rows. With both days set, nothing loading or failed and no
// rows, the page with the view button is shown.
void AnalyticsScreenBase::showResult(bool loading, bool failed, const std::optional<QList<TileRow>> &rows)
{
    const auto page = [this](const char *name) {
        // Looks among the direct children only, so a widget deeper inside a page cannot be taken
        // for the page when it has the same name.
        return m_result->findChild<QWidget *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    };
    // Without rows the old tiles go at once, whichever page follows, and tiles() returns null from
    // here on. With rows given, they stay until the replacement below.
    if (m_tiles && !rows) {
        m_tiles->deleteLater();
        m_tiles = nullptr;
    }
    if (loading)
        m_result->setCurrentWidget(page("processing"));
    else if (!m_start || !m_end)
        m_result->setCurrentWidget(page("empty"));
    else if (failed)
        m_result->setCurrentWidget(page("failed"));
    else if (!rows)
        m_result->setCurrentWidget(page("viewButton"));
    else {
        // The tiles are rebuilt, not updated. Pointers got earlier from tiles() must not be kept
        // across this call. An empty list still counts as rows and shows the tiles page with
        // nothing in it.
        if (m_tiles)
            m_tiles->deleteLater();
        m_tiles = buildTiles(*rows, m_dark, m_tilesPage);
        m_tilesPage->layout()->addWidget(m_tiles);
        m_result->setCurrentWidget(m_tilesPage);
    }
}

}  // namespace lumeno
