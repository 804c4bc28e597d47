#include "ui/chat/chat_header.h"

#include "gen_l10n/app_localizations.h"
#include "ui/chat/chat_screen_bloc.h"
#include "ui/chat/composer_icons.h"
#include "ui/chat_info_screen/chat_info_screen.h"
#include "ui/utils/widgets/console_style.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/global_focus.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/core/shown_text.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QWidgetAction>

namespace lumeno {

namespace {

using theme::rgba;

QColor inkOf(bool dark) { return dark ? QColor(Qt::white) : QColor(Qt::black); }

bool teamOpenTo(const Team &team, const QString &opAu)
{
    if (!team.partners.is_array() || team.partners.empty())
        return true;
    const std::string au = opAu.toStdString();
    for (const auto &p : team.partners) {
        if (p.is_string() && p.get<std::string>() == au)
            return true;
    }
    return false;
}

}  // namespace

QList<Team> chatDepartments(const ChatScreenShowMessages &state, const QList<MWidget> &widgets, const QString &opAu)
{
    if (state.visitor && state.visitor->id == QLatin1String("operator"))
        return state.team ? QList<Team>{*state.team} : QList<Team>{};
    if (!state.visitor)
        return {};
    const MWidget *widget = nullptr;
    for (const MWidget &w : widgets) {
        if (w.au == state.visitor->widgetAu)
            widget = &w;  // the last one of that au
    }
    if (!widget)
        return {};
    QList<Team> out;
    for (const Team &t : widget->config.departements) {
        if (teamOpenTo(t, opAu))
            out << t;
    }
    return out;
}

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
    m_opener->hide();
    m_openerSpace = new QWidget(this);
    m_openerSpace->setFixedWidth(theme::kChatMenuOpenerSpace);
    row->addWidget(m_opener);
    row->addWidget(m_openerSpace);
    buildMenu();
    connect(m_opener, &QToolButton::clicked, this, [this] {
        // Under the opener, from its outer edge inwards: the opener stands at
        // the row's end, so the menu grows towards the title.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QPoint at = m_opener->mapToGlobal(QPoint(rtl ? 0 : m_opener->width() - m_menu->width(), m_opener->height()));
        m_menu->popup(at);
        m_menu->move(at);  // a right-to-left menu would otherwise be mirrored about the point
    });

    connect(&m_bloc, &BlocBase::stateChanged, this, &ChatHeader::onState);
    onState();
}

void ChatHeader::buildMenu()
{
    const bool dark = m_context.dark;
    const QColor ink = inkOf(dark);
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("chatActionsMenu"));
    styleMenu(m_menu, dark);  // the surface every menu of the console has: panel and border
    m_menu->setFixedWidth(theme::kChatMenuWidth);
    const int inner = theme::kChatMenuWidth - 2 * theme::kMenuFrame;
    struct Row {
        MenuEntry entry;
        QString fa;
        QString en;
        std::optional<ChatIcon> icon;  // none: the shared cross
        int dividerAfter;  // 0 none, 1 thin, 6 thick
    };
    const QList<Row> rows{
        {MenuEntry::Close, QStringLiteral("بستن مکالمه"), QStringLiteral("Close conversation"), std::nullopt, 1},
        {MenuEntry::CloseAll, QStringLiteral("بستن همه تیم ها"), QStringLiteral("Close on all teams"), ChatIcon::Group, 6},
        {MenuEntry::Transfer, QStringLiteral("انتقال مکالمه"), QStringLiteral("Transfer conversation"), ChatIcon::ArrowDown, 1},
        {MenuEntry::CancelBot, QStringLiteral("لغو پاسخ ربات (24ساعت)"), QStringLiteral("Cancel reply from bot (24H)"),
         ChatIcon::Sparkles, 6},
        {MenuEntry::Block, QStringLiteral("بلاک کردن"), QStringLiteral("Block user"), ChatIcon::NoEntry, 0},
    };
    for (const Row &r : rows) {
        const bool red = r.entry == MenuEntry::Block;
        const QColor colour = red ? rgba(theme::kComposerRed) : ink;
        auto *action = new QWidgetAction(m_menu);
        action->setText(pickText(r.fa, r.en));
        action->setIcon(r.icon ? chatIcon(*r.icon, colour, 20) : lineIcon(LineIcon::Close, colour, 20));
        auto *button = new QToolButton(m_menu);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setText(action->text());
        button->setIcon(action->icon());
        button->setIconSize(QSize(20, 20));
        button->setFont(theme::font(theme::kBodySize));
        button->setFixedSize(inner, theme::kChatMenuRowHeight);
        button->setStyleSheet(QStringLiteral("QToolButton { color: %1; text-align: right; padding: 0 8px; border: none; }"
                                             "QToolButton:disabled { color: %2; }")
                                  .arg(colour.name(), rgba(theme::kComposerGrey).name()));
        action->setDefaultWidget(button);
        connect(button, &QToolButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::triggered, this, [this, entry = r.entry] {
            m_menu->close();
            choose(entry);
        });
        if (r.entry == MenuEntry::CancelBot) {
            action->setEnabled(false);
            button->setEnabled(false);
        }
        m_menu->addAction(action);
        m_entries << action;
        if (r.dividerAfter)
            m_menu->addAction(menuDivider(m_menu, r.dividerAfter, dark));
    }
}

QAction *ChatHeader::menuAction(MenuEntry entry) const
{
    return m_entries.value(int(entry));
}

void ChatHeader::onState()
{
    const ChatScreenState &state = m_bloc.state();
    if (const auto *shown = std::get_if<ChatScreenShowMessages>(&state)) {
        // The title follows the head: a name given meanwhile shows at once.
        if (shown->visitor && (!m_context.visitor || shown->visitor->au == m_context.visitor->au))
            m_title->setText(chatTitle(*shown->visitor));
        m_hasMenu = !(shown->visitor && shown->visitor->ip == QLatin1String("NaN"));
        m_opener->setVisible(m_hasMenu);
        m_openerSpace->setVisible(!m_hasMenu);
    } else if (const auto *refused = std::get_if<ChatScreenActionRefused>(&state)) {
        if (!m_ending)
            return;
        m_ending = false;
        if (!m_context.showsRefusals)
            return;
        const AppLocalizations &l10n = AppLocalizations::of(this);
        oneBtnDialog(this, chatRefusalTitle(l10n), chatRefusalText(*refused, l10n),
                     pickText(l10n, QStringLiteral("تائید"), QStringLiteral("OK")));
    } else if (std::holds_alternative<ChatScreenClose>(state)) {
        if (!m_ending)
            return;
        m_ending = false;
        if (m_context.onAction)
            m_context.onAction(QString(), QString());
    }
}

void ChatHeader::pressBack()
{
    m_bloc.add(ChatScreenCloseScreen{});
    if (m_context.onAction)
        m_context.onAction(QString(), QString());
}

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

// --- chips -----------------------------------------------------------------

DepartmentChip::DepartmentChip(Team team, bool selected, bool unseen, bool dark, QWidget *parent)
    : QAbstractButton(parent), m_team(std::move(team)), m_selected(selected), m_unseen(unseen), m_dark(dark)
{
    // A long title is elided to a quarter of the row, so that every chip fits the row whole.
    m_title = QFontMetrics(theme::font(theme::kBodySize - 1))
                  .elidedText(shownLine(m_team.title), Qt::ElideRight, theme::kChipsMaxWidth / 4);
    setObjectName(QStringLiteral("departmentChip"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(theme::font(theme::kBodySize - 1));
    setFixedHeight(theme::kChipsHeight - 2);
    setToolTip(shownWrapped(m_team.title));
}

QColor DepartmentChip::fill() const
{
    if (m_selected)
        return rgba(theme::kPrimary);
    if (m_unseen)
        return rgba(theme::kChipUnseen);
    return Qt::transparent;
}

QColor DepartmentChip::titleColour() const
{
    return m_selected ? QColor(Qt::white) : inkOf(m_dark);
}

QSize DepartmentChip::sizeHint() const
{
    const int circle = theme::kChipsHeight - 8;
    return QSize(6 + circle + 6 + fontMetrics().horizontalAdvance(m_title) + 12, theme::kChipsHeight - 2);
}

void DepartmentChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect()).adjusted(0.5, 3.5, -4.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(body, body.height() / 2, body.height() / 2);
    p.fillPath(path, fill());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal circle = body.height() - 6;
    const QRectF circleRect(rtl ? body.right() - 3 - circle : body.left() + 3, body.top() + 3, circle, circle);
    p.setPen(Qt::NoPen);
    p.setBrush(rgba(theme::kChipEmojiCircle));
    p.drawEllipse(circleRect);
    QFont emoji = font();
    emoji.setPixelSize(int(circle * 0.62));
    p.setFont(emoji);
    p.setPen(Qt::black);
    p.drawText(circleRect, Qt::AlignCenter, shownLine(m_team.image));
    p.setFont(font());
    p.setPen(titleColour());
    const QRectF titleRect = rtl ? QRectF(body.left() + 6, body.top(), circleRect.left() - body.left() - 10, body.height())
                                 : QRectF(circleRect.right() + 4, body.top(), body.right() - circleRect.right() - 10, body.height());
    p.drawText(titleRect, Qt::AlignVCenter | Qt::AlignHCenter, m_title);
    if (m_unseen) {
        const qreal d = theme::kChipDotSize;
        p.setBrush(rgba(theme::kComposerRed));
        p.drawEllipse(QRectF(width() - d - 0.5, 0.5, d, d));
    }
}

DepartmentChips::DepartmentChips(ChatScreenBloc &bloc, Operator op, bool dark, QWidget *parent)
    : QScrollArea(parent), m_bloc(bloc), m_op(std::move(op)), m_dark(dark)
{
    setObjectName(QStringLiteral("departmentChips"));
    setFixedHeight(theme::kChipsHeight);
    setMaximumWidth(theme::kChipsMaxWidth);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setAlignment(Qt::AlignCenter);
    viewport()->setAutoFillBackground(false);
    viewport()->setStyleSheet(QStringLiteral("background: transparent;"));
    viewport()->installEventFilter(this);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_row = new QWidget;
    m_row->setAutoFillBackground(false);
    m_layout = new QHBoxLayout(m_row);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);
    m_layout->addStretch();
    m_layout->addStretch();
    setWidget(m_row);
    m_row->installEventFilter(this);
    hide();
    connect(&m_bloc, &BlocBase::stateChanged, this, &DepartmentChips::onState);
    onState();
}

QSize DepartmentChips::sizeHint() const
{
    // As wide as the chips, up to the row's bound; beyond that it scrolls.
    return QSize(qMin(m_row->sizeHint().width(), theme::kChipsMaxWidth), theme::kChipsHeight);
}

void DepartmentChips::scrollRowBy(int pixels)
{
    QScrollBar *bar = horizontalScrollBar();
    bar->setValue(bar->value() + pixels);
}

void DepartmentChips::wheelEvent(QWheelEvent *event)
{
    // Either wheel moves the row: it has no height to scroll.
    const QPoint delta = event->pixelDelta().isNull() ? event->angleDelta() / 2 : event->pixelDelta();
    const int along = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    if (along == 0 || horizontalScrollBar()->maximum() == 0) {
        event->ignore();
        return;
    }
    m_revealSelected = false;
    scrollRowBy(-along);
    event->accept();
}

void DepartmentChips::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    scheduleReveal();
}

// Once the events now waiting have run: the row's layout places the chips after a resize.
void DepartmentChips::scheduleReveal()
{
    if (m_revealSelected)
        QTimer::singleShot(0, this, &DepartmentChips::revealSelected);
}

void DepartmentChips::revealSelected()
{
    if (!m_revealSelected)
        return;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QScrollBar *bar = horizontalScrollBar();
    for (DepartmentChip *chip : chips()) {
        if (!chip->selected())
            continue;
        // Where the row stands for the least move that shows the chip whole; right to
        // left the bar counts from the row's right end (which the area's own helper misses).
        int rowX = m_row->x();
        if (rowX + chip->x() + chip->width() > viewport()->width())
            rowX = viewport()->width() - chip->x() - chip->width();
        if (rowX + chip->x() < 0)
            rowX = -chip->x();
        bar->setValue(rtl ? bar->maximum() + rowX : -rowX);
    }
}

bool DepartmentChips::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_row) {
        // The row is laid out after the chips are made: the chosen one is
        // brought into view then.
        const bool handled = QScrollArea::eventFilter(watched, event);
        if (event->type() == QEvent::Resize)
            scheduleReveal();
        return handled;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_pressAt = mouse->globalPosition().toPoint();
            m_dragFrom = horizontalScrollBar()->value();
            m_dragging = false;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_pressAt || !(mouse->buttons() & Qt::LeftButton))
            break;
        const int dx = mouse->globalPosition().toPoint().x() - m_pressAt->x();
        if (!m_dragging && std::abs(dx) < QApplication::startDragDistance())
            break;
        if (!m_dragging) {
            m_dragging = true;
            m_revealSelected = false;
            if (auto *chip = qobject_cast<QAbstractButton *>(watched))
                chip->setDown(false);  // the press becomes a drag, not a click
        }
        // The row follows the pointer; right to left the bar counts from the right.
        QScrollBar *bar = horizontalScrollBar();
        bar->setValue(m_dragFrom + (layoutDirection() == Qt::RightToLeft ? dx : -dx));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const bool dragged = m_dragging;
        m_pressAt.reset();
        m_dragging = false;
        if (dragged)
            return true;
        break;
    }
    default:
        break;
    }
    return QScrollArea::eventFilter(watched, event);
}

QList<DepartmentChip *> DepartmentChips::chips() const
{
    return m_row->findChildren<DepartmentChip *>(QString(), Qt::FindDirectChildrenOnly);
}

void DepartmentChips::onState()
{
    const auto *shown = std::get_if<ChatScreenShowMessages>(&m_bloc.state());
    if (!shown)
        return;
    const QList<Team> teams = chatDepartments(*shown, m_bloc.widgets() ? *m_bloc.widgets() : QList<MWidget>(), m_op.au);
    const QString selected = shown->team ? shown->team->code : QString();
    QStringList signature{selected};
    for (const Team &t : teams)
        signature << t.code << t.title << t.image
                  << (shown->teamSeen.value(t.code, true) ? QStringLiteral("1") : QStringLiteral("0"));
    setVisible(teams.size() >= 2);
    if (signature == m_signature)
        return;
    m_signature = signature;
    for (DepartmentChip *chip : chips())
        delete chip;
    if (teams.size() < 2)
        return;
    int at = 1;
    for (const Team &t : teams) {
        const bool unseen = shown->teamSeen.contains(t.code) && !shown->teamSeen.value(t.code);
        auto *chip = new DepartmentChip(t, t.code == selected, unseen, m_dark, m_row);
        connect(chip, &QAbstractButton::clicked, this, [this, t] { m_bloc.add(ChatScreenChangeTeam{t}); });
        chip->installEventFilter(this);
        m_layout->insertWidget(at++, chip);
        chip->show();  // counted by the row's size at once
    }
    // No minimum beyond the pane: the row scrolls within whatever width it is given.
    m_revealSelected = true;
    updateGeometry();
    // New chips are placed when the row's layout runs, which a row of the same width does not announce.
    scheduleReveal();
}

}  // namespace lumeno
