/*
 * Loads the hooks document of a widget and applies changes to it. handle() turns an update or
 * delete event into a function from list to list, and change() runs that function on the newest
 * list, uploads the result as JSON and waits for the answer. m_hooks takes over the new list only
 * after a successful save, while m_waiting and m_outcome tell the page about pending and answered
 * changes. Changes are accepted only once a load has succeeded.
 */
#include "ui/widget_hooks/widget_hooks_bloc.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "ui/utils/core/pick_text.h"


namespace lumeno {

// A replaced hook keeps its place: b' put into a, b, c gives a, b', c, while an unknown d gives a,
// b, c, d.
QList<Hook> withHook(const QList<Hook> &hooks, const Hook &hook)
{
    QList<Hook> out;
    bool matched = false;
    for (const Hook &h : hooks) {
        if (h.t == hook.t) {
            out.append(hook);
            matched = true;
        } else {
            out.append(h);
        }
    }
    if (!matched)
        out.append(hook);
    return out;
}

QList<Hook> withoutHook(const QList<Hook> &hooks, const QString &code)
{
    QList<Hook> out;
    for (const Hook &h : hooks)
        if (h.t != code)
            out.append(h);
    return out;
}

QString hooksToJson(const QList<Hook> &hooks)
{
    json::Json list = json::Json::array();
    for (const Hook &h : hooks)
        list.push_back(h.toJson());
    return json::dumpText(list);
}

WidgetHooksBloc::WidgetHooksBloc(OperatorRepository &operators, WidgetRepository &widgets, MWidget widget,
                                 QObject *parent)
    : Bloc(WidgetHooksInitial{}, parent), m_operators(operators), m_widgets(widgets), m_widget(std::move(widget))
{
}

QCoro::Task<> WidgetHooksBloc::handle(WidgetHooksEvent event)
{
    if (std::holds_alternative<WidgetHooksLoadEvent>(event)) {
        co_await load();
        co_return;
    }
    // The edit is kept as a function because the list it applies to is chosen later, in change().
    // It captures copies and so does not depend on the event.
    std::function<QList<Hook>(const QList<Hook> &)> edit;
    if (auto *e = std::get_if<WidgetHooksUpdateServer>(&event))
        edit = [hook = e->hook](const QList<Hook> &hooks) { return withHook(hooks, hook); };
    else if (auto *e = std::get_if<WidgetHooksDelete>(&event))
        edit = [code = e->hook.t](const QList<Hook> &hooks) { return withoutHook(hooks, code); };
    // Named, not temporaries of the awaited expression: those the compiler
    // can destroy twice.
    QCoro::Task<> task = change(std::move(edit));
    co_await std::move(task);
}

QCoro::Task<> WidgetHooksBloc::load()
{
    auto alive = this->alive();
    m_operators.broswerId();
    QCoro::Task<DocumentRead<Hook>> reading = m_widgets.readHooks(m_widget.au);
    const DocumentRead<Hook> read = co_await std::move(reading);
    if (!alive)
        co_return;
    // Publishing the failure also blocks changes, since change() requires a loaded state; an
    // upload made now could overwrite hooks nobody has seen.
    if (!read.readable()) {
        publish(WidgetHooksLoadFailed{});
        co_return;
    }
    // No document yet: the list stays as it is.
    if (read.found == DocumentFound::Items)
        m_hooks = read.items;
    // A list still on its way is newer than what the server gave.
    if (auto handed = Outbox::instance().newest(m_widget.au, kHooksUploads))
        m_hooks = std::move(*handed);
    m_outcome.reset();
    publishLoaded();
}

QCoro::Task<> WidgetHooksBloc::change(std::function<QList<Hook>(const QList<Hook> &)> edit)
{
    auto alive = this->alive();
    // Never over a stored document that was not read.
    if (!std::holds_alternative<WidgetHooksAllLoaded>(state()))
        co_return;
    Outbox &uploads = Outbox::instance();
    const QString au = m_widget.au;
    // Building on the newest list handed over keeps quick changes together: with a stored and b
    // still on its way, adding c uploads a, b, c. Starting from m_hooks would upload a, c and lose
    // b.
    const QList<Hook> changed = edit(uploads.newest(au, kHooksUploads).value_or(m_hooks));
    const QString browser = m_operators.broswerId();
    const QString json = hooksToJson(changed);
    WidgetRepository &widgets = m_widgets;
    DocumentUpload upload;
    // Captures copies and the repository, not the bloc, so sending does not depend on the bloc
    // still existing. The repository must outlive the upload.
    upload.send = [&widgets, browser, au, json]() { return widgets.setHooks(browser, au, json); };
    upload.what = pickText("قلاب ها", "the hooks");
    // A count, not a flag: with two changes pending, the first answer takes it from 2 to 1 and the
    // page still shows saving.
    ++m_waiting;
    publishLoaded();
    // Named, not a temporary of the awaited expression.
    QCoro::Task<UploadEnd> task = uploads.hand(au, kHooksUploads, std::move(upload), changed, alive);
    const UploadEnd end = co_await std::move(task);
    // Comes before any member is touched, as the bloc may have gone during the wait.
    if (!alive)
        co_return;
    --m_waiting;
    // A later upload took this one's place, so there is no result to tell; only the count has
    // changed.
    if (end == UploadEnd::Replaced) {
        publishLoaded();
        co_return;
    }
    if (end == UploadEnd::Saved)
        m_hooks = changed;
    // After an end other than Saved, m_hooks still holds the earlier list and the outcome lets the
    // page report it.
    m_outcome = end;
    publishLoaded();
}

void WidgetHooksBloc::publishLoaded()
{
    WidgetHooksAllLoaded s;
    s.hooks = m_hooks;
    s.saving = m_waiting > 0;
    s.outcome = m_outcome;
    publish(std::move(s));
}

}  // namespace lumeno
