/*
 * Shows a visitor form and reports what the operator does to it. The constructor builds empty
 * controls, and take() fills them from each FormShowData it is given. Changes travel the other way
 * as events to the FormBloc: the switch, the message text, and a tap on a field row or on the
 * new-field button.
 */
#include "ui/widget_start_conv/form_body.h"

#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/add_button.h"
#include "ui/utils/widgets/automation_parts.h"
#include "ui/utils/widgets/global_focus.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"
#include "ui/utils/widgets/form_switch.h"
#include "ui/utils/widgets/setting_rows.h"
#include "ui/widget_start_conv/form_bloc.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumeno {

FormBody::FormBody(FormBloc *bloc, const QString &focusName, bool dark, QWidget *parent)
    : QWidget(parent), m_bloc(bloc), m_dark(dark)
{
    setObjectName(QStringLiteral("formBody"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::kSettingsSpacing);

    auto *switchLine = new QHBoxLayout;
    switchLine->addWidget(switchLabel(pickText("نمایش پیام", "Show Message"), dark, this),
                          1);
    m_switch = new FormSwitch(QStringLiteral("showMessageSwitch"), false, this);
    connect(m_switch, &FormSwitch::toggled, this, [this](bool wanted) {
        // This form has no control for showWidget, so the value last received in take() is sent
        // back unchanged along with the new switch position.
        m_bloc->add(FormBoolChanged{m_showWidget, wanted});
    });
    switchLine->addWidget(m_switch);
    layout->addLayout(switchLine);

    m_message = new QPlainTextEdit(this);
    m_message->setObjectName(QStringLiteral("messageField"));
    m_message->setPlaceholderText(pickText("متن پیام", "Message Text"));
    m_message->setFixedHeight(theme::kFormMessageHeight);
    styleTextField(m_message, dark);
    setGlobalFocous(m_message, focusName);
    connect(m_message, &QPlainTextEdit::textChanged, this, [this] {
        // setPlainText() emits textChanged at once, so without m_filling the text that take() puts
        // in would return to the bloc as if typed.
        if (!m_filling)
            m_bloc->add(FormMessageChanged{m_message->toPlainText()});
    });
    layout->addWidget(m_message);

    layout->addWidget(editorLabel(pickText("دریافت اطلاعات با فرم", "Get Data With Form"),
                                  dark, this));
    m_fields = new QVBoxLayout;
    m_fields->setSpacing(0);
    layout->addLayout(m_fields);
    m_newField = new AddButton(pickText("+ فیلد جدید", "+ New Field"), dark, this);
    m_newField->setObjectName(QStringLiteral("newFieldButton"));
    connect(m_newField, &QPushButton::clicked, this, [this] { openField(std::nullopt); });
    layout->addWidget(m_newField, 0, Qt::AlignHCenter);
}

// The message is filled in only while the field is empty, so a later state neither overwrites
// typed text nor moves the cursor. The switch and the rows are renewed every time.
void FormBody::take(const FormShowData &data)
{
    m_showWidget = data.showWidget.value_or(false);
    m_showMessage = data.showMessage;
    m_switch->setValue(data.showMessage);
    if (m_message->toPlainText().isEmpty() && !data.message.isEmpty()) {
        m_filling = true;
        m_message->setPlainText(data.message);
        m_filling = false;
    }
    // The rows show what they were built with: build them again.
    clearLayout(m_fields);
    const QString edit = pickText("ویرایش", "Edit");
    for (int i = 0; i < data.fields.size(); ++i) {
        // Each row captures its place in this list. After a field is removed the later places
        // shift by one, so rows kept from an earlier state would open the wrong field.
        auto *row = new CategoryButton(fieldRowText(data.fields[i]), edit, [this, i] { openField(i); }, m_dark, this);
        row->setObjectName(QStringLiteral("field%1").arg(i));
        m_fields->addWidget(row);
    }
}

// Null for an index outside the rows, and for any index before the first take().
QWidget *FormBody::fieldRow(int index) const
{
    QLayoutItem *item = m_fields->itemAt(index);
    return item ? item->widget() : nullptr;
}

// No index asks for a new field. The switch value and the message go along so that the bloc stores
// them before the editor opens.
void FormBody::openField(std::optional<int> index)
{
    m_bloc->add(FormGoFieldScreen{index, m_showMessage, m_message->toPlainText()});
}

}  // namespace lumeno
