#pragma once

#include "data/widget.h"
#include "ui/utils/widgets/bar_page.h"
#include "ui/widget_start_conv/field_editor.h"
#include "ui/widget_start_conv/form_body.h"
#include "ui/widget_start_conv/form_states.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <functional>

class QPushButton;

namespace lumeno {

class ActivityIndicator;
class FormBloc;

// The screen of a visitor form: the form with "OK" under it, or the field
// editor in its place. Edits a copy of the widget; "OK" saves it whole and
// the screen closes once the server took it. A refused or failed save is
// reported and the form stays as the operator left it. Closes without a
// result; "Back" sends nothing.
class VisitorFormScreen : public BarPage {
    Q_OBJECT
public:
    FormBloc *bloc() const { return m_bloc; }
    FormBody *body() const { return m_body; }
    FieldEditor *editor() const { return m_editor; }
    QPushButton *okButton() const { return m_ok; }
    // Told the record each save the server took sent.
    void setOnSaved(std::function<void(const MWidget &)> onSaved);

protected:
    // `bloc` is the screen's own; `focusName` names the message field in the
    // focus registry.
    VisitorFormScreen(const QString &title, QString focusName, MWidget widget, bool dark, FormBloc *bloc,
                      QWidget *parent);
    ~VisitorFormScreen() override;

private:
    void render();
    QCoro::Task<> report(FormSaveFailure failure);

    MWidget m_widget;
    QString m_focusName;
    FormBloc *m_bloc;
    ActivityIndicator *m_loading = nullptr;
    QPointer<FormBody> m_body;
    QPointer<FieldEditor> m_editor;
    QPushButton *m_ok = nullptr;
};

}  // namespace lumeno
