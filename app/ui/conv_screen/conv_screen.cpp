/*
 * Draws the conversation list from the states of its controller and turns taps into events for
 * that controller or callbacks to the shell. The constructor builds all widgets once as two nested
 * stacks; later calls only switch pages, refill models and show or hide rows. A state enters
 * through showState, and a value state goes on to renderValue, which derives the lists and tabs,
 * and then to renderTab, which fills the header, the segments and one list. Tab and segment
 * choices go straight to renderTab, without a new state. Setters called before the first value
 * only store what they get, and the first value picks it up.
 */
#include "ui/conv_screen/conv_screen.h"

#include "data/repository/app_repository.h"
#include "data/repository/operator_repository.h"
#include "data/repository/visitor_repository.h"
#include "data/repository/widget_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/conv_screen/conv_header.h"
#include "ui/conv_screen/conv_screen_bloc.h"
#include "ui/conv_screen/conv_screen_parts.h"
#include "ui/conv_screen/conversation_rows.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/widgets/input_rows.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/op_info/operator_info_screen.h"
#include "ui/utils/widgets/activity_indicator.h"
#include "ui/utils/widgets/automation_parts.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/theme.h"

#include <QDebug>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace lumeno {

namespace {

// The numbers are positions in the two stacks, so they must match the order of the addWidget calls
// in the constructor. A page added in between shifts the ones after it.
enum BodyPage { SpinnerPage = 0, FailurePage = 1, ContentPage = 2 };
enum ListPage { VisitorListPage = 0, PartnerListPage = 1, EmptyPage = 2 };

// Says in the log when a new list state is first on screen with its rows:
// what the operator waits for after a load.
class ConversationListView : public QListView {
public:
    using QListView::QListView;
    // Arms one log line. renderTab calls this after each refill of the visitor rows, and the next
    // paint that has rows reports it.
    void expectNewRows() { m_reportPending = true; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QListView::paintEvent(event);
        // The flag stays set while the model is empty, so an empty first paint is not reported and
        // the line comes with the first rows. It is cleared before logging, so scrolling and other
        // repaints stay silent.
        if (m_reportPending && model() && model()->rowCount() > 0) {
            m_reportPending = false;
            qDebug().noquote() << "mylog : conversation list drawn:" << model()->rowCount() << "rows";
        }
    }

private:
    bool m_reportPending = false;
};

// The result is declared as QListView but is a ConversationListView in every case. renderTab
// depends on this when it casts the visitor view with static_cast, so the type made here must not
// change alone.
QListView *makeListView(QWidget *parent, const QString &name)
{
    auto *view = new ConversationListView(parent);
    view->setObjectName(name);
    view->setFrameShape(QFrame::NoFrame);
    view->setUniformItemSizes(false);
    // The view's own selection is off because the highlighted conversation comes from the state:
    // renderTab passes value.selected to the models along with the rows.
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setMouseTracking(false);
    // Neither the viewport nor the view fills its background, so the colour painted by
    // ConvScreen::paintEvent shows behind the rows.
    view->viewport()->setAutoFillBackground(false);
    view->setAutoFillBackground(false);
    view->setCursor(Qt::PointingHandCursor);
    return view;
}

}  // namespace

// Hands out a reference to one flag shared by all screens, so writing to the result changes it.
// With false, the constructor leaves the spinner up and sends no load; a state must then come
// through showState or the controller.
bool &ConvScreen::autoLoad()
{
    static bool load = true;
    return load;
}

// Builds the whole tree first, then connects the controller, and draws the first state last,
// because showState touches nearly every widget made here. The arguments are moved into m_args at
// once, so the body reads m_args and not args.
ConvScreen::ConvScreen(ConvScreenArgs args, QWidget *parent)
    : QWidget(parent), m_args(std::move(args)), m_state(ConvScreenInitial{})
{
    setObjectName(QStringLiteral("ConvScreen"));
    qDebug().noquote() << "mylog : created screen conversation";
    theme::markDark(this, m_args.dark);
    // The working copy of the filter. The header menu changes this one, while m_args.filter keeps
    // the value the screen was built with.
    m_filter = m_args.filter;
    AppRepository::instance();  // created with the list, as the session expects
    m_bloc = new ConvScreenBloc(OperatorRepository::instance(), WidgetRepository::instance(),
                                VisitorRepository::instance(), m_args.homeStream, this);
    const bool dark = m_args.dark;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_body = new QStackedWidget(this);
    column->addWidget(m_body, 1);

    // The spinner.
    auto *spinnerPage = new QWidget(m_body);
    auto *spinnerBox = new QVBoxLayout(spinnerPage);
    spinnerBox->addStretch(1);
    spinnerBox->addWidget(new ActivityIndicator(theme::palette(m_args.dark).grey, spinnerPage), 0, Qt::AlignCenter);
    spinnerBox->addStretch(1);
    m_body->addWidget(spinnerPage);

    // A first load that failed: what failed and a retry.
    QPushButton *retry = nullptr;
    auto *failure = makeReadFailure(m_body, dark, &retry,
                                    pickText("فهرست گفتگوها بارگیری نشد. اتصال به سرور را بررسی کنید.",
                                             "The conversations could not be loaded. Check the connection to the server."));
    failure->setObjectName(QStringLiteral("loadFailure"));
    // The controller publishes no new initial state after a failure, so the retry cannot wait for
    // showState to send the load. It puts the spinner back and sends the event itself, with the
    // filter chosen by now.
    connect(retry, &QPushButton::clicked, this, [this] {
        m_loadSent = false;
        m_state = ConvScreenInitial{};
        m_body->setCurrentIndex(SpinnerPage);
        // Marks the load as sent, so an initial state drawn in the meantime does not send a second
        // one.
        m_loadSent = true;
        m_bloc->add(ConvScreenLoadAll{m_args.op, m_args.di, m_filter});
    });
    m_body->addWidget(failure);

    // The tab page: header, segments, list.
    m_content = new QWidget(m_body);
    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    ConvHeaderActions actions;
    actions.openProfile = [this] { openProfile(); };
    actions.changeStatus = [this] { m_bloc->add(ConvScreenChangeStatus{}); };
    actions.logout = [this] { m_bloc->add(ConvScreenLogout{}); };
    actions.darkChanged = [this](bool d) {
        if (m_args.onDarkChanged)
            m_args.onDarkChanged(d);
    };
    // The event only stores the code in the controller and publishes nothing. renderTab follows so
    // that the header gets the new filter at once.
    actions.filterChosen = [this](const QString &value) {
        m_filter = value;
        m_bloc->add(ConvScreenEnableCodeChanged{value});
        if (m_args.onFilterChanged)
            m_args.onFilterChanged(value);
        renderTab();
    };
    actions.closeAll = [this] { requestCloseAll(); };
    // The page is handed over for good: a page stack takes it, and without one around this widget
    // it is deleted here, since nothing else would hold it.
    actions.openPage = [this](QWidget *page) {
        if (PageStack *stack = PageStack::of(this))
            stack->show(page);
        else
            delete page;
    };
    m_header = new ConvHeader(std::move(actions), m_content);
    content->addWidget(m_header);

    // The band, and under it the same room the segments keep below them.
    m_notice = new QWidget(m_content);
    m_notice->setObjectName(QStringLiteral("sessionNotice"));
    auto *noticeHolder = new QVBoxLayout(m_notice);
    noticeHolder->setContentsMargins(0, 0, 0, theme::kSessionNoticeGap);
    auto *band = new QWidget(m_notice);
    band->setObjectName(QStringLiteral("sessionNoticeBand"));
    band->setAutoFillBackground(true);
    // The colours are set on the band, and the label inside inherits WindowText from it through
    // Qt's palette propagation.
    QPalette noticePal = band->palette();
    noticePal.setColor(QPalette::Window, theme::palette(dark).card);
    noticePal.setColor(QPalette::WindowText, theme::palette(dark).bodyText);
    band->setPalette(noticePal);
    noticeHolder->addWidget(band);
    auto *noticeRow = new QHBoxLayout(band);
    noticeRow->setContentsMargins(10, 4, 10, 4);
    m_noticeText = new QLabel(band);
    m_noticeText->setObjectName(QStringLiteral("sessionNoticeText"));
    m_noticeText->setWordWrap(true);
    m_noticeText->setFont(theme::bodyFont());
    noticeRow->addWidget(m_noticeText, 1);
    m_noticeAction = makeTextButton(band, QString(), [this] {
        // Once: the request is out, and the button goes until the next notice.
        m_noticeAction->hide();
        // The stored action is emptied before it runs. An action that calls setNotice with a new
        // follow-up therefore keeps that follow-up, and a second click finds nothing to run.
        if (auto action = std::exchange(m_onNoticeAction, nullptr))
            action();
    });
    m_noticeAction->setObjectName(QStringLiteral("sessionNoticeAction"));
    noticeRow->addWidget(m_noticeAction);
    m_notice->hide();
    content->addWidget(m_notice);
    m_segmentRow = new QWidget(m_content);
    auto *segmentBox = new QHBoxLayout(m_segmentRow);
    segmentBox->setContentsMargins(10, 2, 10, theme::kSessionNoticeGap);
    m_segments = new SegmentedControl(dark, m_segmentRow);
    segmentBox->addWidget(m_segments);
    // One control serves both tabs, so an index has a meaning only together with m_tab: 1 is
    // Waiting on Chat and Visits on Archive.
    connect(m_segments, &SegmentedControl::chosen, this, [this](int i) {
        if (m_tab == ChatTab)
            selectChatSegment(i);
        else if (m_tab == ArchiveTab)
            selectArchiveSegment(i);
    });
    content->addWidget(m_segmentRow);

    m_lists_stack = new QStackedWidget(m_content);
    m_visitorModel = new VisitorListModel(this);
    m_visitorView = makeListView(m_lists_stack, QStringLiteral("visitorList"));
    m_visitorView->setModel(m_visitorModel);
    m_visitorView->setItemDelegate(new ConversationDelegate(dark, m_visitorView));
    connect(m_visitorView, &QListView::clicked, this, [this](const QModelIndex &i) { rowTapped(i.row()); });
    m_lists_stack->addWidget(m_visitorView);
    m_partnerModel = new PartnerListModel(this);
    m_partnerView = makeListView(m_lists_stack, QStringLiteral("partnerList"));
    m_partnerView->setModel(m_partnerModel);
    m_partnerView->setItemDelegate(new PartnerDelegate(dark, m_partnerView));
    connect(m_partnerView, &QListView::clicked, this, [this](const QModelIndex &i) { partnerTapped(i.row()); });
    m_lists_stack->addWidget(m_partnerView);
    m_empty = buildNotice(LineIcon::NoAccounts, pickText("هنوز بازدید کننده ای نیست!", "No Visitors yet!"), dark,
                          theme::kEmptyIconSize, theme::palette(dark).grey, m_lists_stack);
    m_empty->setObjectName(QStringLiteral("emptyView"));
    m_lists_stack->addWidget(m_empty);
    content->addWidget(m_lists_stack, 1);

    m_cancelMove = new FilledButton(pickText("لغو", "cancel"), m_content);
    m_cancelMove->setObjectName(QStringLiteral("cancelMoveButton"));
    m_cancelMove->setFixedSize(theme::kCancelMoveWidth, theme::kCancelMoveHeight);
    // The member is declared as QPushButton, so the cast is needed to reach the activated signal.
    // The click only tells the shell; the button goes away when a later value with moveMode off is
    // drawn by renderTab.
    connect(static_cast<FilledButton *>(m_cancelMove), &FilledButton::activated, this, [this] {
        if (m_args.onCancelMove)
            m_args.onCancelMove();
    });
    content->addWidget(m_cancelMove, 0, Qt::AlignHCenter);
    content->addSpacing(4);
    m_cancelMove->hide();
    m_body->addWidget(m_content);

    // The tab bar sits in the outer column, not in the body stack, so it stays visible beside the
    // spinner and the failure page.
    m_tabBar = new ConvTabBar(dark, this);
    connect(m_tabBar, &ConvTabBar::tapped, this, [this](int i) { selectTab(i); });
    column->addWidget(m_tabBar);
    // No value has come yet, so this gives all four tabs with zero counts.
    applyTabItems();

    // Connected before the first state is drawn, because drawing the initial state sends the load,
    // and the states that follow from it must find this slot.
    connect(m_bloc, &BlocBase::stateChanged, this, &ConvScreen::fromBloc);
    if (autoLoad())
        showState(m_bloc->state());
    else
        m_body->setCurrentIndex(SpinnerPage);
}

// The controller is a child object and would be deleted only by the base destructor, after this
// screen's own members are gone. Closing it here ends its work while they still exist.
ConvScreen::~ConvScreen()
{
    qDebug().noquote() << "mylog : disposed screen conversation";
    m_bloc->close();
}

void ConvScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), theme::palette(m_args.dark).screenBackground);
}

void ConvScreen::fromBloc()
{
    showState(m_bloc->state());
}

// Replaces the earlier notice completely, including an action that was never clicked. The button
// needs both a label and a function: setNotice("text", "Retry") without a function shows the text
// alone. Setting a new notice also brings back a button hidden by a click.
void ConvScreen::setNotice(const QString &text, const QString &actionText, std::function<void()> onAction)
{
    m_noticeText->setText(text);
    m_onNoticeAction = std::move(onAction);
    m_noticeAction->setText(actionText);
    m_noticeAction->setVisible(!actionText.isEmpty() && m_onNoticeAction);
    m_notice->setVisible(!text.isEmpty());
}

// A request is used up when it is applied, so later values do not pull the operator back to
// Partners. Before the first value it stays in m_args, where showState finds it. Texts other than
// "partners" are stored without effect.
void ConvScreen::setOpenTab(const QString &openTab)
{
    m_args.openTab = openTab;
    if (m_hasValue && m_args.openTab == u"partners") {
        m_args.openTab.clear();
        selectTab(PartnersTab);
    }
}

// The partner list decides whether the Partners tab and the Other segment exist, so a change needs
// the full renderValue and not just renderTab.
void ConvScreen::setPartners(const QList<Di> &partners, bool isCreator)
{
    m_args.partners = partners;
    m_args.isCreator = isCreator;
    if (m_hasValue)
        renderValue();
}

// The single entry for states. Initial, failed and logout states each pick a page of the body and
// return; whatever is left is a value and goes on to the lists.
void ConvScreen::showState(const ConvScreenState &state)
{
    m_state = state;
    if (std::holds_alternative<ConvScreenInitial>(state)) {
        m_body->setCurrentIndex(SpinnerPage);
        // The initial state can be drawn more than once, but the load goes out once. A failure
        // clears the flag again.
        if (!m_loadSent) {
            m_loadSent = true;
            m_bloc->add(ConvScreenLoadAll{m_args.op, m_args.di, m_filter});
        }
        return;
    }
    if (std::holds_alternative<ConvScreenLoadFailed>(state)) {
        m_loadSent = false;
        m_body->setCurrentIndex(FailurePage);
        return;
    }
    if (std::holds_alternative<ConvScreenLogoutState>(state)) {
        m_body->setCurrentIndex(SpinnerPage);
        // Lets the shell be called once, however often the logout state is drawn. The dark setting
        // is passed on unchanged.
        if (!m_logoutSeen) {
            m_logoutSeen = true;
            if (m_args.onDarkChanged)
                m_args.onDarkChanged(m_args.dark);
        }
        return;
    }
    // Only loadVisits publishes a value that holds visits; the others leave them unset. Each new
    // value therefore has to allow the Visits segment to ask again.
    m_visitsAsked = false;
    // Must be set before renderValue: renderTab returns at once without it, and partnersShown and
    // the tab counts depend on it.
    m_hasValue = true;
    // Applied before drawing, so the first picture already shows the wanted tab. Without partners
    // applyTabItems moves the choice to the last tab there is.
    if (m_args.openTab == u"partners") {
        m_args.openTab.clear();
        m_tab = PartnersTab;
    }
    renderValue();
    const auto &value = std::get<ConvScreenValueUpdate>(m_state);
    if (value.moveMode) {
        QPointer<ConvScreen> self(this);
        // Each value that arrives during a move brings the Partners tab back 200 ms later. The
        // partner list is checked again when the timer fires, as setPartners may have emptied it
        // by then.
        QTimer::singleShot(200, this, [self] {
            if (self && self->partnersShown())
                self->selectTab(PartnersTab);
        });
    }
}

// True until the first value, so the bar starts with all its tabs; afterwards an empty partner
// list removes both the Partners tab and the Other segment.
bool ConvScreen::partnersShown() const
{
    return !m_hasValue || !m_args.partners.isEmpty();
}

void ConvScreen::applyTabItems()
{
    QList<ConvTabBar::Item> items = {
        {LineIcon::ChatBubble, QStringLiteral("chat"), 0},
        {LineIcon::History, QStringLiteral("archive"), 0},
        {LineIcon::Globe, QStringLiteral("online"), m_hasValue ? m_lists.onlineVisitors : 0},
    };
    // Partners has to stay last: when it drops out, the remaining positions still equal the Tab
    // values.
    if (partnersShown())
        items.append({LineIcon::Group, QStringLiteral("partners"), m_hasValue ? m_lists.onlineOperators : 0});
    m_tabBar->setItems(items);
    // Keeps the current tab inside the bar. With Partners (3) open and the partners gone, three
    // items remain and m_tab becomes 2, Online Users.
    if (m_tab >= items.size())
        m_tab = int(items.size()) - 1;
    m_tabBar->setCurrent(m_tab);
}

// The order counts: the lists come first because applyTabItems reads its counts from them, and the
// segment and tab are corrected before renderTab uses them as indexes.
void ConvScreen::renderValue()
{
    const auto &value = std::get<ConvScreenValueUpdate>(m_state);
    m_lists = computeConvLists(value);
    // The Other segment disappears together with the partners, so a screen standing on it falls
    // back to the first segment, Me.
    if (!partnersShown() && m_chatSegment == int(ChatSegment::Other))
        m_chatSegment = 0;
    applyTabItems();
    m_body->setCurrentIndex(ContentPage);
    renderTab();
}

// Redraws the current tab from the stored state and from m_lists. It does not recompute the lists,
// so code that changes m_state has to go through renderValue.
void ConvScreen::renderTab()
{
    if (!m_hasValue)
        return;
    const auto &value = std::get<ConvScreenValueUpdate>(m_state);
    // Rows are indexed by m_tab and follow the order of the Tab enum; each pair holds the two
    // languages for pickText.
    static const char *const titles[4][2] = {
        {"چت", "Chat"}, {"آرشیو", "Archive"}, {"کاربران آنلاین", "Online Users"}, {"همکاران", "Partners"}};
    ConvHeaderModel header;
    header.title = pickText(titles[m_tab][0], titles[m_tab][1]);
    header.op = value.op;
    header.signedIn = m_args.signedIn;
    header.widgets = value.widgets;
    header.di = m_args.di;
    header.partners = m_args.partners;
    header.online = value.online;
    header.dark = m_args.dark;
    header.isCreator = m_args.isCreator;
    header.filter = m_filter;
    m_header->setModel(header);

    m_segmentRow->setVisible(m_tab == ChatTab || m_tab == ArchiveTab);
    m_cancelMove->setVisible(m_tab == PartnersTab && value.moveMode);
    if (m_tab == ChatTab) {
        QStringList labels = {pickText("من", "Me"), pickText("انتظار", "Waiting")};
        if (partnersShown())
            labels << pickText("سایر", "Other");
        m_segments->setSegments(labels);
        m_segments->setCounts({m_lists.meBadge, m_lists.waitingBadge, 0});
        m_segments->setCurrent(m_chatSegment);
    } else if (m_tab == ArchiveTab) {
        m_segments->setSegments({pickText("مکالمات", "Conversations"), pickText("بازدید ها", "Visists"),
                                 pickText("لیست سیاه", "Blocked")});
        m_segments->setCounts({});
        m_segments->setCurrent(m_archiveSegment);
    }

    if (m_tab == PartnersTab) {
        m_partnerModel->setRows(m_args.partners, m_lists.onlineOperatorAus, value.selected);
        m_lists_stack->setCurrentIndex(PartnerListPage);
    } else {
        // Unread marks are shown only in the Me and Waiting segments of the Chat tab.
        const bool showUnread = m_tab == ChatTab && m_chatSegment != int(ChatSegment::Other);
        const bool visitMode = m_tab == ArchiveTab && m_archiveSegment == int(ArchiveSegment::Visits);
        m_visitorModel->setMode(showUnread, visitMode, m_tab == OnlineTab);
        const QList<VisitorPtr> rows = shownList();
        m_visitorModel->setRows(rows, m_lists.onlineVisitorAus, value.selected);
        // Online Users: "no visitors yet" only while nobody at all is online;
        // with operators alone online the page is the (empty) list.
        static_cast<ConversationListView *>(m_visitorView)->expectNewRows();
        const bool empty = m_tab == OnlineTab ? value.presence.isEmpty() : rows.isEmpty();
        m_lists_stack->setCurrentIndex(empty ? EmptyPage : VisitorListPage);
        // Visits are fetched when their segment is first looked at. An unset optional means not
        // fetched, while an empty list is an answer and is not asked for again. The flag stops
        // repeated redraws from sending more requests while one is out, or after one that brought
        // nothing.
        if (visitMode && !value.visits && !m_visitsAsked) {
            m_visitsAsked = true;
            m_bloc->add(ConvScreenLoadVisits{m_filter});
        }
    }

    // A request made on Online Users or Partners, or before the first value, stays pending until
    // Chat or Archive is drawn, and then closes the list shown there. The flag is cleared before
    // sending, so one request gives one event.
    if (m_closeAllRequested && (m_tab == ChatTab || m_tab == ArchiveTab)) {
        m_closeAllRequested = false;
        m_bloc->add(ConvScreenCloseList{shownList()});
    }
}

// Picks the list by tab and segment. The same result fills the rows and is sent by Close All, so
// what gets closed is what the operator sees.
QList<VisitorPtr> ConvScreen::shownList() const
{
    switch (m_tab) {
    case ChatTab:
        return m_lists.chat[std::size_t(qBound(0, m_chatSegment, 2))];
    case ArchiveTab:
        if (m_archiveSegment == int(ArchiveSegment::Visits))
            return m_lists.visits;
        return m_archiveSegment == int(ArchiveSegment::Blocked) ? m_lists.blocked : m_lists.closed;
    case OnlineTab:
        return m_lists.onlineUsers;
    default:
        return {};
    }
}

// The bound is the number of tabs in the bar now: asking for Partners (3) while only three tabs
// exist gives 2.
void ConvScreen::selectTab(int tab)
{
    m_tab = qBound(0, tab, m_tabBar->count() - 1);
    m_tabBar->setCurrent(m_tab);
    renderTab();
    // During a move the list goes back to the partners.
    if (m_hasValue && m_tab != PartnersTab && std::get<ConvScreenValueUpdate>(m_state).moveMode) {
        QPointer<ConvScreen> self(this);
        QTimer::singleShot(200, this, [self] {
            // The move may have ended during the 200 ms, so moveMode is read again from the state
            // of that moment.
            if (self && self->m_hasValue && std::get<ConvScreenValueUpdate>(self->m_state).moveMode)
                self->selectTab(PartnersTab);
        });
    }
}

void ConvScreen::selectChatSegment(int segment)
{
    // The bound is what the control holds at this moment: while it shows only Me and Waiting,
    // segment 2 becomes 1.
    m_chatSegment = qBound(0, segment, m_segments->count() - 1);
    renderTab();
}

void ConvScreen::selectArchiveSegment(int segment)
{
    m_archiveSegment = qBound(0, segment, 2);
    // Choosing a segment permits a new request, so a visits query that brought nothing can be
    // repeated by tapping Visits again.
    m_visitsAsked = false;
    renderTab();
}

void ConvScreen::requestCloseAll()
{
    m_closeAllRequested = true;
    renderTab();
}

// Both stacks are checked, because the inner one keeps its page while the body shows the spinner
// or the failure.
bool ConvScreen::showsEmptyView() const
{
    return m_body->currentIndex() == ContentPage && m_lists_stack->currentIndex() == EmptyPage;
}

bool ConvScreen::showsSpinner() const
{
    return m_body->currentIndex() == SpinnerPage;
}

bool ConvScreen::showsLoadFailure() const
{
    return m_body->currentIndex() == FailurePage;
}

void ConvScreen::rowTapped(int row)
{
    const VisitorPtr v = m_visitorModel->visitorAt(row);
    if (!v)
        return;
    if (m_args.onSelect)
        m_args.onSelect(v->au, v->widgetAu);
    // The controller answers by working out the unread flags again and publishing this visitor as
    // the selected one.
    m_bloc->add(ConvScreenNewChangeSeen{v});
}

void ConvScreen::partnerTapped(int row)
{
    if (row < 0 || row >= m_partnerModel->rowCount())
        return;
    // A partner has no widget, so the fixed text "op" goes in the place where a visitor row passes
    // its widgetAu.
    if (m_args.onSelect)
        m_args.onSelect(m_partnerModel->partnerAt(row).opAu, QStringLiteral("op"));
}

// Opens the operator's own page on the surrounding page stack. The stack is looked up first, so no
// page is created when there is none to take it.
void ConvScreen::openProfile()
{
    PageStack *stack = PageStack::of(this);
    if (!stack)
        return;
    // The operator in the latest value is preferred; the one given at construction serves until a
    // value with an operator has come.
    const QString au = m_hasValue && std::get<ConvScreenValueUpdate>(m_state).op
                           ? std::get<ConvScreenValueUpdate>(m_state).op->au
                           : m_args.op.au;
    QPointer<ConvScreen> self(this);
    auto *page = new OperatorInfoScreen(OpInfoStartWith{QStringLiteral("edit")}, au, m_args.dark);
    // Bound to the destruction of the page, so it works however the page is closed. The event
    // makes the controller read the operator again, and edits then reach the header.
    connect(page, &QObject::destroyed, this, [self] {
        if (self)
            self->m_bloc->add(ConvScreenNewChangeOnOp{});
    });
    stack->show(page);
}

}  // namespace lumeno
