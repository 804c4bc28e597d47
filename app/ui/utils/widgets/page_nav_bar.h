#pragma once

#include <QString>
#include <QWidget>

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
};

}  // namespace lumeno
