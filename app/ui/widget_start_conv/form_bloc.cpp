/*
 * Holds the editing state of a visitor form and saves it to the server. One class serves both
 * forms, because every access to the configuration goes through the member pointers in FormKeys.
 * Events arrive in handle(), change the copy in m_widget and mostly end in show(), which publishes
 * a fresh snapshot for the screen. FormGetData has to come first, since it fills both m_widget and
 * m_stored, the baseline that submit() builds its change on.
 */
#include "ui/widget_start_conv/form_bloc.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/utils/core/widget_saves.h"

namespace lumeno {

// A static record, because FormBloc keeps only a reference to its keys and a save may still use
// them later. The null showWidget marks a form without that setting, and each use of the pointer
// tests it first.
const FormKeys &preChatFormKeys()
{
    static const FormKeys keys{&WiConfig::bsShowMessage, &WiConfig::bsMessage, &WiConfig::bsFields, nullptr,
                               "فرم قبل از شروع چت", "the pre-chat form"};
    return keys;
}

const FormKeys &offlineFormKeys()
{
    static const FormKeys keys{&WiConfig::omShowMessage, &WiConfig::omMessage, &WiConfig::omFields,
                               &WiConfig::omShowWidget, "فرم حالت آفلاین", "the offline form"};
    return keys;
}

// Everything outside the form's own settings stays as it is in the target, which lets submit() lay
// a form over a widget that changed elsewhere in the meantime.
void takeForm(const FormKeys &keys, const WiConfig &from, WiConfig &into)
{
    into.*keys.showMessage = from.*keys.showMessage;
    into.*keys.message = from.*keys.message;
    into.*keys.fields = from.*keys.fields;
    if (keys.showWidget)
        into.*keys.showWidget = from.*keys.showWidget;
}

// The digit is turned into text by successive replacements, which works because the inserted words
// hold no digits for a later step to catch. A mandatory field "Name" saved as "1" gives "Name *
// (Visitor Name)"; kind "0" adds no words.
QString fieldRowText(const MField &field)
{
    QString kind = field.as;
    kind.remove(QLatin1Char('0'));
    kind.replace(QLatin1Char('1'), QLatin1Char('(') + pickText("نام کاربر", "Visitor Name") +
                                       QLatin1Char(')'));
    kind.replace(QLatin1Char('2'), QLatin1Char('(') + pickText("ایمیل", "Mail") +
                                       QLatin1Char(')'));
    kind.replace(QLatin1Char('3'), QLatin1Char('(') + pickText("شماره تلفن", "Phone") +
                                       QLatin1Char(')'));
    return field.title + QLatin1Char(' ') + (field.required ? QStringLiteral("*") : QString()) + QLatin1Char(' ') +
           kind;
}

FormBloc::FormBloc(const FormKeys &keys, OperatorRepository &operators, WidgetRepository &widgets, QObject *parent)
    : Bloc(FormInitial{}, parent), m_keys(keys), m_operators(operators), m_widgets(widgets)
{
}

// The failure belongs to this one snapshot: the next plain show() publishes None and so clears it.
// showWidget is left unset for a form that has no such key.
void FormBloc::show(FormSaveFailure failure)
{
    WiConfig &c = m_widget.config;
    FormShowData data;
    if (m_keys.showWidget)
        data.showWidget = c.*m_keys.showWidget;
    data.showMessage = c.*m_keys.showMessage;
    data.message = c.*m_keys.message;
    data.fields = c.*m_keys.fields;
    data.saving = m_saving;
    data.failure = failure;
    publish(std::move(data));
}

QCoro::Task<> FormBloc::handle(FormEvent event)
{
    WiConfig &c = m_widget.config;
    if (auto *get = std::get_if<FormGetData>(&event)) {
        // A widget still on its way is newer than the one the screen was given.
        m_widget = newestWidget(get->widget);
        m_stored = m_widget.config;
        // No state goes out after a message change, as the typed text is already in the field.
        show();
    } else if (auto *message = std::get_if<FormMessageChanged>(&event)) {
        c.*m_keys.message = message->text;
    } else if (auto *flag = std::get_if<FormBoolChanged>(&event)) {
        if (m_keys.showWidget)
            c.*m_keys.showWidget = flag->showWidget;
        c.*m_keys.showMessage = flag->showMessage;
        show();
    } else if (auto *go = std::get_if<FormGoFieldScreen>(&event)) {
        c.*m_keys.showMessage = go->showMessage;
        c.*m_keys.message = go->message;
        const QList<MField> &fields = c.*m_keys.fields;
        // With three fields, places 0 to 2 are accepted; 3, -1 or no place at all leave m_editOn
        // empty and open the editor for a new field. This check is what lets fieldSave() index the
        // list without one of its own.
        m_editOn = go->field && *go->field >= 0 && *go->field < fields.size() ? go->field : std::nullopt;
        publish(FormField{m_editOn ? std::optional<MField>(fields[*m_editOn]) : std::nullopt});
    } else if (auto *save = std::get_if<FormFieldSave>(&event)) {
        fieldSave(*save);
        show();
    } else if (std::holds_alternative<FormFieldCanceled>(event)) {
        show();
    } else if (std::holds_alternative<FormSubmitData>(event)) {
        co_await submit();
    }
}

void FormBloc::fieldSave(const FormFieldSave &save)
{
    QList<MField> &fields = m_widget.config.*m_keys.fields;
    if (save.mode == QLatin1String("new")) {
        fields.append(save.field);
    } else if (save.mode == QLatin1String("edit")) {
        if (m_editOn)
            fields[*m_editOn] = save.field;
    } else if (save.mode == QLatin1String("delete")) {
        // Only the one record the editor was opened on, whatever the others hold.
        if (m_editOn)
            fields.removeAt(*m_editOn);
        // After a removal the next field slides into the same place, so a kept index would let a
        // repeated delete or edit hit the wrong record.
        m_editOn.reset();
    }
}

QCoro::Task<> FormBloc::submit()
{
    // One save at a time: "OK" waits for the answer.
    if (m_saving)
        co_return;
    // The bloc may be destroyed during the wait below, so what is needed afterwards is copied into
    // locals, and no member is touched until this token has been checked.
    auto alive = this->alive();
    const std::optional<QString> au = m_operators.au();
    if (!au) {
        show(FormSaveFailure::Refused);
        co_return;
    }
    m_saving = true;
    show();
    const auto onSaved = m_onSaved;
    const WiConfig form = m_widget.config;
    const FormKeys &keys = m_keys;
    // The line builds on the form the server holds, not on this change.
    MWidget stored = m_widget;
    // If the server holds "Hi" and the operator typed "Hello", stored carries "Hi" and the
    // function passed below puts "Hello" on top.
    takeForm(keys, m_stored, stored.config);
    // On the widget's one line: the form goes onto the newest widget.
    QCoro::Task<WidgetChange> task = handWidgetChange(
        m_widgets, m_operators.broswerId(), stored, [form, &keys](MWidget &w) { takeForm(keys, form, w.config); },
        pickText(keys.whatFa, keys.whatEn), alive, *au);
    const WidgetChange done = co_await std::move(task);
    FormSaveFailure failure = FormSaveFailure::None;
    if (done.end == UploadEnd::Failed)
        failure = FormSaveFailure::Connection;
    else if (done.end == UploadEnd::Refused || done.end == UploadEnd::FollowUpRefused)
        failure = FormSaveFailure::Refused;
    // Comes before the alive check so that the callback hears of a save even when the screen has
    // closed.
    if (done.end == UploadEnd::Saved && onSaved)
        onSaved(done.sent);
    if (!alive)
        co_return;
    // Cleared before any show(), which copies the flag into the state; otherwise the screen would
    // go on showing a save in progress.
    m_saving = false;
    // The baseline becomes the form that was sent, not m_widget, which may have been edited since.
    if (done.end == UploadEnd::Saved)
        m_stored = form;
    if (done.end == UploadEnd::Replaced)
        show();  // a newer save carries the form and answers for it
    else if (failure == FormSaveFailure::None)
        publish(FormClosePage{});
    else
        show(failure);
}

}  // namespace lumeno
