/*
 * Covers a window with a dimmed child widget that carries the body in a centred panel. open()
 * places and shows it, and an event filter on the window places it again on each resize. A press
 * outside the panel and Esc both end in dismiss(), which runs once, emits dismissed and schedules
 * the deletion.
 */
#include "ui/utils/widgets/overlay_dialog.h"

#include "ui/utils/widgets/theme.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace lumeno {

OverlayDialog::OverlayDialog(QWidget *context, QWidget *body, SizeRule size, bool dark)
    : QWidget(context->window()), m_size(std::move(size))
{
    setObjectName(QStringLiteral("overlayDialog"));
    theme::markDark(this, dark);
    setFocusPolicy(Qt::StrongFocus);
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("overlayPanel"));
    m_panel->setAutoFillBackground(true);
    QPalette pal = m_panel->palette();
    pal.setColor(QPalette::Window, theme::palette(dark).screenBackground);
    pal.setColor(QPalette::WindowText, theme::palette(dark).bodyText);
    m_panel->setPalette(pal);
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    body->setParent(m_panel);
    layout->addWidget(body);
    // A child widget is not told when its parent is resized, so the window's own events are
    // watched.
    parentWidget()->installEventFilter(this);
}

void OverlayDialog::open()
{
    place();
    show();
    raise();
    setFocus();
}

OverlayDialog *OverlayDialog::current()
{
    OverlayDialog *found = nullptr;
    for (QWidget *w : QApplication::allWidgets()) {
        auto *dialog = qobject_cast<OverlayDialog *>(w);
        if (dialog && dialog->isVisible() && !dialog->m_done)
            found = dialog;
    }
    return found;
}

void OverlayDialog::dismiss()
{
    if (m_done)
        return;
    // Set before hide() and the signal, so a slot that calls dismiss() again returns at once.
    // Deletion is deferred because this can run inside the dialog's own mouse or key handler.
    m_done = true;
    hide();
    Q_EMIT dismissed();
    deleteLater();
}

void OverlayDialog::place()
{
    const QSize window = parentWidget()->size();
    setGeometry(QRect(QPoint(0, 0), window));
    // The rule's answer is cut to the window: 500x700 asked in an 800x600 window gives 500x600 at
    // (150, 0).
    const QSize panel = m_size(window).boundedTo(window);
    m_panel->setGeometry(QRect(QPoint((window.width() - panel.width()) / 2, (window.height() - panel.height()) / 2),
                               panel));
}

bool OverlayDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void OverlayDialog::mousePressEvent(QMouseEvent *event)
{
    if (!m_panel->geometry().contains(event->position().toPoint()))
        dismiss();
    // Accepted even inside the panel; an ignored press would travel on to the window underneath.
    event->accept();
}

void OverlayDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        dismiss();
    event->accept();
}

void OverlayDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 90));
}

}  // namespace lumeno
