/*
 * Holds one widget's chat menu in memory while it is edited and uploads the whole list when a save
 * is asked for. handle() passes each event to a step that alters the node list or the path, and a
 * full snapshot is then published for the screen to draw from. The tree exists only through codes
 * joined with '-' in a node's first job, so adding and removing nodes must keep those values in
 * step with the list. Saving works only from a loaded state.
 */
#include "ui/menu_maker/menu_maker_bloc.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "ui/utils/core/pick_text.h"

#include <QTimer>

namespace lumeno {

MenuChat menuRoot()
{
    MenuChat root;
    root.code = QStringLiteral("main");
    root.title = QString::fromUtf8("مجموعه گزینه ها");
    root.itsGroup = true;
    return root;
}

// "a--b" gives {a, b}. A node without jobs, or whose first job is another action, leads nowhere.
QStringList childCodes(const MenuChat &node)
{
    if (node.jobs.isEmpty() || node.jobs.first().c != QLatin1String("showMenu"))
        return {};
    return node.jobs.first().v.split(QLatin1Char('-'), Qt::SkipEmptyParts);
}

MenuMakerBloc::MenuMakerBloc(OperatorRepository &operators, WidgetRepository &widgets, MWidget widget,
                             QObject *parent)
    : Bloc(MenuMakerInitial{}, parent), m_operators(operators), m_widgets(widgets), m_widget(std::move(widget))
{
    m_path = {menuRoot()};
}

QCoro::Task<> MenuMakerBloc::handle(MenuMakerEvent event)
{
    if (std::holds_alternative<MenuMakerEventLoadAll>(event)) {
        co_await load();
    } else if (std::holds_alternative<MenuMakerEventSaveAll>(event)) {
        co_await save();
    } else if (auto *e = std::get_if<MenuMakerEventDeleteItem>(&event)) {
        remove(e->code);
    } else if (auto *e = std::get_if<MenuMakerNewGroup>(&event)) {
        // Nothing is published here: the queued move puts the new group on the path and publishes
        // both changes together.
        m_allData.append(e->node);
        changed();
        queue(MenuMakerEventChangePosition{e->node.code});
    } else if (auto *e = std::get_if<MenuMakerNewItem>(&event)) {
        // The child joins the list before its parent names it, because the screen hides the whole
        // button list of a node that leads to a code it cannot find.
        m_allData.append(e->node);
        changed();
        queue(MenuMakerEventChangeItem{e->parent});
    } else if (auto *e = std::get_if<MenuMakerEventChangeItem>(&event)) {
        change(e->node);
    } else if (auto *e = std::get_if<MenuMakerEventChangePosition>(&event)) {
        move(e->code);
    }
}

QCoro::Task<> MenuMakerBloc::load()
{
    auto alive = this->alive();
    const DocumentRead<MenuChat> menu = co_await m_widgets.readQAButtons(m_widget.au);
    if (!alive)
        co_return;
    if (!menu.readable()) {
        publish(MenuMakerLoadFailed{});
        co_return;
    }
    QList<Di> dis;
    try {
        dis = co_await m_widgets.getDi(m_operators.broswerId(), m_widget.au);
    } catch (const std::exception &) {
        if (alive)
            publish(MenuMakerLoadFailed{});
        co_return;
    }
    if (!alive)
        co_return;
    // An empty file is a menu with nothing in it yet, like a missing one; a
    // menu still on its way is newer than what the server gave.
    const std::optional<QList<MenuChat>> handed = Outbox::instance().newest(m_widget.au, kMenuUploads);
    m_allData = handed.value_or(menu.items);
    m_dis = dis;
    m_path = {menuRoot()};
    publishLoaded();
}

QCoro::Task<> MenuMakerBloc::save()
{
    auto alive = this->alive();
    if (!std::holds_alternative<MenuMakerItemLoaded>(state()))
        co_return;  // never over a stored menu that was not read
    // The same menu twice is one upload.
    if (m_edits.askedNow())
        co_return;
    const QString browser = m_operators.broswerId();
    const QString au = m_widget.au;
    const QString json = QString::fromStdString(menuChatListToJson(m_allData).dump());
    EditorGeneration::Asked asked = m_edits.ask();
    publishLoaded();
    WidgetRepository &widgets = m_widgets;
    DocumentUpload upload;
    // Captures copies and the repository but not the bloc, so sending does not need the editor to
    // be still open. The repository has to outlive the upload.
    upload.send = [&widgets, browser, au, json]() { return widgets.setQAButton(browser, au, json); };
    upload.what = pickText("منوی گفتگو", "the chat menu");
    // Named, not temporaries of the awaited expression: those the compiler
    // can destroy twice.
    QCoro::Task<UploadEnd> task = Outbox::instance().hand(au, kMenuUploads, std::move(upload), m_allData, alive);
    const UploadEnd end = co_await std::move(task);
    if (!alive)
        co_return;
    asked.done();
    if (end == UploadEnd::Replaced) {
        publishLoaded();
        co_return;
    }
    if (end == UploadEnd::Saved) {
        // A change made while the upload was on its way is still unsaved.
        if (m_edits.isCurrent(asked.number()))
            m_dirty = false;
    }
    m_saved = end;
    publishLoaded();
}

void MenuMakerBloc::remove(const QString &code)
{
    QList<MenuChat> kept;
    for (const MenuChat &node : std::as_const(m_allData)) {
        if (node.code == code)
            continue;
        MenuChat copy = node;
        if (!copy.jobs.isEmpty() && copy.jobs.first().c == QLatin1String("showMenu")) {
            // Taking b out of "a-b-c" leaves "a-c".
            QStringList parts = copy.jobs.first().v.split(QLatin1Char('-'), Qt::SkipEmptyParts);
            parts.removeOne(code);
            copy.jobs.first().v = parts.join(QLatin1Char('-'));
        }
        kept.append(copy);
    }
    QList<MenuChat> path;
    // The path ends before the removed node: with main, a, b open, removing a goes back to main.
    for (const MenuChat &node : std::as_const(m_path)) {
        if (node.code == code)
            break;
        path.append(node);
    }
    m_allData = kept;
    // The path's nodes follow the list's rewritten values.
    for (MenuChat &node : path)
        for (const MenuChat &k : std::as_const(m_allData))
            if (k.code == node.code)
                node = k;
    m_path = path.isEmpty() ? QList<MenuChat>{menuRoot()} : path;
    changed();
    publishLoaded();
}

void MenuMakerBloc::change(const MenuChat &node)
{
    for (MenuChat &n : m_allData)
        if (n.code == node.code)
            n = node;
    // The path holds copies, so the node is replaced there as well; otherwise the screen would
    // redraw the open node with its old content.
    for (MenuChat &n : m_path)
        if (n.code == node.code)
            n = node;
    changed();
    publishLoaded();
}

void MenuMakerBloc::move(const QString &code)
{
    // With main, a, b on the path, a sits at index 1 and mid(0, 2) keeps main, a. A code that is
    // not on the path is looked up in the list and opened one level deeper; an unknown one leaves
    // the path as it is.
    for (int i = 0; i < m_path.size(); ++i) {
        if (m_path[i].code == code) {
            m_path = m_path.mid(0, i + 1);
            publishLoaded();
            return;
        }
    }
    for (const MenuChat &n : std::as_const(m_allData))
        if (n.code == code)
            m_path.append(n);
    publishLoaded();
}

void MenuMakerBloc::changed()
{
    m_dirty = true;
    m_edits.next();
    // The outcome of an earlier save does not speak for the new content.
    m_saved.reset();
}

void MenuMakerBloc::publishLoaded()
{
    MenuMakerItemLoaded s;
    s.data = m_allData;
    s.path = m_path;
    s.dirty = m_dirty;
    s.notAtRoot = m_path.size() >= 2;
    s.dis = m_dis;
    s.saved = m_saved;
    s.saving = m_edits.askedNow();
    publish(std::move(s));
}

void MenuMakerBloc::queue(MenuMakerEvent event)
{
    // The zero timer runs the event from the event loop, after the present handler, and drops it
    // if the bloc is destroyed first.
    QTimer::singleShot(0, this, [this, event = std::move(event)] { add(event); });
}

}  // namespace lumeno
