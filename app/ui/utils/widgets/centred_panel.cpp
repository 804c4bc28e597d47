#include "ui/utils/widgets/centred_panel.h"

#include "ui/utils/widgets/theme.h"

#include "ui/utils/widgets/line_icons.h"

#include <QBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace lumeno {

QSize PanelSize::in(const QSize &window) const
{
    int width = window.width() - theme::kVisitDialogNarrowInset;
    if (window.width() >= theme::kVisitDialogWideFrom)
        width = wideWidth > 0 ? wideWidth : window.width() - wideInset;
    const int h = height > 0 ? height : window.height() - heightInset;
    // A window narrower than the inset would give no panel at all.
    return {qMax(width, theme::kPanelMinWidth), qMax(h, theme::kPanelMinWidth)};
}

CentredPanel::CentredPanel(QWidget *context, bool dark, PanelSize size)
    : QDialog(context ? context->window() : nullptr, Qt::Popup | Qt::FramelessWindowHint),
      m_dark(dark),
      m_size(size)
{
    setAttribute(Qt::WA_TranslucentBackground);
    theme::markDark(this, dark);
}

void CentredPanel::present()
{
    if (QWidget *window = parentWidget()) {
        const QSize size = m_size.in(window->size());
        resize(size);
        const QPoint centre = window->mapToGlobal(window->rect().center());
        move(centre - QPoint(size.width() / 2, size.height() / 2));
    }
    show();
}

QToolButton *CentredPanel::addCloseRow(QBoxLayout *layout, const QString &objectName)
{
    auto *top = new QHBoxLayout;
    top->addStretch();
    auto *close = new QToolButton(this);
    close->setObjectName(objectName);
    close->setIcon(lineIcon(LineIcon::Close, QColor::fromRgba(theme::kDestructive), theme::kPanelCloseIconSize));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    top->addWidget(close);
    layout->addLayout(top);
    return close;
}

void CentredPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor::fromRgba(m_dark ? theme::kDarkInfoDivider : theme::kInfoDivider));
    p.setBrush(theme::palette(m_dark).screenBackground);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme::kAutomationPanelRadius, theme::kAutomationPanelRadius);
}

}  // namespace lumeno
