#pragma once

#include "ui/widget_start_conv/form_states.h"

#include <QWidget>

class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace lumeno {

class FormBloc;
class FormSwitch;

// The form of a visitor form's screen: the show-message switch, the message
// and one row per field with "+ New Field". Built anew each time the screen
// comes back from the field editor; in between it takes each new state in
// place, and fills the message only while the operator has left it empty.
class FormBody : public QWidget {
    Q_OBJECT
public:
    FormBody(FormBloc *bloc, const QString &focusName, bool dark, QWidget *parent = nullptr);

    void take(const FormShowData &data);
    QPlainTextEdit *messageField() const { return m_message; }
    QWidget *fieldRow(int index) const;
    QPushButton *newFieldButton() const { return m_newField; }

private:
    void openField(std::optional<int> index);

    FormBloc *m_bloc;
    bool m_dark;
    bool m_showWidget = false;
    bool m_showMessage = false;
    bool m_filling = false;
    FormSwitch *m_switch = nullptr;
    QPlainTextEdit *m_message = nullptr;
    QVBoxLayout *m_fields = nullptr;
    QPushButton *m_newField = nullptr;
};

}  // namespace lumeno
