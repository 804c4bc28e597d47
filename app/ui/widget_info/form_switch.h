#pragma once

#include <QWidget>

namespace lumeno {

// An on/off switch that only shows the value it is given: a click asks for
// the other value through `toggled`, and the owner decides.
class FormSwitch : public QWidget {
    Q_OBJECT
public:
    explicit FormSwitch(bool value, QWidget *parent = nullptr);
    bool value() const { return m_value; }
    void setValue(bool value);
    QSize sizeHint() const override;

Q_SIGNALS:
    void toggled(bool requested);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_value;
};

}  // namespace lumeno
