/*
 * Shows a rounded popup over the context's window and turns its outcome into a value to await.
 * showPanel() wires a relay to the panel's signals and then shows it; finish() reports a result,
 * and every hiding reports a dismissal, which becomes nullopt.
 */
#include "ui/utils/widgets/modal_panel.h"

#include "ui/utils/core/answer_relay.h"
#include "ui/utils/widgets/theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QCoro/QCoroSignal>

namespace lumeno {

ModalPanel::ModalPanel(QWidget *context, int height, bool dark)
    : QWidget(context ? context->window() : nullptr, Qt::Popup | Qt::FramelessWindowHint), m_dark(dark)
{
    setObjectName(QStringLiteral("modalPanel"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    theme::markDark(this, dark);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, theme::palette(dark).bodyText);
    setPalette(pal);
    QWidget *win = parentWidget();
    // Centred over the window in global coordinates, as a popup is placed on the screen. A panel
    // taller than the window starts at its top edge; a null context gives a fixed 1280 by 800
    // frame.
    const QRect frame = win ? QRect(win->mapToGlobal(QPoint(0, 0)), win->size()) : QRect(0, 0, 1280, 800);
    const int w = panelWidth(frame.width());
    setGeometry(frame.x() + (frame.width() - w) / 2, frame.y() + std::max(0, (frame.height() - height) / 2), w,
                height);
}

int ModalPanel::panelWidth(int windowWidth)
{
    return windowWidth >= theme::kPanelWideWindow ? windowWidth - theme::kPanelWideMargin
                                                   : windowWidth - theme::kPanelNarrowMargin;
}

// The result must go out before close(): closing hides the panel, and hideEvent() then sends the
// relay nullopt.
void ModalPanel::finish(const QVariant &result)
{
    Q_EMIT answered(result);
    close();
}

QWidget *ModalPanel::makeCloseRow()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    auto *close = new QPushButton(QStringLiteral("✕"), row);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setFlat(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setFont(theme::font(theme::kPanelCloseSize, QFont::Bold));
    close->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }")
                             .arg(QColor::fromRgba(theme::kDestructive).name()));
    // Closes without finish(), so the caller gets nullopt.
    connect(close, &QPushButton::clicked, this, [this] { this->close(); });
    layout->addWidget(close);
    return row;
}

void ModalPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset puts the one-pixel outline on pixel centres and keeps it inside the
    // widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme::kPanelRadius, theme::kPanelRadius);
    p.fillPath(path, theme::palette(m_dark).screenBackground);
    p.setPen(QColor::fromRgba(m_dark ? theme::kDarkAlertSeparator : theme::kAlertSeparator));
    p.drawPath(path);
}

// Catches every way out, a click outside the popup included.
void ModalPanel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    Q_EMIT dismissed();
}

QCoro::Task<std::optional<QVariant>> showPanel(ModalPanel *panel)
{
    // Connected before show(), so no early answer is missed.
    QPointer<AnswerRelay> relay = new AnswerRelay(panel);
    QObject::connect(panel, &ModalPanel::answered, relay.data(),
                     [relay](const QVariant &result) { relay->finish(result); });
    // The answer comes as the panel closes, not once it is deleted.
    QObject::connect(panel, &ModalPanel::dismissed, relay.data(), [relay] { relay->finish(std::nullopt); });
    panel->show();
    co_return co_await qCoro(relay.data(), &AnswerRelay::done);
}

}  // namespace lumeno
