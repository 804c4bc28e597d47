/*
 * Draws whichever state the form's bloc is in: a loading indicator, the form with "OK", or the
 * field editor in the form's place. A state change runs render(), which builds the part it needs
 * and drops the other. The widgets add events to the bloc, and the state that results comes back
 * through the same path. The closing state makes the screen leave.
 */
#include "ui/widget_start_conv/visitor_form_screen.h"

#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/activity_indicator.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/light_input.h"
#include "ui/utils/widgets/theme.h"
#include "ui/utils/widgets/failure_texts.h"
#include "ui/widget_start_conv/field_editor.h"
#include "ui/widget_start_conv/form_bloc.h"
#include "ui/widget_start_conv/form_body.h"
#include "ui/utils/widgets/screen_parts.h"

#include <QDebug>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumeno {

VisitorFormScreen::VisitorFormScreen(const QString &title, QString focusName, MWidget widget, bool dark,
                                     FormBloc *bloc, QWidget *parent)
    : BarPage(title, QString(), dark, {Body::Scrolling, theme::kFormMaxWidth}, parent), m_widget(std::move(widget)),
      m_focusName(std::move(focusName)), m_bloc(bloc)
{
    m_bloc->setParent(this);
    setTrailingText(m_widget.name);
    m_loading = addIndicator(QStringLiteral("loading"));
    m_ok = filledButton(pickText("تائید", "OK"), columnWidget());
    m_ok->setObjectName(QStringLiteral("okButton"));
    connect(m_ok, &QPushButton::clicked, this, [this] { m_bloc->add(FormSubmitData{}); });
    column()->addWidget(m_ok, 0, Qt::AlignHCenter);
    column()->addStretch();

    // render() goes first, so the form already shows the state that carries the failure when the
    // report opens.
    connect(m_bloc, &FormBloc::stateChanged, this, [this] {
        render();
        if (const auto *show = std::get_if<FormShowData>(&m_bloc->state()); show && show->failure != FormSaveFailure::None)
            report(show->failure);
    });
    // With the bloc still in its initial state, this call requests the data, so the connection
    // above has to exist first.
    render();
}

VisitorFormScreen::~VisitorFormScreen()
{
    // The bloc is a child and is destroyed only after this class's members, so it is closed while
    // they still exist.
    m_bloc->close();
}

void VisitorFormScreen::setOnSaved(std::function<void(const MWidget &)> onSaved)
{
    m_bloc->setOnSaved(std::move(onSaved));
}

void VisitorFormScreen::render()
{
    const FormState &state = m_bloc->state();
    m_loading->setVisible(std::holds_alternative<FormInitial>(state));
    if (std::holds_alternative<FormInitial>(state)) {
        m_ok->hide();
        m_bloc->add(FormGetData{m_widget});
        return;
    }
    if (std::holds_alternative<FormClosePage>(state)) {
        leave();
        return;
    }
    if (const auto *field = std::get_if<FormField>(&state)) {
        // The form may be what sent the event being handled, so it is deleted later. Hiding it
        // keeps it from showing beside the editor, and the null pointer makes the next form state
        // build a new one.
        if (m_body) {
            m_body->hide();
            m_body->deleteLater();
            m_body = nullptr;
        }
        m_ok->hide();
        if (!m_editor) {
            columnWidget()->setMaximumWidth(theme::kFieldEditorMaxWidth);
            m_editor = new FieldEditor(m_bloc, field->field, dark(), columnWidget());
            column()->insertWidget(1, m_editor);
            m_editor->titleInput()->setFocus();
        }
        return;
    }
    const auto &show = std::get<FormShowData>(state);
    if (m_editor) {
        m_editor->hide();
        m_editor->deleteLater();
        m_editor = nullptr;
    }
    if (!m_body) {
        columnWidget()->setMaximumWidth(theme::kFormMaxWidth);
        m_body = new FormBody(m_bloc, m_focusName, dark(), columnWidget());
        column()->insertWidget(1, m_body);
    }
    m_body->take(show);
    // What is typed while the save is on its way would not be in it.
    m_body->setEnabled(!show.saving);
    m_ok->show();
    m_ok->setEnabled(!show.saving);
}

QCoro::Task<> VisitorFormScreen::report(FormSaveFailure failure)
{
    const FormKeys &keys = m_bloc->keys();
    // A connection failure passes false here. Nothing of the screen is used after the wait.
    QCoro::Task<> told = tellRefusal(this, Refusal{pickText(keys.whatFa, keys.whatEn), failure == FormSaveFailure::Refused,
                                       InputKept::Here, {}});
    co_await std::move(told);
}

}  // namespace lumeno
