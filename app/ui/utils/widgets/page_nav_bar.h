#pragma once

#include <QString>
#include <QWidget>

class QResizeEvent;

#include <functional>

namespace lumeno {

// The bar on top of every BarPage: the back chevron with
// "Back" on the leading side, the title in the middle and, on per-widget
// pages, the widget's name on the trailing side.
class PageNavBar : public QWidget {
    Q_OBJECT
public:
    PageNavBar(const QString &title, const QString &trailing, bool dark, std::function<void()> onBack,
               QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The name is the service's text: it keeps to the room beside the title.
    void fitTrailing();

    QWidget *m_title = nullptr;
    QWidget *m_trailing = nullptr;
};

}  // namespace lumeno
