#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

namespace lumeno {

class CentredPanel;

// A hue-saturation-value picker without transparency: a saturation/value
// square, a hue slider, the RGB, HSV and HSL values and six quick colours.
class HsvPicker : public QWidget {
    Q_OBJECT
public:
    explicit HsvPicker(QColor start, QWidget *parent = nullptr);
    QColor colour() const { return m_colour; }
    void setColour(const QColor &colour);
    QString valuesText() const;

Q_SIGNALS:
    void colourChanged(const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QRect areaRect() const;
    QRect hueRect() const;
    QRect quickRect(int index) const;
    void pick(const QPoint &at, bool press);
    void choose(const QColor &colour);

    QColor m_colour;
    int m_hue = 0;  // kept apart: a grey has no hue of its own
    enum class Drag { None, Area, Hue } m_drag = Drag::None;
};

// The colour dialog of the widget editor: the picker, a hexadecimal input and
// "OK". Every change is handed to `changed` at once.
class ColourDialogBody : public QWidget {
    Q_OBJECT
public:
    ColourDialogBody(QColor start, std::function<void(const QColor &)> changed, QWidget *parent = nullptr);
    HsvPicker *picker() const { return m_picker; }
    QLineEdit *hexInput() const { return m_hex; }

Q_SIGNALS:
    void done();

private:
    HsvPicker *m_picker = nullptr;
    QLineEdit *m_hex = nullptr;
    QLabel *m_values = nullptr;
};

// The six quick colours: red, blue, green, purple and pink accents, and cyan.
QList<QColor> quickColours();

CentredPanel *openColourDialog(QWidget *context, QColor start, std::function<void(const QColor &)> changed,
                                bool dark);

}  // namespace lumeno
