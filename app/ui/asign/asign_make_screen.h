#pragma once

#include "data/operator.h"
#include "data/widget_parts.h"
#include "ui/utils/widgets/condition_panel.h"

#include <QList>
#include <optional>

class QPushButton;

namespace lumeno {

// One kind of page test a rule offers, with its captions.
struct AsignKind {
    QString code;
    QString fa;
    QString en;
};
const QList<AsignKind> &asignKinds();
// The caption a rule is shown with: any code but "contains" reads as "equals".
QString asignCaption(const Asign &rule);

// The pictures of a rule's first three operators side by side, or "All
// Operators" when it has none; each picture `box` pixels round.
QWidget *makeOperatorStrip(QWidget *parent, const Asign &rule, const QList<Di> &dis, int box, bool dark);

// The dialog in which the operator makes or changes one assignment rule. It
// works on its own copy: "OK" emits `made` with the rule (a new tag when it
// had none) and closes; the close button or a press outside close it with
// nothing, and the rule handed in stays as it was.
//
//   auto *editor = AsignMakeScreen::open(this, dark, rule, dis);
//   connect(editor, &AsignMakeScreen::made, this, [](const Asign &r) { ... });
class AsignMakeScreen : public ConditionPanel {
    Q_OBJECT
public:
    AsignMakeScreen(QWidget *context, bool dark, std::optional<Asign> rule, QList<Di> dis);
    static AsignMakeScreen *open(QWidget *context, bool dark, std::optional<Asign> rule, QList<Di> dis);

    // Picking the kind at this index of asignKinds().
    void pickKind(int index) override;
    void setOperators(const QStringList &ids);
    const std::optional<Asign> &rule() const { return m_rule; }
    QPushButton *operatorsRow() const { return m_operatorsRow; }
    void openPicker();
    void confirm() override;

Q_SIGNALS:
    void made(const Asign &rule);

protected:
    QStringList kindCaptions() const override;
    int chosenKind() const override;

private:
    void render();

    std::optional<Asign> m_rule;
    QList<Di> m_dis;
    QPushButton *m_operatorsRow = nullptr;
    QWidget *m_strip = nullptr;
};

}  // namespace lumeno
