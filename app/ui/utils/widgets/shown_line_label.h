#pragma once

#include <QLabel>

namespace lumeno {

// A one-line label for a text that a visitor or the service wrote (a
// widget's, an operator's name): it lays out no more than `shownLine` of it
// and draws "…" where its room ends, so a long name never pushes its
// neighbours away. `text()` is what it lays out, `fullText()` the text as given.
class ShownLineLabel : public QLabel {
public:
    explicit ShownLineLabel(const QString &text = {}, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    const QString &fullText() const { return m_full; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_full;
};

}  // namespace lumeno
