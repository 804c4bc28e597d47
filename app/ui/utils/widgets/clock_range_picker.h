#pragma once

#include "ui/utils/widgets/centred_panel.h"

#include <QTime>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>
#include <utility>

class QLabel;

namespace lumeno {

class AppLocalizations;

using TimeRange = std::pair<QTime, QTime>;

// A 24-hour clock face with two handles on its ring: the start and the end
// of a range of the day. Dragging a handle moves it in steps of a few minutes.
class ClockRangeDial : public QWidget {
    Q_OBJECT
public:
    ClockRangeDial(QTime start, QTime end, bool dark, QWidget *parent = nullptr);

    QTime start() const { return m_start; }
    QTime end() const { return m_end; }
    // Where a time of day sits on the ring, in this widget's coordinates.
    QPointF pointFor(QTime time) const;

Q_SIGNALS:
    void startChanged(QTime time);
    void endChanged(QTime time);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum class Handle { None, Start, End };
    QPointF centre() const;
    double radius() const;
    QTime timeAt(const QPointF &point) const;

    QTime m_start;
    QTime m_end;
    bool m_dark;
    Handle m_dragging = Handle::None;
};

// The range picker's window: a window-wide box centred over the context's
// window, which it shades, with the two chosen times, the dial and "OK". A
// click outside it closes it without a range, and so does Esc.
class ClockRangePopup : public CentredPanel {
    Q_OBJECT
public:
    ClockRangePopup(QWidget *context, const AppLocalizations &l10n, QTime start, QTime end);
    ClockRangeDial *dial() const { return m_dial; }

private:
    ClockRangeDial *m_dial = nullptr;
    QLabel *m_startText = nullptr;
    QLabel *m_endText = nullptr;
};

// Answers the chosen range, or nullopt when the picker was dismissed.
QCoro::Task<std::optional<TimeRange>> clockRangePicker(QWidget *context, const AppLocalizations &l10n, QTime start,
                                                       QTime end);

}  // namespace lumeno
