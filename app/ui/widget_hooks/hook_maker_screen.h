#pragma once

#include "data/automation.h"
#include "ui/utils/widgets/bar_page.h"

#include <QMetaType>

class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace lumeno {

class CategoryButton;
class ConditionMakerScreen;
class FormSwitch;

// The page on which one hook is made or changed: whether it shows only
// once, its message and its conditions. It works on its own copy of the
// hook; "OK" closes it with the finished hook (a new code when it has none),
// "Back" with nothing.
//
//   auto result = co_await stack->push(new HookMakerScreen(dark, hook));
//   if (result && result->canConvert<Hook>()) ...
class HookMakerScreen : public BarPage {
    Q_OBJECT
public:
    HookMakerScreen(bool dark, Hook hook, QWidget *parent = nullptr);

    const Hook &hook() const { return m_hook; }
    QPlainTextEdit *messageField() const { return m_message; }
    FormSwitch *onceSwitch() const { return m_once; }
    const QList<CategoryButton *> &conditionRows() const { return m_conditionRows; }
    QPushButton *newConditionButton() const { return m_newCondition; }
    QPushButton *okButton() const { return m_ok; }

    // The operator's actions, as the page's controls run them.
    void addCondition(const Condition &condition);
    void removeCondition(int index);
    ConditionMakerScreen *openConditionMaker();
    void confirm();

private:
    void renderConditions();
    void renderOk();

    Hook m_hook;
    FormSwitch *m_once = nullptr;
    QPlainTextEdit *m_message = nullptr;
    QVBoxLayout *m_conditions = nullptr;
    QList<CategoryButton *> m_conditionRows;
    QPushButton *m_newCondition = nullptr;
    QPushButton *m_ok = nullptr;
};

}  // namespace lumeno

// The hook page hands its hook back in a QVariant.
Q_DECLARE_METATYPE(lumeno::Hook)
