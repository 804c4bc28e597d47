#pragma once

#include <QWidget>

class QPainter;

namespace lumeno {

// The console's check box: a rounded square in the primary colour, filled
// and ticked when chosen. A list paints it in its rows; a row of widgets
// shows it through CheckMark, which only shows the value it is given.
void paintCheckMark(QPainter &painter, const QRect &box, bool ticked, bool dark);

class CheckMark : public QWidget {
    Q_OBJECT
public:
    CheckMark(const QString &name, bool value, bool dark, QWidget *parent = nullptr);
    bool value() const { return m_value; }
    void setValue(bool value);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_value;
    bool m_dark;
};

}  // namespace lumeno
