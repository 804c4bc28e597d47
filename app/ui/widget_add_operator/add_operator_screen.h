#pragma once

#include "data/widget.h"
#include "ui/utils/widgets/bar_page.h"
#include "ui/widget_add_operator/add_operator_states.h"

#include <QCoro/QCoroTask>

namespace lumeno {

class AddOperatorBloc;
class FilledButton;
class LightInput;

// Gives a person access to the widget by mail; asks for a password when the
// mail has no account yet. Closes itself once the operator was added; any
// refusal is reported and what was typed stays.
class AddOperatorScreen : public BarPage {
    Q_OBJECT
public:
    AddOperatorScreen(bool dark, MWidget widget, QWidget *parent = nullptr);
    ~AddOperatorScreen() override;

    AddOperatorBloc *bloc() const { return m_bloc; }
    LightInput *mailRow() const { return m_mail; }
    LightInput *passwordRow() const { return m_password; }
    LightInput *repeatRow() const { return m_repeat; }
    FilledButton *okButton() const { return m_ok; }
    // What the OK button does.
    void confirm();

private:
    void render();
    QCoro::Task<> react(AddOperatorState state);
    QCoro::Task<> passwordsDiffer();

    MWidget m_widget;
    AddOperatorBloc *m_bloc = nullptr;
    QWidget *m_form = nullptr;
    LightInput *m_mail = nullptr;
    LightInput *m_password = nullptr;
    LightInput *m_repeat = nullptr;
    FilledButton *m_ok = nullptr;
    bool m_askedPassword = false;
};

}  // namespace lumeno
