#pragma once

#include "ui/utils/widgets/setting_rows.h"  // ToggleSwitch, whole for toggle()

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;

namespace lumeno {

// Where a form keeps one settings switch: the switch shows only the value it
// was built with, so a new value builds it again. A flip asks through
// `toggled`; the owner decides.
class FormSwitch : public QWidget {
    Q_OBJECT
public:
    // `name` is the switch's own object name, kept across rebuilds.
    FormSwitch(const QString &name, bool value, QWidget *parent = nullptr);
    bool value() const { return m_value; }
    void setValue(bool value);
    ToggleSwitch *toggle() const { return m_toggle; }

Q_SIGNALS:
    void toggled(bool requested);

private:
    void build();

    QString m_name;
    bool m_value;
    QPointer<ToggleSwitch> m_toggle;
};

// The label beside a settings switch, on every screen in the navigation
// title's weight, wrapping where it is long.
QLabel *switchLabel(const QString &text, bool dark, QWidget *parent);

}  // namespace lumeno
