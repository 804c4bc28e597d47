#pragma once

#include "ui/utils/widgets/centred_panel.h"

#include <QStringList>

#include <optional>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace lumeno {

// The dialog in which one condition is made: a red cross in its top corner,
// the heading "If" under it, a selector that opens the list of kinds, the
// value field, any rows of the dialog's own, and "OK" at the foot.
class ConditionPanel : public CentredPanel {
    Q_OBJECT
public:
    QToolButton *selector() const { return m_selector; }
    QLineEdit *valueField() const { return m_value; }
    QPushButton *okButton() const { return m_ok; }
    QToolButton *closeButton() const { return m_close; }

    virtual void pickKind(int index) = 0;
    virtual void confirm() = 0;

protected:
    // `name` starts the object names of the parts: nameKind, nameValue, nameOk, nameClose.
    ConditionPanel(QWidget *context, bool dark, const QString &name);

    // A row of the dialog's own, under the value field.
    void addRow(QWidget *row);
    // The selector shows the chosen kind's caption, or, dimmed, the invitation to choose one.
    void showChoice(const std::optional<QString> &caption);

    // The kinds the selector's list offers, and the one marked as chosen (-1: none).
    virtual QStringList kindCaptions() const = 0;
    virtual int chosenKind() const = 0;

private:
    void openMenu();

    QToolButton *m_close = nullptr;
    QToolButton *m_selector = nullptr;
    QLineEdit *m_value = nullptr;
    QPushButton *m_ok = nullptr;
    QBoxLayout *m_rows = nullptr;
};

}  // namespace lumeno
