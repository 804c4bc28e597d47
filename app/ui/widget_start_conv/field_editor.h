#pragma once

#include "data/widget_parts.h"

#include <QList>
#include <QWidget>

#include <optional>

class QPushButton;

namespace lumeno {

class FormBloc;
class FormSwitch;
class LightInput;

// The editor of one field of a visitor form: its title, whether it must be
// filled and the visitor detail it is saved as. Works on a copy of the
// field; OK hands the copy to the controller, the close icon drops it.
class FieldEditor : public QWidget {
    Q_OBJECT
public:
    FieldEditor(FormBloc *bloc, std::optional<MField> field, bool dark, QWidget *parent = nullptr);

    LightInput *titleInput() const { return m_title; }
    FormSwitch *mandatorySwitch() const { return m_mandatory; }
    QPushButton *chip(int kind) const { return m_chips.value(kind); }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *deleteButton() const { return m_delete; }
    int kind() const { return m_kind; }
    bool required() const { return m_required; }

    // The operator's actions, as the chips and buttons run them.
    void choose(int kind);
    void confirm();

private:
    void showKind();

    FormBloc *m_bloc;
    std::optional<MField> m_field;
    bool m_required = false;
    int m_kind = 0;  // 0 nothing, 1 name, 2 mail, 3 phone, -1 none chosen
    LightInput *m_title = nullptr;
    FormSwitch *m_mandatory = nullptr;
    QList<QPushButton *> m_chips;
    QPushButton *m_ok = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_delete = nullptr;
};

}  // namespace lumeno
