#include "ui/chat/department_chips.h"

#include "ui/chat/chat_screen_bloc.h"
#include "ui/chat/department_chip.h"
#include "ui/utils/widgets/theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <cstdlib>

namespace lumeno {

namespace {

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
