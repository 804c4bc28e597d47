#pragma once

#include "data/operator.h"
#include "ui/conv_screen/conv_lists.h"
#include "ui/conv_screen/conv_screen_states.h"
#include "ui/utils/core/home_stream.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QListView;
class QPushButton;
class QStackedWidget;
class QLabel;

namespace lumeno {

class ConvHeader;
class ConvScreenBloc;
class ConvTabBar;
class PartnerListModel;
class SegmentedControl;
class VisitorListModel;

// What the home shell gives the conversation list.
struct ConvScreenArgs {
    Operator op;
    std::shared_ptr<Operator> signedIn;  // the session's own operator, for the settings screen
    QList<Di> di;
    QString filter = QStringLiteral("All");
    bool dark = false;
    std::function<void(bool)> onDarkChanged;
    std::function<void(const QString &)> onFilterChanged;
    QList<Di> partners;
    std::function<void(const QString &au, const QString &widgetAu)> onSelect;
    QPointer<HomeStream> homeStream;
    QString openTab;  // "partners" opens the Partners tab at the next build
    bool isCreator = false;
    std::function<void()> onCancelMove;
};

// The conversation list pane: the tabs Chat (Me, Waiting, Other), Archive
// (Conversations, Visits, Blocked), Online Users and Partners, drawn from its
// controller's state.
class ConvScreen : public QWidget {
    Q_OBJECT
public:
    enum Tab { ChatTab = 0, ArchiveTab = 1, OnlineTab = 2, PartnersTab = 3 };

    explicit ConvScreen(ConvScreenArgs args, QWidget *parent = nullptr);
    ~ConvScreen() override;

    ConvScreenBloc *bloc() const { return m_bloc; }
    // Draws a state; the controller's states come through here too.
    void showState(const ConvScreenState &state);
    // A later build of the shell: a new tab request and the current session values.
    void setOpenTab(const QString &openTab);
    void setPartners(const QList<Di> &partners, bool isCreator);

    int currentTab() const { return m_tab; }
    int chatSegment() const { return m_chatSegment; }
    int archiveSegment() const { return m_archiveSegment; }
    void selectTab(int tab);
    void selectChatSegment(int segment);
    void selectArchiveSegment(int segment);
    // "Close All" from the list menu.
    void requestCloseAll();
    bool closeAllRequested() const { return m_closeAllRequested; }

    // The list shown now (empty on the Partners tab), and the views.
    QList<VisitorPtr> shownList() const;
    const ConvLists &lists() const { return m_lists; }
    ConvHeader *header() const { return m_header; }
    ConvTabBar *tabBar() const { return m_tabBar; }
    SegmentedControl *segments() const { return m_segments; }
    QListView *visitorView() const { return m_visitorView; }
    QListView *partnerView() const { return m_partnerView; }
    VisitorListModel *visitorModel() const { return m_visitorModel; }
    PartnerListModel *partnerModel() const { return m_partnerModel; }
    bool showsEmptyView() const;
    bool showsSpinner() const;
    bool showsLoadFailure() const;
    QPushButton *cancelMoveButton() const { return m_cancelMove; }

    // A line under the header that tells, without blocking the list, what
    // the session could not do; an action text adds a button that runs
    // onAction. An empty text hides it.
    void setNotice(const QString &text, const QString &actionText = {}, std::function<void()> onAction = {});
    QWidget *notice() const { return m_notice; }
    QLabel *noticeText() const { return m_noticeText; }
    QPushButton *noticeAction() const { return m_noticeAction; }

    // Set before a screen is built: whether it sends its first load itself.
    static bool &autoLoad();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fromBloc();
    void renderValue();
    void renderTab();
    void applyTabItems();
    void openProfile();
    void rowTapped(int row);
    void partnerTapped(int row);
    bool partnersShown() const;

    ConvScreenArgs m_args;
    ConvScreenBloc *m_bloc = nullptr;
    ConvScreenState m_state;
    bool m_hasValue = false;
    ConvLists m_lists;
    QString m_filter;

    int m_tab = 0;
    int m_chatSegment = 0;
    int m_archiveSegment = 0;
    bool m_closeAllRequested = false;
    bool m_loadSent = false;
    bool m_logoutSeen = false;
    bool m_visitsAsked = false;

    QStackedWidget *m_body = nullptr;
    QWidget *m_content = nullptr;
    ConvHeader *m_header = nullptr;
    QWidget *m_segmentRow = nullptr;
    SegmentedControl *m_segments = nullptr;
    QStackedWidget *m_lists_stack = nullptr;
    QListView *m_visitorView = nullptr;
    QListView *m_partnerView = nullptr;
    VisitorListModel *m_visitorModel = nullptr;
    PartnerListModel *m_partnerModel = nullptr;
    QWidget *m_empty = nullptr;
    QPushButton *m_cancelMove = nullptr;
    ConvTabBar *m_tabBar = nullptr;
    QWidget *m_notice = nullptr;
    QLabel *m_noticeText = nullptr;
    QPushButton *m_noticeAction = nullptr;
    std::function<void()> m_onNoticeAction;
};

}  // namespace lumeno
