/*
 * Builds the row at the top of a conversation tab and the popup menus its buttons open. Data comes
 * in through setModel, which copies the model and refreshes the title and icons; a click then
 * builds a new menu from that copy, and the user's choices go out through the ConvHeaderActions
 * callbacks. menuEntryEnabled decides which entries are greyed out, while the handlers that open
 * pages look their factory up again in MenuScreens at click time. The buttons have no icons until
 * setModel has run, so it has to follow construction. The chosen filter is the one model field the
 * header changes by itself, before it tells the owner.
 */
#include "ui/conv_screen/conv_header.h"

#include "gen_l10n/app_localizations.h"
#include "ui/account_wallet/wallet_screen.h"
#include "ui/app_setting/app_settings_screen.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/core/shown_text.h"
#include "ui/utils/widgets/console_menu.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/picture_cues.h"
#include "ui/utils/widgets/network_picture.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"

#include <QActionGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>

namespace lumeno {

namespace {

QColor textColour(bool dark)
{
    return theme::palette(dark).bodyText;
}

// The main menu's text column starts as far in as the operator's picture
// reaches, so his name, the caption and every entry's text start at one edge:
// the sheet's side padding, the picture and the 4 px a menu adds after its
// icons. The entries' icons, drawn small, keep their place at the start.
constexpr int kMenuIconPadding = 6;
constexpr int kMenuSidePadding = 14;
constexpr int kMenuIconSize = 16;
// With the 35 px picture this is 14 + 35 + 4 = 53 px from the edge.
constexpr int kMainMenuTextInset = kMenuSidePadding + theme::kMenuPictureSize + 4;

// The shared way to add a plain entry: the object name lets an entry be found whatever language
// its text is in, and the action is returned so that the caller can go on setting it up, as the
// filter menu does to make it checkable.
QAction *entry(ConsoleMenu *menu, const QString &name, const QString &text, const QIcon &icon, bool enabled,
               std::function<void()> run)
{
    QAction *a = menu->addEntry(icon, text, std::move(run));
    a->setObjectName(name);
    a->setEnabled(enabled);
    return a;
}

void addWideDivider(ConsoleMenu *menu)
{
    menu->addBand(ConsoleMenu::Band::Thick)->setObjectName(QStringLiteral("wideDivider"));
}

void addCaption(QMenu *menu, const QString &text)
{
    // The label has no parent of its own: setDefaultWidget hands it to the action, and the action
    // belongs to the menu, so all of it goes when the menu does.
    auto *action = new QWidgetAction(menu);
    auto *label = new QLabel(text);
    label->setFont(theme::font(theme::kMenuCaptionSize));
    label->setStyleSheet(QStringLiteral("color: %1; padding: 4px 0;").arg(theme::palette(menu).grey.name()));
    // The indent falls on the side the text starts from, in either direction.
    label->setIndent(kMainMenuTextInset);
    action->setDefaultWidget(label);
    // Disabled, so the caption is a heading that can't be chosen.
    action->setEnabled(false);
    action->setObjectName(QStringLiteral("widgetSettingsCaption"));
    menu->addAction(action);
}

// The operator's entry: his picture whole, 35 by 35 with rounded corners, and
// his name. A menu's style sheet draws every icon at the small icon size, so
// the entry draws itself; a click on it works as on any entry.
class ProfileEntry : public QWidget {
public:
    ProfileEntry(QWidgetAction *action, const QString &name, const QPixmap &picture, bool dark)
        : m_action(action), m_picture(picture), m_dark(dark)
    {
        setObjectName(QStringLiteral("profileRow"));
        setMouseTracking(true);
        setCursor(Qt::PointingHandCursor);
        // Lets the keyboard reach the entry; keyPressEvent and the focus highlight in paintEvent
        // depend on it.
        setFocusPolicy(Qt::StrongFocus);
        auto *row = new QHBoxLayout(this);
        const int pad = theme::kMenuItemPadding;
        // The picture where the entries' icons start, the name where their text does.
        row->setContentsMargins(0, pad, kMenuIconPadding, pad);
        // With a 35 px picture the gap is 53 - 6 - 35 = 12, so the name starts 0 + 35 + 12 = 47 px
        // into this row, kMenuIconPadding less than the text inset.
        row->setSpacing(kMainMenuTextInset - kMenuIconPadding - theme::kMenuPictureSize);
        auto *face = new QWidget(this);
        face->setObjectName(QStringLiteral("profilePicture"));
        face->setFixedSize(theme::kMenuPictureSize, theme::kMenuPictureSize);
        // The face is a bare QWidget without a paintEvent of its own; the filter lets this class
        // paint it without another subclass.
        face->installEventFilter(this);
        row->addWidget(face);
        auto *label = new QLabel(name, this);
        label->setObjectName(QStringLiteral("profileName"));
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, textColour(dark));
        label->setPalette(pal);
        row->addWidget(label, 1);
        m_face = face;
    }

protected:
    // Paints the picture on behalf of the face widget. Until the constructor's last line m_face is
    // null, so earlier events simply pass on to QWidget.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_face && event->type() == QEvent::Paint) {
            QPainter p(m_face);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            QPainterPath clip;
            clip.addRoundedRect(QRectF(m_face->rect()), theme::kMenuPictureRadius, theme::kMenuPictureRadius);
            // A null picture, as when there is no operator, gets the drawn placeholder in the same
            // rounded shape.
            if (m_picture.isNull()) {
                paintMissingPicture(p, clip, m_dark);
            } else {
                p.setClipPath(clip);
                // Scaled to fill the whole square, so a picture that isn't square is stretched,
                // not cropped.
                p.drawPixmap(m_face->rect(), m_picture);
            }
            // Marks the paint as handled, so the face's own handler doesn't run after it.
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent *) override
    {
        // The row draws its own highlight, the same for the mouse and for keyboard focus. The
        // picture and the name are child widgets and are painted over it.
        if (underMouse() || hasFocus())
            QPainter(this).fillRect(rect(), theme::palette(m_dark).selection);
    }
    // The highlight depends on underMouse(), so the row has to be repainted when the pointer comes
    // and when it goes.
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Acts on release and only inside the row: pressing, dragging off and letting go chooses
        // nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            choose();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
            choose();
        else
            QWidget::keyPressEvent(event);
    }

private:
    // As the menu does with its own entries: it closes, then the entry acts.
    void choose()
    {
        // The action is a child of the menu, so closing could delete it, and this widget with it.
        // The pointer is copied to a local guard first, and after close() only that local is used,
        // no member.
        QPointer<QWidgetAction> action = m_action;
        if (auto *menu = qobject_cast<QMenu *>(parentWidget()))
            menu->close();
        if (action)
            action->trigger();
    }

    // Not owned here: it is the action that owns this widget, as its default widget.
    QWidgetAction *m_action;
    QPixmap m_picture;
    bool m_dark;
    QWidget *m_face = nullptr;
};

// Adds the row and links the two halves: ProfileEntry triggers the action, and the action calls
// run.
QAction *addProfileEntry(QMenu *menu, const QString &name, const QPixmap &picture, bool dark,
                         std::function<void()> run)
{
    auto *action = new QWidgetAction(menu);
    action->setObjectName(QStringLiteral("profileEntry"));
    // The row draws the name itself; the action carries it too, so the entry's text can be read as
    // on a plain entry.
    action->setText(name);
    action->setDefaultWidget(new ProfileEntry(action, name, picture, dark));
    QObject::connect(action, &QAction::triggered, menu, [run = std::move(run)] {
        // An empty std::function throws when called, so a header without this callback just does
        // nothing.
        if (run)
            run();
    });
    menu->addAction(action);
    return action;
}

}  // namespace

// One shared table of page factories, built on first use and returned by mutable reference, so a
// factory set on it holds for every header. This builder fills in wallet and appSettings;
// menuEntryEnabled tests a factory before it enables the entry that needs it.
MenuScreens &MenuScreens::instance()
{
    static MenuScreens screens = [] {
        MenuScreens built;
        built.wallet = [](bool dark, const Operator &op, const QList<Di> &) { return new WalletScreen(dark, op); };
        built.appSettings = [](bool dark, const QList<Di> &di, std::shared_ptr<Operator> op,
                               const QList<MWidget> &widgets) {
            return new AppSettingsScreen(dark, di, std::move(op), widgets);
        };
        return built;
    }();
    return screens;
}

// Combines the user's rights with whether the page can be made at all. Billing, for instance,
// needs the creator, an operator and a wallet factory; if one of the three is missing the entry is
// still shown, but greyed out.
bool menuEntryEnabled(MenuEntry entry, bool isCreator, bool hasOperator)
{
    const MenuScreens &screens = MenuScreens::instance();
    switch (entry) {
    case MenuEntry::Profile:
    case MenuEntry::OnlineStatus:
    case MenuEntry::Logout:
    case MenuEntry::DayNight:
    case MenuEntry::CloseAll:
        return true;
    case MenuEntry::Billing:
        return isCreator && hasOperator && bool(screens.wallet);
    case MenuEntry::AppSettings:
        return hasOperator && bool(screens.appSettings);
    case MenuEntry::WidgetSettings:
        return hasOperator && bool(screens.widgetSettings);
    case MenuEntry::NewWidget:
        return bool(screens.newWidget);
    case MenuEntry::Search:
        return false;
    }
    // The switch has no default, so an entry added to the enum without a case here ends up
    // disabled, not enabled by accident.
    return false;
}

// Lays out the row and wires the buttons. The actions are stored for good here, while everything
// that depends on the model waits for setModel.
ConvHeader::ConvHeader(ConvHeaderActions actions, QWidget *parent) : QWidget(parent), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("ConvHeader"));
    setFixedHeight(theme::kHeaderHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(4);
    const auto toolButton = [this](const QString &name) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setAutoRaise(true);
        b->setIconSize(QSize(theme::kHeaderIconSize, theme::kHeaderIconSize));
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    m_mainButton = toolButton(QStringLiteral("mainMenuButton"));
    m_mainButton->setAccessibleName(QStringLiteral("menu"));
    // The menu is built at the click, not ahead of time, so it shows the model as it is at that
    // moment.
    connect(m_mainButton, &QToolButton::clicked, this, [this] { popUp(m_mainButton, buildMainMenu(this)); });
    row->addWidget(m_mainButton);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("tabTitle"));
    m_title->setFont(theme::navTitleFont());
    // The stretch gives the title all the spare width, which keeps the filter and list buttons at
    // the far end.
    row->addWidget(m_title, 1);
    m_filterButton = toolButton(QStringLiteral("filterButton"));
    m_filterButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_filterButton->setFont(theme::font(theme::kFilterNameSize));
    // A limit for long widget names; refreshFace cuts the text at 100 px, which leaves up to 40 px
    // for the icon and margins.
    m_filterButton->setMaximumWidth(140);
    connect(m_filterButton, &QToolButton::clicked, this, [this] { popUp(m_filterButton, buildFilterMenu(this)); });
    row->addWidget(m_filterButton);
    m_listButton = toolButton(QStringLiteral("listMenuButton"));
    m_listButton->setAccessibleName(QStringLiteral("list menu"));
    connect(m_listButton, &QToolButton::clicked, this, [this] { popUp(m_listButton, buildListMenu(this)); });
    row->addWidget(m_listButton);
}

// Replaces the whole model, the filter included: a choice made in the filter menu survives only if
// the caller's model carries it.
void ConvHeader::setModel(const ConvHeaderModel &model)
{
    // Stored first, because refreshFace and refreshOperatorPicture read m_model, not the argument.
    m_model = model;
    const QColor text = textColour(model.dark);
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, text);
    m_title->setPalette(pal);
    m_title->setText(model.title);
    m_mainButton->setIcon(lineIcon(LineIcon::Menu, text));
    m_listButton->setIcon(lineIcon(LineIcon::MoreVertical, text));
    // Exactly one membership hides the filter; an empty di leaves it visible.
    m_filterButton->setVisible(model.di.size() != 1);
    refreshFace();
    refreshOperatorPicture();
}

// Shows the current filter on its button: a bare icon for all widgets, otherwise a blue icon with
// the widget's name. Called by setModel and again when a filter is chosen.
void ConvHeader::refreshFace()
{
    const QColor blue = theme::palette(m_model.dark).primary;
    // "All" is the marker for no filter. The same text is the default in ConvHeaderModel and the
    // value of the first filter entry, so the three must change together.
    if (m_model.filter == u"All") {
        m_filterButton->setIcon(lineIcon(LineIcon::AllInbox, textColour(m_model.dark)));
        m_filterButton->setText({});
        m_filterButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
        return;
    }
    // Stays empty when no widget has the chosen au; the button then shows the widget icon without
    // a known name.
    QString name;
    for (const MWidget &w : m_model.widgets)
        if (w.au == m_model.filter) {
            name = w.name;
            break;
        }
    m_filterButton->setIcon(lineIcon(LineIcon::Widgets, blue));
    m_filterButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_filterButton->setText(QFontMetrics(m_filterButton->font()).elidedText(shownLine(name), Qt::ElideRight, 100));
    m_filterButton->setStyleSheet(QStringLiteral("color: %1;").arg(blue.name()));
}

// Makes the same request as buildMainMenu does later for the profile row; the picture returned
// here is not used.
void ConvHeader::refreshOperatorPicture()
{
    if (m_model.op)
        PictureCache::instance().pictureOr(PictureCache::operatorPicture(m_model.op->picture),
                                   PictureCache::operatorFallbackPicture());
}

void ConvHeader::popUp(QToolButton *button, ConsoleMenu *menu)
{
    // Under its button from the button's start, kept a little off the window's edges.
    menu->popUpUnder(button, button->rect());
}

// Fills the menu from the model of this moment. The handlers capture this and read m_model again
// when clicked, so their checks are repeated: setModel may have run while the menu was open.
ConsoleMenu *ConvHeader::buildMainMenu(QWidget *parent)
{
    auto *menu = new ConsoleMenu(m_model.dark, QStringLiteral("mainMenu"), parent);
    const ConvHeaderModel &m = m_model;
    // Appended after the menu's own rules, so this padding wins. With the 35 px picture it is 14 +
    // 35 - 16 = 33; the 16 px icon and the 4 px after it bring the text to 53, which is
    // kMainMenuTextInset.
    menu->setStyleSheet(menu->styleSheet()
                        + QStringLiteral("QMenu::item { padding-left: %1px; }")
                              .arg(kMenuSidePadding + theme::kMenuPictureSize - kMenuIconSize));
    const bool hasOp = m.op.has_value();
    const QColor text = textColour(m.dark);
    const QColor blue = theme::palette(m.dark).primary;

    QString who = QStringLiteral("Error");
    QPixmap picture;
    if (m.op) {
        // The mail address stands in when the name is absent or empty.
        who = shownLine(m.op->name && !m.op->name->isEmpty() ? *m.op->name : m.op->mail);
        picture = PictureCache::instance().pictureOr(PictureCache::operatorPicture(m.op->picture),
                                             PictureCache::operatorFallbackPicture());
    }
    addProfileEntry(menu, who, picture, m.dark, m_actions.openProfile);

    entry(menu, QStringLiteral("billingEntry"), pickText("خرید و صورتحساب", "Purchase and billing"),
          lineIcon(LineIcon::Dollar, text), menuEntryEnabled(MenuEntry::Billing, m.isCreator, hasOp), [this] {
              // The page is created only once openPage is known to be set; otherwise a widget
              // without a parent would be made and nobody would take it.
              if (MenuScreens::instance().wallet && m_model.op && m_actions.openPage)
                  m_actions.openPage(MenuScreens::instance().wallet(m_model.dark, *m_model.op, m_model.partners));
          });
    menu->addBand(ConsoleMenu::Band::Thin);
    // Both forms share one object name and one callback: only the text, icon and colour tell the
    // state, and the owner decides what a change means.
    if (m.online)
        entry(menu, QStringLiteral("statusEntry"), pickText("وضعیت آنلاین (تغییر)", "You are Online (change)"),
              lineIcon(LineIcon::Sync, blue), true, m_actions.changeStatus);
    else
        entry(menu, QStringLiteral("statusEntry"), pickText("وضعیت آفلاین (تغییر)", "You are Offline (change)"),
              lineIcon(LineIcon::SyncDisabled, text), true, m_actions.changeStatus);
    menu->addBand(ConsoleMenu::Band::Thin);
    entry(menu, QStringLiteral("logoutEntry"), pickText("خروج از حساب", "Logout"), lineIcon(LineIcon::Logout, text), true,
          m_actions.logout);
    addWideDivider(menu);
    // Captured by value, so the click does what the label promised: a menu built in dark mode says
    // "Day Mode" and sends false. m_model.dark itself changes only when the owner calls setModel.
    const bool dark = m.dark;
    entry(menu, QStringLiteral("dayNightEntry"), dark ? pickText("حالت روز", "Day Mode") : pickText("حالت شب", "Night Mode"),
          lineIcon(dark ? LineIcon::Sun : LineIcon::Moon, text), true, [this, dark] {
              if (m_actions.darkChanged)
                  m_actions.darkChanged(!dark);
          });
    menu->addBand(ConsoleMenu::Band::Thin);
    entry(menu, QStringLiteral("appSettingsEntry"), pickText("تنظیمات اپ", "App Settings"), lineIcon(LineIcon::Gear, text),
          menuEntryEnabled(MenuEntry::AppSettings, m.isCreator, hasOp), [this] {
              if (MenuScreens::instance().appSettings && m_model.op && m_actions.openPage) {
                  // The session's own record: a confirmed save goes into it at once.
                  auto op = m_model.signedIn ? m_model.signedIn : std::make_shared<Operator>(*m_model.op);
                  m_actions.openPage(MenuScreens::instance().appSettings(m_model.dark, m_model.di, std::move(op),
                                                                         m_model.widgets));
              }
          });
    addWideDivider(menu);
    if (!m.widgets.isEmpty())
        addCaption(menu, pickText("تنظیمات ویجت", "Widget Settings"));
    // Puts a thin band between widgets and a wide one after the last: three widgets give thin,
    // thin, wide.
    for (qsizetype i = 0; i < m.widgets.size(); ++i) {
        const MWidget &w = m.widgets.at(i);
        // As the settings screen's links: the operator's grade in that widget,
        // never all rights for want of a membership.
        const QString grade =
            gradeInWidget(m.di, m.op ? m.op->au : QString(), w.au).value_or(QStringLiteral("operator"));
        // Copied because w refers into m_model.widgets, which setModel can replace before the
        // handler runs. The grade is captured the same way, as it was when the menu was built.
        const QString au = w.au;
        entry(menu, QStringLiteral("widgetEntry_") + au, shownLine(w.name), lineIcon(LineIcon::Widgets, text),
              menuEntryEnabled(MenuEntry::WidgetSettings, m.isCreator, hasOp), [this, au, grade] {
                  if (MenuScreens::instance().widgetSettings && m_model.op && m_actions.openPage)
                      m_actions.openPage(MenuScreens::instance().widgetSettings(au, m_model.dark, grade, *m_model.op));
              });
        if (i + 1 < m.widgets.size())
            menu->addBand(ConsoleMenu::Band::Thin);
        else
            addWideDivider(menu);
    }
    if (m.widgets.isEmpty())
        addWideDivider(menu);
    entry(menu, QStringLiteral("newWidgetEntry"), pickText("ویجت جدید", "New Widget"), lineIcon(LineIcon::Plus, text),
          menuEntryEnabled(MenuEntry::NewWidget, m.isCreator, hasOp), [this] {
              // Unlike the other pages this one needs no operator, matching its rule in
              // menuEntryEnabled.
              if (MenuScreens::instance().newWidget && m_actions.openPage)
                  m_actions.openPage(MenuScreens::instance().newWidget(m_model.dark));
          });
    return menu;
}

ConsoleMenu *ConvHeader::buildFilterMenu(QWidget *parent)
{
    auto *menu = new ConsoleMenu(m_model.dark, QStringLiteral("filterMenu"), parent);
    // Makes the entries behave as radio buttons: checking one unchecks the others. The group is a
    // child of the menu and is deleted with it.
    auto *group = new QActionGroup(menu);
    group->setExclusive(true);
    const QColor text = textColour(m_model.dark);
    // Captures locals by reference, which is fine as it is called only within this function; the
    // handler inside outlives it and so takes value by copy.
    const auto choice = [&](const QString &name, const QString &label, const QIcon &icon, const QString &value) {
        QAction *a = entry(menu, name, label, icon, true, [this, value] {
            // The header updates its own filter and button before it calls out, so the button is
            // right even if the owner never sends a new model, and an owner that reads model() in
            // the callback sees the new filter.
            m_model.filter = value;
            refreshFace();
            if (m_actions.filterChosen)
                m_actions.filterChosen(value);
        });
        a->setCheckable(true);
        // If the filter names a widget that is no longer in the list, no entry starts out checked.
        a->setChecked(m_model.filter == value);
        group->addAction(a);
    };
    choice(QStringLiteral("filterAll"), pickText("همه ویجت ها", "All widgets"), lineIcon(LineIcon::AllInbox, text),
           QStringLiteral("All"));
    for (const MWidget &w : m_model.widgets)
        choice(QStringLiteral("filter_") + w.au, shownLine(w.name), QIcon(), w.au);
    return menu;
}

ConsoleMenu *ConvHeader::buildListMenu(QWidget *parent)
{
    auto *menu = new ConsoleMenu(m_model.dark, QStringLiteral("listMenu"), parent);
    const QColor text = textColour(m_model.dark);
    entry(menu, QStringLiteral("closeAllEntry"), pickText("بستن همه", "Close All"), lineIcon(LineIcon::Close, text),
          menuEntryEnabled(MenuEntry::CloseAll, m_model.isCreator), m_actions.closeAll);
    // menuEntryEnabled answers false for Search in every case, so the entry is shown greyed out
    // and gets an empty callback.
    entry(menu, QStringLiteral("searchEntry"), pickText("جستجو در کابران", "Search in users"), lineIcon(LineIcon::Search, text),
          menuEntryEnabled(MenuEntry::Search, m_model.isCreator), {});
    return menu;
}

}  // namespace lumeno
