#pragma once

#include "data/operator.h"
#include "data/widget.h"
#include "ui/utils/core/navigation.h"
#include "ui/utils/widgets/console_menu.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QToolButton;

namespace lumeno {


enum class MenuEntry {
    Profile, Billing, OnlineStatus, Logout, DayNight, AppSettings, WidgetSettings, NewWidget, CloseAll, Search,
};
// The one rule of which entries can be used.
bool menuEntryEnabled(MenuEntry entry, bool isCreator, bool hasOperator = true);

// What the header shows and whom it tells.
struct ConvHeaderModel {
    QString title;
    std::optional<Operator> op;
    std::shared_ptr<Operator> signedIn;  // the session's own operator; a copy of op when none is given
    QList<MWidget> widgets;
    QList<Di> di;
    QList<Di> partners;
    bool online = true;
    bool dark = false;
    bool isCreator = false;
    QString filter = QStringLiteral("All");
};

struct ConvHeaderActions {
    std::function<void()> openProfile;
    std::function<void()> changeStatus;
    std::function<void()> logout;
    std::function<void(bool)> darkChanged;
    std::function<void(const QString &)> filterChosen;
    std::function<void()> closeAll;
    std::function<void(QWidget *page)> openPage;  // pushes a page over the shell
};

// The header row of every tab page: the main menu, the tab's title, the
// widget filter (more than one membership only) and the list menu.
class ConvHeader : public QWidget {
    Q_OBJECT
public:
    ConvHeader(ConvHeaderActions actions, QWidget *parent = nullptr);
    void setModel(const ConvHeaderModel &model);
    const ConvHeaderModel &model() const { return m_model; }

    // Built afresh from the model each time they open; tests read them.
    ConsoleMenu *buildMainMenu(QWidget *parent);
    ConsoleMenu *buildFilterMenu(QWidget *parent);
    ConsoleMenu *buildListMenu(QWidget *parent);

    QToolButton *mainMenuButton() const { return m_mainButton; }
    QToolButton *filterButton() const { return m_filterButton; }
    QToolButton *listMenuButton() const { return m_listButton; }
    QLabel *titleLabel() const { return m_title; }

private:
    void popUp(QToolButton *button, ConsoleMenu *menu);
    void refreshFace();
    void refreshOperatorPicture();

    ConvHeaderActions m_actions;
    ConvHeaderModel m_model;
    QToolButton *m_mainButton = nullptr;
    QLabel *m_title = nullptr;
    QToolButton *m_filterButton = nullptr;
    QToolButton *m_listButton = nullptr;
};

}  // namespace lumeno
