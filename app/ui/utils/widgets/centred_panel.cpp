/*
 * Shows a dialog in the middle of its parent window, keeps it there when that window is resized,
 * and hands its answer to a waiting coroutine. The frame decides how the panel is painted, whether
 * the window behind is shaded and whether closing deletes it; the closing rule decides the window
 * type and whether it can be dismissed. Give the panel its body before present(), which prepares
 * the buttons, makes the shade, places the panel and shows it. finish() stores the answer and
 * closes, and showPanel() passes that answer on.
 */
#include "ui/utils/widgets/centred_panel.h"

#include "ui/utils/core/answer_relay.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/popup_shape.h"
#include "ui/utils/widgets/theme.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QCoro/QCoroSignal>

namespace lumeno {

namespace {

// How round a panel's corners are, 0 for a square one.
qreal cornerRadius(PanelFrame frame)
{
    switch (frame) {
    case PanelFrame::Shaded:
        return theme::kAutomationPanelRadius;
    case PanelFrame::Sheet:
        return theme::kPanelRadius;
    case PanelFrame::Alert:
        return theme::kAlertRadius;
    }
    // A radius of 0 also makes the constructor leave the window unshaped.
    return 0;
}

Qt::WindowFlags panelFlags(PanelClosing closing)
{
    // A pop-up closes at a press outside it; an alert is a window of its own
    // that holds its parent until answered.
    return (closing == PanelClosing::AnswerOnly ? Qt::Dialog : Qt::Popup) | Qt::FramelessWindowHint;
}

}  // namespace

int dialogWidth(int windowWidth)
{
    // A window exactly kDialogWideFrom wide already counts as wide.
    return windowWidth >= theme::kDialogWideFrom ? windowWidth - theme::kDialogWideInset
                                                 : windowWidth - theme::kDialogNarrowInset;
}

QSize PanelSize::in(const QSize &window) const
{
    // The narrow rule stands unless the window is wide. There a fixed wideWidth goes before the
    // inset: with wideWidth 0 and wideInset 200, a wide window of 1000 gives 800.
    int width = window.width() - theme::kDialogNarrowInset;
    if (window.width() >= theme::kDialogWideFrom)
        width = wideWidth > 0 ? wideWidth : window.width() - wideInset;
    // A window smaller than the inset would give no panel at all.
    const int h = height > 0 ? height : qMax(window.height() - heightInset, theme::kPanelMinWidth);
    // The minimum can exceed a very small window; place() cuts the size down to the window again.
    return {qMax(width, theme::kPanelMinWidth), h};
}

CentredPanel::CentredPanel(QWidget *context, bool dark, SizeRule size, PanelFrame frame, PanelClosing closing)
    : QDialog(context ? context->window() : nullptr, panelFlags(closing)),
      m_dark(dark),
      m_size(std::move(size)),
      m_frame(frame),
      m_closing(closing)
{
    if (const qreal radius = cornerRadius(frame); radius > 0)
        shapeRoundedPopup(this, radius);
    // Blocks the parent window alone; other windows of the program stay usable.
    if (closing == PanelClosing::AnswerOnly)
        setWindowModality(Qt::WindowModal);
    theme::markDark(this, dark);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, theme::palette(dark).bodyText);
    setPalette(pal);
    // A sheet is made for one answer and goes once closed.
    if (frame == PanelFrame::Sheet)
        setAttribute(Qt::WA_DeleteOnClose);
    // The parent's resizes reach eventFilter() through this. A panel without a context has no
    // parent, and place() then leaves its position alone.
    if (QWidget *window = parentWidget())
        window->installEventFilter(this);
}

void CentredPanel::setBody(QWidget *body)
{
    // A widget takes one layout only, so call this once per panel.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    body->setParent(this);
    layout->addWidget(body);
}

void CentredPanel::place()
{
    QWidget *window = parentWidget();
    if (!window)
        return;
    const QSize area = window->size();
    // Cut to the window: a panel of 400 by 700 over a window of 800 by 600 becomes 400 by 600, at
    // offset 200, 0.
    const QSize size = m_size(area).boundedTo(area);
    // The panel is a window and needs screen coordinates; the shade is a child of the parent
    // window and starts at 0, 0.
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    setGeometry(QRect(origin + QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size));
    if (m_shade)
        m_shade->setGeometry(QRect(QPoint(0, 0), area));
}

void CentredPanel::present()
{
    // Enter types into the panel's fields; it never presses a button behind
    // the operator's back.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
    // The test for an existing shade keeps a second call from laying another one over the first.
    if ((m_frame == PanelFrame::Shaded || m_frame == PanelFrame::Alert) && parentWidget() && !m_shade) {
        m_shade = new QWidget(parentWidget());
        m_shade->setObjectName(QStringLiteral("panelShade"));
        m_shade->setAutoFillBackground(true);
        QPalette pal = m_shade->palette();
        pal.setColor(QPalette::Window, QColor::fromRgba(theme::kPanelShade));
        m_shade->setPalette(pal);
        m_shade->show();
        // Raised above the window's other children, which it has to cover.
        m_shade->raise();
    }
    // After the shade is made, so that it gets its size here too.
    place();
    show();
    raise();
}

QAbstractButton *CentredPanel::addCloseRow(QBoxLayout *layout, const QString &objectName)
{
    if (m_frame == PanelFrame::Sheet) {
        auto *row = new QWidget(this);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->addStretch();
        auto *close = new QPushButton(QStringLiteral("✕"), row);
        close->setObjectName(objectName);
        close->setFlat(true);
        close->setCursor(Qt::PointingHandCursor);
        close->setFont(theme::font(theme::kPanelCloseSize, QFont::Bold));
        close->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }")
                                 .arg(theme::palette(m_dark).destructive.name()));
        // Goes through reject(), so this button closes a dismissable panel only.
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        rowLayout->addWidget(close);
        layout->addWidget(row);
        return close;
    }
    auto *top = new QHBoxLayout;
    top->addStretch();
    auto *close = new QToolButton(this);
    close->setObjectName(objectName);
    close->setIcon(lineIcon(LineIcon::Close, theme::palette(m_dark).destructive, theme::kPanelCloseIconSize));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    top->addWidget(close);
    layout->addLayout(top);
    return close;
}

void CentredPanel::finish(const QVariant &answer)
{
    // Stored before accept(), because that emits finished() and showPanel() reads the answer in
    // its handler.
    m_answer = answer;
    accept();
}

void CentredPanel::reject()
{
    // Esc and a close request come here too.
    if (m_closing == PanelClosing::Dismissable)
        QDialog::reject();
}

CentredPanel *CentredPanel::current()
{
    // An open pop-up panel is taken first. The cast fails for other pop-ups, such as menus, and
    // the search below goes on.
    if (auto *top = qobject_cast<CentredPanel *>(QApplication::activePopupWidget()))
        return top;
    CentredPanel *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *panel = qobject_cast<CentredPanel *>(w);
        // The last match in Qt's list wins, and that list is in no stacking order. Without a match
        // the result is null.
        if (panel && panel->isVisible() && panel->m_closing == PanelClosing::Dismissable)
            found = panel;
    }
    return found;
}

bool CentredPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The window already has its new size when this event arrives. The event is not consumed, so
    // the window still handles it.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return QDialog::eventFilter(watched, event);
}

void CentredPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor background = theme::palette(m_dark).screenBackground;
    switch (m_frame) {
    case PanelFrame::Shaded:
        // The edge keeps a dark panel apart from the dark (or dimmed) page behind it.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(theme::palette(m_dark).panelEdge);
        p.setBrush(background);
        // The pen is one pixel wide and centred on the outline, so half a pixel inwards keeps it
        // whole: a panel 400 wide is outlined from 0.5 to 399.5.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius(m_frame),
                          cornerRadius(m_frame));
        break;
    case PanelFrame::Sheet: {
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius(m_frame), cornerRadius(m_frame));
        // Filled first, so that the edge is drawn over the fill.
        p.fillPath(path, background);
        p.setPen(theme::palette(m_dark).alertSeparator);
        p.drawPath(path);
        break;
    }
    case PanelFrame::Alert:
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::palette(m_dark).alertBackground);
        // No pen is drawn here, so the full rectangle is used without the half-pixel inset.
        p.drawRoundedRect(QRectF(rect()), cornerRadius(m_frame), cornerRadius(m_frame));
        break;
    }
}

void CentredPanel::showEvent(QShowEvent *event)
{
    // Also when shown without present().
    place();
    QDialog::showEvent(event);
}

void CentredPanel::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Goes with every hide, not just with an answer, so the window is never left dimmed; present()
    // makes a new one.
    delete m_shade;
    m_shade = nullptr;
}

QCoro::Task<std::optional<QVariant>> showPanel(CentredPanel *panel)
{
    // Set for every frame, so the panel must be made with new and not be used once the answer is
    // in.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    // The relay is a child of the panel and is deleted with it; the guarded pointer then turns
    // null.
    QPointer<AnswerRelay> relay = new AnswerRelay(panel);
    // The answer comes as the panel closes, not once it is deleted.
    QObject::connect(panel, &QDialog::finished, relay.data(), [relay, panel] { relay->finish(panel->answer()); });
    // Returns without waiting, unlike exec(), so the coroutine is already listening when the
    // operator's answer comes from the event loop.
    panel->present();
    co_return co_await qCoro(relay.data(), &AnswerRelay::done);
}

}  // namespace lumeno
