#pragma once

#include <QLineEdit>

namespace lumeno {

// A field that, while nobody edits it, draws a text too long for it with an
// ellipsis instead of scrolling it so that it starts mid-letter at its edge.
// Focused, it is a plain field holding the whole text.
class ElidingLineEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

    // The text as drawn: whole while edited or where it fits.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect textRoom() const;
};

}  // namespace lumeno
