#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace lumeno {

// The spinning ticks shown in place of a button's label while it waits.
class ActivityIndicator : public QWidget {
    Q_OBJECT
public:
    explicit ActivityIndicator(const QColor &colour, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor m_colour;
    QTimer m_timer;
    int m_step = 0;
};

}  // namespace lumeno
