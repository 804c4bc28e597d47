#pragma once

#include "data/automation.h"
#include "ui/utils/widgets/condition_panel.h"

#include <QList>
#include <optional>

namespace lumeno {

class AppLocalizations;

// One kind of condition the editor offers, with its captions.
struct ConditionKind {
    QString c;
    QString fa;
    QString en;
    bool hv;
};
const QList<ConditionKind> &conditionKinds();

// The dialog in which the operator makes one new condition of a hook or a
// menu item. It always opens empty; "OK" emits `made` with the condition (its
// caption in the language of the moment the kind was picked) and closes; the
// close button or a press outside close it with nothing.
//
//   auto *editor = ConditionMakerScreen::open(this, dark);
//   connect(editor, &ConditionMakerScreen::made, this, [](const Condition &c) { ... });
class ConditionMakerScreen : public ConditionPanel {
    Q_OBJECT
public:
    ConditionMakerScreen(QWidget *context, bool dark);
    static ConditionMakerScreen *open(QWidget *context, bool dark);

    // Picking the kind at this index of conditionKinds().
    void pickKind(int index) override;
    const std::optional<Condition> &current() const { return m_chosen; }
    void confirm() override;

Q_SIGNALS:
    void made(const Condition &condition);

protected:
    QStringList kindCaptions() const override;
    int chosenKind() const override;

private:
    void render();

    std::optional<Condition> m_chosen;
};

}  // namespace lumeno
