#pragma once

#include <QPushButton>

namespace lumeno {

// A push button whose icon and label are laid out by the console, centred
// together, the icon at the reading start: the style sheets' own layout
// pushes a right-to-left label past the edge and cuts it.
class IconButton : public QPushButton {
    Q_OBJECT
public:
    explicit IconButton(const QString &text, QWidget *parent = nullptr);
    IconButton(const QIcon &icon, const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Where the label is drawn, for a check that it is whole.
    QRect labelRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect iconRect() const;
    int contentWidth() const;
};

}  // namespace lumeno
