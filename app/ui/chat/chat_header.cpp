/*
 * Builds the chat's header row and turns presses into events for the chat controller, whose
 * answers come back through onState. Closing and blocking raise m_ending before the event goes
 * out, and the refusal or close state that follows lowers it; such a state is ignored when the
 * header is not waiting. What the header cannot do itself, such as closing the pane or starting a
 * transfer, goes to the owner through onAction. The controller is held by reference and must
 * outlive the header.
 */
#include "ui/chat/chat_header.h"

#include "gen_l10n/app_localizations.h"
#include "ui/chat/chat_screen_bloc.h"
#include "ui/chat/composer_icons.h"
#include "ui/chat_info_screen/chat_info_screen.h"
#include "ui/utils/widgets/console_menu.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/global_focus.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/core/shown_text.h"
#include "ui/utils/widgets/theme.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace lumeno {

namespace {

QColor inkOf(bool dark) { return theme::palette(dark).ink; }

}  // namespace

QString chatTitle(const Visitor &visitor)
{
    return shownLine(visitor.name ? *visitor.name : visitor.ip);
}

// --- header ----------------------------------------------------------------

ChatHeader::ChatHeader(ChatScreenBloc &bloc, ChatHeaderContext context, QWidget *parent)
    : QWidget(parent), m_bloc(bloc), m_context(std::move(context))
{
    setObjectName(QStringLiteral("chatHeader"));
    setFixedHeight(theme::kChatHeaderHeight);
    setMaximumWidth(theme::kChatHeaderMaxWidth);
    const QColor ink = inkOf(m_context.dark);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 6, 0);
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("chatBack"));
    m_back->setAutoRaise(true);
    // Without focus a click leaves the keyboard where it was, for instance in the composer. The
    // title and the opener do the same.
    m_back->setFocusPolicy(Qt::NoFocus);
    m_back->setFixedSize(44, 44);
    m_back->setIconSize(QSize(theme::kComposerIconSize, theme::kComposerIconSize));
    m_back->setIcon(lineIcon(LineIcon::BackChevron, ink, theme::kComposerIconSize));
    connect(m_back, &QToolButton::clicked, this, &ChatHeader::pressBack);
    row->addWidget(m_back);

    m_title = new QPushButton(this);
    m_title->setObjectName(QStringLiteral("chatTitle"));
    m_title->setFlat(true);
    m_title->setFocusPolicy(Qt::NoFocus);
    m_title->setFont(theme::navTitleFont());
    m_title->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; }").arg(ink.name()));
    // The row decides its width, not the name: a long one is cut at the button's edges.
    m_title->setSizePolicy(QSizePolicy::Ignored, m_title->sizePolicy().verticalPolicy());
    m_title->setText(m_context.visitor ? chatTitle(*m_context.visitor) : QString());
    connect(m_title, &QPushButton::clicked, this, &ChatHeader::pressTitle);
    row->addWidget(m_title, 1);

    m_opener = new QToolButton(this);
    m_opener->setObjectName(QStringLiteral("chatMenuOpener"));
    m_opener->setAutoRaise(true);
    m_opener->setFocusPolicy(Qt::NoFocus);
    m_opener->setFixedSize(44, 44);
    m_opener->setIconSize(QSize(theme::kComposerIconSize, theme::kComposerIconSize));
    m_opener->setIcon(chatIcon(ChatIcon::VerticalDots, ink));
    // Hidden until a messages state says there is a menu. Until then the spacer keeps the row's
    // end free, and onState shows just one of the two.
    m_opener->hide();
    m_openerSpace = new QWidget(this);
    m_openerSpace->setFixedWidth(theme::kChatMenuOpenerSpace);
    row->addWidget(m_opener);
    row->addWidget(m_openerSpace);
    buildMenu();
    connect(m_opener, &QToolButton::clicked, this, [this] {
        // Under the opener, from its outer edge inwards: the opener stands at
        // the row's end, so the menu grows towards the title.
        m_menu->popUpUnder(m_opener, m_opener->rect(), ConsoleMenu::From::End);
    });

    // The signal tells only of changes to come, so the state already standing is read by the
    // direct call after it.
    connect(&m_bloc, &BlocBase::stateChanged, this, &ChatHeader::onState);
    onState();
}

// Builds the menu once, from a table. The rows must stand in the order of MenuEntry, because
// menuAction looks an action up by the entry's number: Transfer is 2, so it has to be the third
// row.
void ChatHeader::buildMenu()
{
    auto *menu = new ConsoleMenu(m_context.dark, QStringLiteral("chatActionsMenu"), this);
    menu->setAttribute(Qt::WA_DeleteOnClose, false);  // opened again and again
    menu->setFixedWidth(theme::kChatMenuWidth);
    m_menu = menu;
    struct Row {
        MenuEntry entry;
        QString fa;
        QString en;
        std::optional<ChatIcon> icon;  // none: the shared cross
        std::optional<ConsoleMenu::Band> bandAfter;
    };
    using Band = ConsoleMenu::Band;
    const QList<Row> rows{
        {MenuEntry::Close, QStringLiteral("بستن مکالمه"), QStringLiteral("Close conversation"), std::nullopt, Band::Thin},
        {MenuEntry::CloseAll, QStringLiteral("بستن همه تیم ها"), QStringLiteral("Close on all teams"), ChatIcon::Group,
         Band::Thick},
        {MenuEntry::Transfer, QStringLiteral("انتقال مکالمه"), QStringLiteral("Transfer conversation"), ChatIcon::ArrowDown,
         Band::Thin},
        {MenuEntry::CancelBot, QStringLiteral("لغو پاسخ ربات (24ساعت)"), QStringLiteral("Cancel reply from bot (24H)"),
         ChatIcon::Sparkles, Band::Thick},
        {MenuEntry::Block, QStringLiteral("بلاک کردن"), QStringLiteral("Block user"), ChatIcon::NoEntry, std::nullopt},
    };
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu);
    for (const Row &r : rows) {
        const bool red = r.entry == MenuEntry::Block;
        const QColor colour = red ? theme::palette(m_context.dark).destructive : menu->ink();
        const QIcon icon = r.icon ? chatIcon(*r.icon, colour, iconSize) : lineIcon(LineIcon::Close, colour, iconSize);
        // The entry is copied into the lambda, because the rows are gone by the time the menu is
        // used.
        const auto run = [this, entry = r.entry] { choose(entry); };
        QAction *action = red ? menu->addDestructive(icon, pickText(r.fa, r.en), run)
                              : menu->addEntry(icon, pickText(r.fa, r.en), run);
        if (r.entry == MenuEntry::CancelBot)
            action->setEnabled(false);
        m_entries << action;
        if (r.bandAfter)
            menu->addBand(*r.bandAfter);
    }
}

// value() gives null for a number without a row, where an index would be out of range.
QAction *ChatHeader::menuAction(MenuEntry entry) const
{
    return m_entries.value(int(entry));
}

// A messages state sets the title and the menu; a refusal or a close ends the request the header
// waits for. Other states change nothing.
void ChatHeader::onState()
{
    const ChatScreenState &state = m_bloc.state();
    if (const auto *shown = std::get_if<ChatScreenShowMessages>(&state)) {
        // The title follows the head: a name given meanwhile shows at once.
        if (shown->visitor && (!m_context.visitor || shown->visitor->au == m_context.visitor->au))
            m_title->setText(chatTitle(*shown->visitor));
        // A head whose ip is "NaN" gets no menu. While the state has no visitor, the menu is
        // shown.
        m_hasMenu = !(shown->visitor && shown->visitor->ip == QLatin1String("NaN"));
        m_opener->setVisible(m_hasMenu);
        m_openerSpace->setVisible(!m_hasMenu);
    } else if (const auto *refused = std::get_if<ChatScreenActionRefused>(&state)) {
        if (!m_ending)
            return;
        // Lowered before the dialog opens, so a second refusal does not open another one and the
        // operator can try again.
        m_ending = false;
        if (!m_context.showsRefusals)
            return;
        const AppLocalizations &l10n = AppLocalizations::of(this);
        oneBtnDialog(this, chatRefusalTitle(l10n), chatRefusalText(*refused, l10n),
                     pickText(l10n, "تائید", "OK"));
    } else if (std::holds_alternative<ChatScreenClose>(state)) {
        // closeSide publishes ChatScreenClose for a no-charge answer too. Unless this header asked
        // to close or block, the pane must stay.
        if (!m_ending)
            return;
        m_ending = false;
        if (m_context.onAction)
            m_context.onAction(QString(), QString());
    }
}

// Going back does not wait for the server: the event is added and the owner is told at once.
void ChatHeader::pressBack()
{
    m_bloc.add(ChatScreenCloseScreen{});
    if (m_context.onAction)
        m_context.onAction(QString(), QString());
}

// Works only in the narrow layout and inside a page stack. An infoPage that returns null leaves
// the stack as it is.
void ChatHeader::pressTitle()
{
    if (!narrowLayout)
        return;
    PageStack *stack = PageStack::of(this);
    if (!stack)
        return;
    QWidget *page = m_context.infoPage ? m_context.infoPage()
                                       : new ChatInfoScreen(true, m_context.dark, m_context.op.au, m_context.visitor);
    if (page)
        stack->show(page);
}

// Close, CloseAll and Block share m_ending, so while one of them waits for the server, another is
// dropped, whichever it is.
void ChatHeader::choose(MenuEntry entry)
{
    switch (entry) {
    case MenuEntry::Close:
    case MenuEntry::CloseAll:
        if (m_ending)
            return;
        m_ending = true;
        m_bloc.add(ChatScreenCloseConveresation{entry == MenuEntry::CloseAll});
        break;
    case MenuEntry::Transfer: {
        // The code of the open department stands in the messages state. In another state, or with
        // no department open, no transfer starts.
        const auto *shown = std::get_if<ChatScreenShowMessages>(&m_bloc.state());
        if (m_context.onAction && shown && shown->team)
            m_context.onAction(QStringLiteral("move"), shown->team->code);
        break;
    }
    case MenuEntry::CancelBot:
        break;
    case MenuEntry::Block:
        if (m_ending)
            return;
        m_ending = true;
        m_bloc.add(ChatScreenBlockConveresation{});
        break;
    }
}

}  // namespace lumeno
