/*
 * Holds one ToggleSwitch and replaces it with a fresh one whenever the value really changes. A
 * flip is only passed on through `toggled`; m_value moves when the owner answers with setValue.
 */
#include "ui/utils/widgets/form_switch.h"

#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/setting_rows.h"
#include "ui/utils/widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace lumeno {

FormSwitch::FormSwitch(const QString &name, bool value, QWidget *parent)
    : QWidget(parent), m_name(name), m_value(value)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    build();
}

void FormSwitch::setValue(bool value)
{
    if (value == m_value)
        return;
    m_value = value;
    build();
}

void FormSwitch::build()
{
    if (m_toggle) {
        // Later: its own flip may be what brought us here.
        m_toggle->hide();
        // The old switch lives on until the event loop deletes it, so it gives up its name first:
        // a search by object name then finds the new one.
        m_toggle->setObjectName(QString());
        m_toggle->deleteLater();
    }
    m_toggle = new ToggleSwitch(m_value, this);
    m_toggle->setObjectName(m_name);
    connect(m_toggle, &ToggleSwitch::flipped, this, &FormSwitch::toggled);
    layout()->addWidget(m_toggle);
}

QLabel *switchLabel(const QString &text, bool dark, QWidget *parent)
{
    QLabel *label = editorLabel(text, dark, parent);
    label->setObjectName(QStringLiteral("switchLabel"));
    label->setWordWrap(true);
    return label;
}

}  // namespace lumeno
