#pragma once

#include "data/automation.h"
#include "ui/utils/widgets/centred_panel.h"

#include <QList>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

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
class ConditionMakerScreen : public CentredPanel {
    Q_OBJECT
public:
    ConditionMakerScreen(QWidget *context, bool dark);
    static ConditionMakerScreen *open(QWidget *context, bool dark);

    // Picking the kind at this index of conditionKinds().
    void pickKind(int index);
    const std::optional<Condition> &current() const { return m_chosen; }
    QToolButton *selector() const { return m_selector; }
    QLineEdit *valueField() const { return m_value; }
    QPushButton *okButton() const { return m_ok; }
    QToolButton *closeButton() const { return m_close; }
    void confirm();

Q_SIGNALS:
    void made(const Condition &condition);

private:
    void render();
    void openMenu();

    std::optional<Condition> m_chosen;
    QToolButton *m_close = nullptr;
    QToolButton *m_selector = nullptr;
    QLineEdit *m_value = nullptr;
    QPushButton *m_ok = nullptr;
};

}  // namespace lumeno
