/*
 * Builds the settings page and keeps it in step with its bloc. The constructor lays out the bar
 * and the content, then creates the bloc and renders; while there are no values, render shows the
 * waiting page and asks for them. Each edit goes to the bloc as an event, and the state it
 * publishes comes back through onState to render, which sets the switches and the OK button. A
 * sound pick takes a longer way when there is a player: its sound has to load before pickSound
 * sends the event.
 */
#include "ui/app_setting/app_settings_screen.h"

#include "data/repository/app_repository.h"
#include "data/repository/operator_repository.h"
#include "gen_l10n/app_localizations.h"
#include "platform/services.h"
#include "ui/utils/core/navigation.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/core/shown_text.h"
#include "ui/utils/widgets/input_rows.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/popup_list.h"
#include "ui/utils/widgets/theme.h"
#include "ui/utils/widgets/setting_rows.h"

#include <QDebug>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumeno {

namespace {

// How long a preview may take to load before the pick counts as failed.
constexpr int kPreviewLoadMs = 10000;

// Without a default label a compiler that checks enum switches can report a Sound that has no
// case. Until one is added, such a value would be sent as the in-conversation sound.
AppSettingsEvent soundEvent(AppSettingsScreen::Sound sound, int value)
{
    switch (sound) {
    case AppSettingsScreen::Sound::NewMessage:
        return AppSettingsNewMessageSound{value};
    case AppSettingsScreen::Sound::NewVisitor:
        return AppSettingsConversationFromVisitorSound{value};
    case AppSettingsScreen::Sound::InConversation:
        break;
    }
    return AppSettingsConversationSound{value};
}

// The reading side of soundEvent: both must pair a Sound with the same setting, or a menu would
// mark one sound's value and change another's.
int soundValue(const AppSettingsLoadAll &s, AppSettingsScreen::Sound sound)
{
    switch (sound) {
    case AppSettingsScreen::Sound::NewMessage:
        return s.newMessageSound;
    case AppSettingsScreen::Sound::NewVisitor:
        return s.newMessageFromVisitorSound;
    case AppSettingsScreen::Sound::InConversation:
        break;
    }
    return s.newMessageInConversation;
}

}  // namespace

// Walks the list in order and stops at the first match. An empty result means no membership; the
// link handler in buildContent then uses "operator".
std::optional<QString> gradeInWidget(const QList<Di> &memberships, const QString &opAu, const QString &widgetAu)
{
    for (const Di &di : memberships) {
        if (di.opAu == opAu && di.au == widgetAu)
            return di.grade;
    }
    return std::nullopt;
}

// The action is a child of context, which also guards the connection, so neither outlives the menu
// it is made for. The checked flag of triggered is ignored: choosing the entry already marked
// still calls onPick with its value.
QAction *fxItem(QWidget *context, int value, int current, std::function<void(int)> onPick, const QString &label)
{
    auto *action = new QAction(label, context);
    action->setCheckable(true);
    action->setChecked(value == current);
    action->setData(value);
    action->setFont(theme::font(theme::kBodySize, QFont::Light));
    QObject::connect(action, &QAction::triggered, context, [onPick = std::move(onPick), value] { onPick(value); });
    return action;
}

// Each entry gets its own copy of onPick. A current value that is neither kSilentSound nor within
// 0 to 25 leaves all entries unmarked.
QList<QAction *> fxPickerChildren(int current, std::function<void(int)> onPick, QWidget *context)
{
    QList<QAction *> entries;
    entries << fxItem(context, kSilentSound, current, onPick, QStringLiteral("بی صدا"));
    // Labels count from one while values count from zero: with current 4, the marked entry reads
    // number 5.
    for (int value = 0; value <= 25; ++value)
        entries << fxItem(context, value, current, onPick, QStringLiteral("صدای شماره ") + QString::number(value + 1));
    return entries;
}

// A null op is replaced by an empty Operator, so the code below can read m_op without a test and
// the bloc receives the same record as the screen.
AppSettingsScreen::AppSettingsScreen(bool dark, QList<Di> di, std::shared_ptr<Operator> op, QList<MWidget> widgets,
                                     QWidget *parent)
    : QWidget(parent),
      m_dark(dark),
      m_di(std::move(di)),
      m_op(op ? std::move(op) : std::make_shared<Operator>()),
      m_widgets(std::move(widgets))
{
    setObjectName(QStringLiteral("appSettingsScreen"));
    theme::markDark(this, dark);
    const theme::Palette pal = theme::palette(dark);
    fillScreenBackground(this, dark);
    // Where the platform offers no audio player, m_player stays null and pickSound sends its picks
    // without a preview.
    if (const auto &factory = platform::services().audioPlayer1)
        m_player = factory->create(this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("appSettingsBar"));
    bar->setFixedHeight(theme::kLoginNavBarHeight);
    bar->setAutoFillBackground(true);
    QPalette barPal = bar->palette();
    barPal.setColor(QPalette::Window, pal.barBackground);
    bar->setPalette(barPal);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(theme::kInfoPanelSpacing, 0, theme::kInfoPanelSpacing, 0);
    m_back = makeBackButton(bar, pickText(this, "بازگشت", "Back"), dark);
    m_back->setObjectName(QStringLiteral("appSettingsBack"));
    auto *title = new QLabel(pickText(this, "تنظیمات اپ", "App Settings"), bar);
    title->setFont(theme::navTitleFont());
    title->setAlignment(Qt::AlignCenter);
    setTextColour(title, pal.bodyText);
    m_opName = new QLabel(shownLine(m_op->name.value_or(QString())), bar);
    m_opName->setObjectName(QStringLiteral("appSettingsOperator"));
    m_opName->setFont(theme::navActionFont());
    m_opName->setAlignment(Qt::AlignVCenter | Qt::AlignTrailing);
    setTextColour(m_opName, pal.bodyText);
    // Equal sides keep the title in the middle.
    barLayout->addWidget(m_back, 1, Qt::AlignLeading);
    barLayout->addWidget(title, 0);
    barLayout->addWidget(m_opName, 1);
    outer->addWidget(bar);

    // The two pages are told apart by index: render shows 0 until the values are there and 1
    // afterwards, and showsContent tests for 1.
    const WaitingPages pages = makeWaitingPages(this, dark);
    m_pages = pages.pages;
    QScrollArea *scroll = pages.scroll;
    auto *content = new QWidget(scroll);
    fillScreenBackground(content, dark);
    auto *centre = new QHBoxLayout(content);
    auto *columnWidget = new QWidget(content);
    columnWidget->setMaximumWidth(theme::kAppSettingsMaxWidth);
    auto *column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(0, theme::kInfoPanelPadding, 0, theme::kInfoPanelPadding);
    column->setSpacing(theme::kSettingRowSpacing);
    // The bloc does not exist yet. The handlers set up in here read m_bloc when they run, not now,
    // while render needs the rows, holders and button made here; hence content first, bloc second.
    buildContent(column);
    column->addStretch();
    centre->addWidget(columnWidget, 1);
    scroll->setWidget(content);
    outer->addWidget(m_pages, 1);

    m_bloc = new AppSettingsBloc(OperatorRepository::instance(), AppRepository::instance(), m_op, this);
    // Connected before the first render, because that render adds the load event, and the state
    // published in answer has to reach onState to replace the waiting page.
    connect(m_bloc, &BlocBase::stateChanged, this, &AppSettingsScreen::onState);
    render();
}

// The bloc is a child and is deleted by the base class's destructor, after the members of this
// class are gone. Closing it here happens while they still exist.
AppSettingsScreen::~AppSettingsScreen()
{
    m_bloc->close();
    if (m_player)
        m_player->stop();
}

QPushButton *AppSettingsScreen::okButton() const
{
    return m_ok;
}

bool AppSettingsScreen::showsContent() const
{
    return m_pages->currentIndex() == 1;
}

// The rows are found by the enum's number, so NewVisitor, which is 1, gives the second row. A
// position not in the list gives null, which openSoundMenu tests for.
CategoryButton *AppSettingsScreen::soundRow(Sound sound) const
{
    return m_soundRows.value(int(sound));
}

// Fills the column from top to bottom: sound rows, switch rows, the OK button, then the box of
// widget links. The current values are not needed here; the menus read them on opening and render
// supplies the switches.
void AppSettingsScreen::buildContent(QVBoxLayout *column)
{
    QWidget *content = column->parentWidget();
    const theme::Palette pal = theme::palette(m_dark);
    const auto heading = [&](const QString &text) {
        auto *label = new QLabel(text, content);
        label->setFont(theme::navTitleFont());
        setTextColour(label, pal.bodyText);
        label->setContentsMargins(0, theme::kInfoPanelSpacing, 0, 0);
        column->addWidget(label);
    };

    heading(pickText(this, "افکت های صوتی", "Sound effects"));
    // Must stay in the order of the Sound enum, since soundRow uses the enum's number as an index
    // into the rows appended below.
    const std::pair<Sound, QString> sounds[] = {
        {Sound::NewMessage, pickText(this, "صدای پیام جدید", "New message sound")},
        {Sound::NewVisitor, pickText(this, "صدای بازدید کننده جدید", "New visitor voice")},
        {Sound::InConversation, pickText(this, "صدای دریافت پیام در حین مکالمه", "New message during a conversation")},
    };
    for (const auto &[sound, title] : sounds) {
        // The sound is copied into the handler by an init capture: a structured binding can't be
        // captured by name before C++20, and a reference would dangle once this array is gone.
        auto *row = new CategoryButton(title, pickText(this, "ویرایش", "Edit"), [this, s = sound] { openSoundMenu(s); }, m_dark,
                                       content);
        m_soundRows << row;
        column->addWidget(row);
    }

    heading(pickText(this, "اعلانات", "Notifications"));
    // Leaves an empty holder at the end of the row and hands it back through the reference.
    // setSwitch puts the switch in later and can exchange it without touching the rest of the row.
    const auto switchRow = [&](const QString &text, QWidget *&holder) {
        auto *row = new QWidget(content);
        row->setFixedHeight(theme::kSettingRowHeight);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *label = new QLabel(text, row);
        label->setFont(theme::font(theme::kBodySize));
        label->setWordWrap(true);
        setTextColour(label, pal.bodyText);
        layout->addWidget(label, 1);
        holder = new QWidget(row);
        auto *holderLayout = new QHBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(holder);
        column->addWidget(row);
    };
    switchRow(pickText(this, "دریافت اعلان از لیست در انتظار", "Receive notifications from the waiting list"), m_waitingHolder);
    switchRow(pickText(this, "دریافت اعلان برای گفتگو های من", "Receive notifications for my conversations"), m_myHolder);

    m_ok = new FilledButton(pickText(this, "تائید", "OK"), content);
    m_ok->setObjectName(QStringLiteral("appSettingsOk"));
    // Hidden until render finds values that are not saved.
    m_ok->setVisible(false);
    m_ok->setFixedSize(theme::kPrimaryButtonWidth, theme::kPrimaryButtonHeight);
    connect(m_ok, &FilledButton::activated, this, [this] {
        m_ok->setWaiting(true);  // until the server has answered; edits go on meanwhile
        m_bloc->add(AppSettingsSave{});
    });
    column->addWidget(m_ok, 0, Qt::AlignHCenter);

    QFrame *box = makeShadedBox(content, QStringLiteral("widgetLinks"), m_dark);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(theme::kInfoPanelPadding, theme::kInfoPanelPadding, theme::kInfoPanelPadding,
                                  theme::kInfoPanelPadding);
    auto *question = new QLabel(pickText(this, "دنبال چیز دیگری می گردید؟", "Looking for something else?"), box);
    question->setObjectName(QStringLiteral("widgetLinksQuestion"));
    question->setFont(theme::font(theme::kBodySize));
    setTextColour(question, pal.bodyText);
    boxLayout->addWidget(question);
    // One link for each widget, kept in m_links in the same order.
    for (const MWidget &widget : m_widgets) {
        // "Lumeno" marks the place of the widget's name in both captions and is replaced below; a
        // caption without that word would show no name.
        QString text = pickText(this, "تنظیمات ویجت Lumeno", "Lumeno widget Settings");
        QFont linkFont = theme::navActionFont();
        linkFont.setUnderline(true);
        // The name is the service's text: bounded, and ended in "…" where the box ends.
        text = QFontMetrics(linkFont).elidedText(text.replace(QStringLiteral("Lumeno"), shownLine(widget.name)),
                                                 Qt::ElideRight,
                                                 theme::kAppSettingsMaxWidth - 2 * theme::kInfoPanelPadding);
        auto *link = new QPushButton(text, box);
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        link->setMinimumWidth(1);  // a narrow window cuts it, not the other way round
        link->setFont(linkFont);
        link->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; "
                                           "text-align: left; padding: 2px 0; } "
                                           "QPushButton:disabled { color: %2; }")
                                .arg(theme::palette(m_dark).link.name(),
                                     theme::palette(m_dark).grey.name()));
        // The hub of that widget, with the operator's grade in it.
        const auto &openHub = MenuScreens::instance().widgetSettings;
        // Decided once, while the page is built. The click handler looks the opener up again and
        // does nothing if it is empty by then, or if the screen is in no page stack.
        link->setEnabled(bool(openHub));
        link->setProperty("widgetAu", widget.au);
        connect(link, &QPushButton::clicked, this, [this, au = widget.au] {
            const auto &open = MenuScreens::instance().widgetSettings;
            PageStack *stack = PageStack::of(this);
            if (!open || !stack || !m_op)
                return;
            // Looked up at the click, from the operator record as it is then, so a change of its
            // au since the page was built is respected.
            const QString grade = gradeInWidget(m_di, m_op->au, au).value_or(QStringLiteral("operator"));
            stack->show(open(au, m_dark, grade, *m_op));
        });
        m_links << link;
        boxLayout->addWidget(link, 0, Qt::AlignLeading);
    }
    column->addSpacing(theme::kInfoPanelSpacing);
    column->addWidget(box);
}

// Called on each render that has values. A switch that already has the wanted value is kept;
// otherwise a new one takes its place. The toggle is passed by reference so that the member, and
// the accessor that returns it, follow the exchange.
void AppSettingsScreen::setSwitch(ToggleSwitch *&toggle, QWidget *holder, bool value,
                                  std::function<void(bool)> onFlip)
{
    if (toggle && toggle->value() == value)
        return;
    // The switch shows the value it was made with: a new value, a new switch.
    if (toggle) {
        // The exchange may run inside the old switch's own flipped signal, so it can't be deleted
        // on the spot. Hiding it takes it out of the layout at once, and the event loop deletes it
        // later.
        toggle->hide();
        toggle->deleteLater();
    }
    toggle = new ToggleSwitch(value, holder);
    toggle->setFixedSize(toggle->sizeHint());
    connect(toggle, &ToggleSwitch::flipped, this, [onFlip = std::move(onFlip)](bool wanted) { onFlip(wanted); });
    holder->layout()->addWidget(toggle);
}

// Draws the page from the bloc's state alone. Without values it asks for them and returns, as the
// nested render has then done the work or a later state will.
void AppSettingsScreen::render()
{
    // A pointer into the state held by the bloc, null while that is not AppSettingsLoadAll. It
    // must not be used after an event that replaces the state.
    const auto *values = std::get_if<AppSettingsLoadAll>(&m_bloc->state());
    if (!values) {
        m_pages->setCurrentIndex(0);
        m_bloc->add(AppSettingsLoad{});  // publishes at once and renders again
        return;
    }
    m_pages->setCurrentIndex(1);
    setSwitch(m_waitingSwitch, m_waitingHolder, values->notifWaiting,
              [this](bool v) { m_bloc->add(AppSettingsGetWaitingNotif{v}); });
    setSwitch(m_mySwitch, m_myHolder, values->notifForMe, [this](bool v) { m_bloc->add(AppSettingsGetMyNotif{v}); });
    m_ok->setVisible(!values->saved);
}

// Runs for each state the bloc publishes, whether an edit, a load or a save's answer caused it.
void AppSettingsScreen::onState()
{
    const auto *values = std::get_if<AppSettingsLoadAll>(&m_bloc->state());
    // Only a save's answer ends the waiting. A state made by an edit during the save has answer
    // false and leaves the button waiting.
    if (values && values->answer)
        m_ok->setWaiting(false);
    // With values present render adds no event, so the pointer read above still holds when failed
    // is tested below.
    render();
    if (values && values->failed)
        tellRefusal(this, Refusal{pickText(this, "تنظیمات", "the settings"), true, InputKept::Here, {}});
}

// Opens nothing before the values have loaded. The mark in the menu is taken from the state at
// this moment.
void AppSettingsScreen::openSoundMenu(Sound sound)
{
    const auto *values = std::get_if<AppSettingsLoadAll>(&m_bloc->state());
    CategoryButton *row = soundRow(sound);
    if (!values || !row)
        return;
    // m_menu is a QPointer and turns null when the menu is deleted, so a menu already gone is not
    // closed a second time.
    if (m_menu)
        m_menu->close();
    m_menu = new PopupList(m_dark, this);
    // The menu is the context of its entries, so they go when it goes. The handler keeps the sound
    // and not the values pointer, which a later state would make stale.
    m_menu->setEntries(
        fxPickerChildren(soundValue(*values, sound), [this, sound](int v) { pickSound(sound, v); }, m_menu));
    m_menu->setObjectName(QStringLiteral("soundMenu"));
    m_menu->popupUnder(row);
}

// Sends at once when there is nothing to hear. Otherwise it plays the sound and waits for the
// first of four outcomes: a duration, the end, a failure or the time limit. Example: sound 3 is
// picked, then 7 while 3 is loading; the first pick's number is no longer current, so only 7 is
// sent.
void AppSettingsScreen::pickSound(Sound sound, int value)
{
    // Taken before the silent branch too, so that choosing silence also makes a preview still
    // loading count as outdated.
    const quint64 pickId = m_pick.next();
    const auto send = [this, sound, value] { m_bloc->add(soundEvent(sound, value)); };
    if (value == kSilentSound || !m_player) {
        if (m_player)
            m_player->stop();
        send();
        return;
    }
    // The value is taken only once its sound has loaded.
    auto *waiter = new QObject(this);
    // The handler below is copied into several connections, so the flag is shared between the
    // copies; a flag captured by value would let each copy decide once.
    auto decided = std::make_shared<bool>(false);
    const auto decide = [this, waiter, decided, pickId, send](bool loaded) {
        if (*decided)
            return;
        *decided = true;
        // Deleting the waiter drops its connections and timer, but not before the event loop runs.
        // Until then the flag turns away further signals.
        waiter->deleteLater();
        if (!loaded) {
            qDebug().noquote() << "mylog : a sound preview did not load; the setting keeps its value";
            return;
        }
        // Waiters of earlier picks listen to the same player and may be decided by the newer
        // sound's duration. The number keeps them from sending their old value.
        if (m_pick.isCurrent(pickId))
            send();
    };
    // A duration of 0 decides nothing, and the wait goes on.
    connect(m_player.get(), &platform::AudioPlayer::durationChanged, waiter, [decide](qint64 ms) {
        if (ms > 0)
            decide(true);
    });
    // A sound that played to its end has loaded, even if no duration was reported.
    connect(m_player.get(), &platform::AudioPlayer::finished, waiter, [decide] { decide(true); });
    connect(m_player.get(), &platform::AudioPlayer::failed, waiter, [decide](const QString &) { decide(false); });
    // Bound to the waiter, so the limit lapses with it once another outcome has decided.
    QTimer::singleShot(kPreviewLoadMs, waiter, [decide] { decide(false); });
    const QUrl url = fxSoundUrl(value);
    // The player loads nothing anew for the address it already holds.
    const bool loadedBefore = url == m_loadedSound && m_player->duration() > 0;
    m_player->stop();
    m_player->play(url);
    // Stored after the comparison above, which needs the previous address. It is stored even if
    // the load fails; the duration test is what keeps such an address from counting as loaded on
    // its own.
    m_loadedSound = url;
    // For the same sound picked again no new duration may be announced, and the pick would
    // otherwise wait for the sound's end.
    if (loadedBefore)
        decide(true);
}

}  // namespace lumeno
