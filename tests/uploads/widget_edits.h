#pragma once

// Changes that save the whole widget, made through a screen's controls, for
// the tests of what becomes of them once they are out.

#include "automation/automation_fixture.h"

#include "ui/utils/widgets/light_input.h"
#include "ui/widget_info/wi_info_bloc.h"
#include "ui/widget_info/widget_info_screen.h"

#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace uploadtest {

using namespace automationtest;

// One screen's change that saves the whole widget, through its controls.
struct WidgetEdit {
    std::function<QWidget *()> open;
    std::function<bool(QWidget *)> loaded;
    std::function<bool(QWidget *)> change;
    // The server holds the change.
    std::function<bool(AutomationFixture &)> holds;
};

inline const QString kWidgetSave = QStringLiteral("wi/edit.php");

// Requests the stand-in received on an operation path.
inline int requestsTo(AutomationFixture &f, const QString &path)
{
    int n = 0;
    for (const auto &r : f.standIn().received())
        n += text(r.value("path", nlohmann::json())) == path;
    return n;
}

// The widget editor's name changed and OK pressed.
inline WidgetEdit editorRenamed()
{
    WidgetEdit e;
    e.open = [] { return new WidgetInfoScreen(kShop, false); };
    const auto page = [](QWidget *w) { return static_cast<WidgetInfoScreen *>(w); };
    e.loaded = [page](QWidget *w) {
        const auto *show = std::get_if<WiInfoShow>(&page(w)->bloc()->state());
        return show && show->widget;
    };
    e.change = [](QWidget *w) {
        QLineEdit *name = w->findChild<LightInput *>(QStringLiteral("nameInput"))->editor();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Renamed"));
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        return true;
    };
    e.holds = [](AutomationFixture &f) {
        const nlohmann::json state = f.standIn().state();
        for (const auto &w : state["widgets"])
            if (w["au"] == kShop.toStdString())
                return text(w["name"]) == QLatin1String("Renamed");
        return false;
    };
    return e;
}

}  // namespace uploadtest
