#pragma once

#include "ui/utils/widgets/bar_page.h"
#include "ui/utils/widgets/jalali_range_picker.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace lumeno {

class CirclePicture;

// One figure: the value large in the accent colour, its title small under it.
class AnalyticItem : public QWidget {
    Q_OBJECT
public:
    AnalyticItem(const QString &title, const QString &value, bool dark, QWidget *parent = nullptr);
    QString title() const { return m_title; }
    QString value() const { return m_value; }

private:
    QString m_title;
    QString m_value;
};

struct TileSpec {
    QString title;
    QString value;
};

// A row of tiles: one across the whole width, or a double panel (two tiles)
// beside a single one, in reading order.
struct TileRow {
    enum class Shape { Whole, DoubleFirst, SingleFirst };
    Shape shape = Shape::Whole;
    QList<TileSpec> tiles;  // Whole: 1; otherwise the double's two, then the single
};

QWidget *buildTiles(const QList<TileRow> &rows, bool dark, QWidget *parent);

// Texts of the figures.
QString durationText(qint64 ms);

// One tile, its title in both languages.
TileSpec tileSpec(const char *fa, const char *en, const QString &value);
// The rows both statistics pages show: the answer times beside the accepted
// conversations, and the messages sent and received beside all of them.
TileRow answerTimesRow(qint64 responseMs, qint64 closeMs, qint64 accepted);
TileRow messagesRow(qint64 sent, qint64 received, qint64 all);

// The statistics page both screens share: the head their screen fills, the
// date row, and the result area. The screen's controller answers through
// showResult.
class AnalyticsScreenBase : public BarPage {
    Q_OBJECT
public:
    std::optional<QDate> startDay() const { return m_start; }
    std::optional<QDate> endDay() const { return m_end; }
    // Sets the range as the picker would (tests and the picker itself).
    void setRange(QDate start, QDate end);
    // The page of the result area on show: "processing", "empty",
    // "viewButton", "failed" or "tiles".
    QString resultPage() const;
    QWidget *tiles() const { return m_tiles; }
    QWidget *dateRow() const { return m_dateRow; }

protected:
    AnalyticsScreenBase(const QString &title, const QString &trailing, bool dark, QWidget *parent);

    // The head above the date row.
    QVBoxLayout *head() const { return m_head; }
    // The picture on top: `picture` is a person's or a widget's logo.
    CirclePicture *addPicture(CirclePicture *picture, const QString &path, const QString &fallback);
    void addNameRow(const QString &name);
    void addLine(const QString &text, const char *objectName);

    // Shows the controller's state: loading, failed, or the tiles when given.
    void showResult(bool loading, bool failed, const std::optional<QList<TileRow>> &rows);

    virtual void requestFigures(QDate start, QDate end) = 0;
    // A new range drops the figures of the old one.
    virtual void dropFigures() = 0;

private:
    QCoro::Task<> pickRange();
    void refreshDays();

    std::optional<QDate> m_start;
    std::optional<QDate> m_end;
    QVBoxLayout *m_head = nullptr;
    QWidget *m_dateRow = nullptr;
    QLabel *m_startBox = nullptr;
    QLabel *m_endBox = nullptr;
    QStackedWidget *m_result = nullptr;
    QWidget *m_tilesPage = nullptr;
    QWidget *m_tiles = nullptr;
};

}  // namespace lumeno
