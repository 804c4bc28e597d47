#pragma once

#include "ui/utils/core/bloc.h"
#include "ui/widget_start_conv/form_events.h"
#include "ui/widget_start_conv/form_states.h"

#include <functional>
#include <optional>

namespace lumeno {

class OperatorRepository;
class WidgetRepository;

// Where in the configuration a visitor form keeps its settings.
struct FormKeys {
    bool WiConfig::*showMessage;
    QString WiConfig::*message;
    QList<MField> WiConfig::*fields;
    bool WiConfig::*showWidget = nullptr;  // carried through, no control of its own
    // The form's name in the alert of a refusal told after its screen is gone.
    const char *whatFa = "";
    const char *whatEn = "";
};

// The pre-chat form: "bs_showMessage", "bs_message", "bs_fields".
const FormKeys &preChatFormKeys();
// The offline form: "om_showMessage", "om_message", "om_fields", and
// "om_showWidget" kept as it is.
const FormKeys &offlineFormKeys();

// Copies a form's settings from one configuration into another.
void takeForm(const FormKeys &keys, const WiConfig &from, WiConfig &into);

// A field's row in the form: the title, "*" when it must be filled, and the
// visitor detail it is saved as: "Name * (Visitor Name)".
QString fieldRowText(const MField &field);

// The controller of a visitor form. Edits its own copy of the widget; the
// save sends it whole under the signed-in operator's au, and the screen
// closes only once the server took it.
class FormBloc : public Bloc<FormEvent, FormState> {
    Q_OBJECT
public:
    const FormKeys &keys() const { return m_keys; }
    FormBloc(const FormKeys &keys, OperatorRepository &operators, WidgetRepository &widgets,
             QObject *parent = nullptr);

    const MWidget &widget() const { return m_widget; }
    // The place in the list of the field the editor works on; none for a new one.
    std::optional<int> editOn() const { return m_editOn; }
    // Told the record each save the server took sent, also when it answers
    // after the screen has gone; the callee guards what it writes into.
    void setOnSaved(std::function<void(const MWidget &)> onSaved) { m_onSaved = std::move(onSaved); }

protected:
    QCoro::Task<> handle(FormEvent event) override;

private:
    QCoro::Task<> submit();
    void fieldSave(const FormFieldSave &save);
    void show(FormSaveFailure failure = FormSaveFailure::None);

    const FormKeys &m_keys;
    OperatorRepository &m_operators;
    WidgetRepository &m_widgets;
    MWidget m_widget;
    WiConfig m_stored;  // the form as the server holds it, as far as known
    std::optional<int> m_editOn;
    std::function<void(const MWidget &)> m_onSaved;
    bool m_saving = false;
};

}  // namespace lumeno
