#pragma once

#include "data/widget.h"
#include "ui/utils/widgets/bar_page.h"

namespace lumeno {

// How a website owner puts one widget on a site: the snippet to paste, the
// WordPress plug-in and the widget's own chat page. Sends nothing to the
// server; closes without a result.
//
//   PageStack::of(this)->show(new InstallWidgetScreen(widget, dark));
class InstallWidgetScreen : public BarPage {
    Q_OBJECT
public:
    InstallWidgetScreen(MWidget widget, bool dark, QWidget *parent = nullptr);
    ~InstallWidgetScreen() override;

    const MWidget &widget() const { return m_widget; }

private:
    void addHeading(const QString &title, const QString &note);

    MWidget m_widget;
};

}  // namespace lumeno
