#pragma once

#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace lumeno {

// A per-widget page whose column takes the whole height under its
// navigation bar, for forms with a text box that fills what is left. The
// column is centred and at most `maxWidth` wide; it does not scroll.
class FillingPage : public QWidget {
    Q_OBJECT
public:
    FillingPage(const QString &title, const QString &trailing, bool dark, int maxWidth, QWidget *parent = nullptr);

    bool dark() const { return m_dark; }
    QVBoxLayout *column() const { return m_column; }
    QWidget *columnWidget() const { return m_columnWidget; }

private:
    bool m_dark;
    QWidget *m_columnWidget = nullptr;
    QVBoxLayout *m_column = nullptr;
};

}  // namespace lumeno
