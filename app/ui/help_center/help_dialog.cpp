#include "ui/help_center/help_dialog.h"

#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/theme.h"

#include <QPushButton>

namespace lumeno {

HelpDialogBody::HelpDialogBody(bool dark, QWidget *parent) : QWidget(parent), m_dark(dark)
{
    theme::markDark(this, dark);
}

QPushButton *HelpDialogBody::makeCloseButton()
{
    auto *close = new QPushButton(this);
    close->setObjectName(QStringLiteral("closeDialog"));
    close->setFlat(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setIcon(lineIcon(LineIcon::Close, theme::palette(m_dark).destructive, theme::kPanelCloseIconSize));
    close->setFixedSize(theme::kHelpCloseButtonSize, theme::kHelpCloseButtonSize);
    close->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    connect(close, &QPushButton::clicked, this, &HelpDialogBody::closeRequested);
    return close;
}

int helpDialogWidth(int windowWidth)
{
    return windowWidth >= theme::kDialogWideFrom ? windowWidth - theme::kDialogWideInset
                                                   : windowWidth - theme::kDialogNarrowInset;
}

QCoro::Task<std::optional<QVariant>> showHelpDialog(QWidget *context, HelpDialogBody *body,
                                                    CentredPanel::SizeRule size, bool dark)
{
    auto *dialog = new CentredPanel(context, dark, std::move(size), PanelFrame::Shaded);
    dialog->setBody(body);
    QObject::connect(body, &HelpDialogBody::chosen, dialog, &CentredPanel::finish);
    QObject::connect(body, &HelpDialogBody::closeRequested, dialog, &QDialog::reject);
    co_return co_await showPanel(dialog);
}

}  // namespace lumeno
