#pragma once

#include "ui/menu_maker/menu_maker_events.h"
#include "ui/menu_maker/menu_maker_states.h"
#include "ui/utils/core/bloc.h"
#include "ui/utils/core/editor_generation.h"
#include "ui/utils/core/document_uploads.h"

#include "data/widget.h"

namespace lumeno {

class OperatorRepository;
class WidgetRepository;

// The document kind of the chat menu among a widget's uploads.
inline const OutboxKind<QList<MenuChat>> kMenuUploads{QStringLiteral("menu")};

// The root of the menu tree; never in the list, never stored.
MenuChat menuRoot();
// The codes a node leads to: its first job's "showMenu" value, empty parts dropped.
QStringList childCodes(const MenuChat &node);

// The chat menu of one widget: a flat list of nodes that forms a tree, the
// path to the open node and whether there are unsaved changes. Edits stay in
// memory until the save uploads the whole list.
class MenuMakerBloc : public Bloc<MenuMakerEvent, MenuMakerState> {
    Q_OBJECT
public:
    MenuMakerBloc(OperatorRepository &operators, WidgetRepository &widgets, MWidget widget,
                  QObject *parent = nullptr);

    const QList<MenuChat> &allData() const { return m_allData; }
    const QList<MenuChat> &path() const { return m_path; }
    bool dirty() const { return m_dirty; }

protected:
    QCoro::Task<> handle(MenuMakerEvent event) override;

private:
    QCoro::Task<> load();
    QCoro::Task<> save();
    void remove(const QString &code);
    void change(const MenuChat &node);
    void move(const QString &code);
    void changed();
    void publishLoaded();
    void queue(MenuMakerEvent event);

    OperatorRepository &m_operators;
    WidgetRepository &m_widgets;
    MWidget m_widget;
    QList<MenuChat> m_allData;
    QList<MenuChat> m_path;
    bool m_dirty = false;
    QList<Di> m_dis;
    EditorGeneration m_edits;  // moves on with each change; a save is asked under it
    std::optional<UploadEnd> m_saved;
};

}  // namespace lumeno
