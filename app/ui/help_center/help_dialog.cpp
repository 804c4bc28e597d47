/*
 * Builds the frame that help-centre dialogs share and runs one of them as a panel. A subclass
 * either calls layOutFields for a form or places the cross from makeCloseButton in a layout of its
 * own. The body knows nothing of its panel: it emits chosen or closeRequested, and showHelpDialog
 * ties these to the panel's finish and reject, then awaits the result.
 */
#include "ui/help_center/help_dialog.h"

#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"

#include <QPushButton>
#include <QVBoxLayout>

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

// Installs the body's top-level layout, so it is called once, and not by a body that sets its own.
// The returned button has no click handler yet; the caller connects it.
QPushButton *HelpDialogBody::layOutFields(const QList<QWidget *> &fields, QWidget *filling)
{
    auto *layout = new QVBoxLayout(this);
    const int pad = theme::kHelpRowPadding;
    layout->setContentsMargins(pad, pad / 2, pad, pad);
    layout->setSpacing(0);
    layout->addWidget(makeCloseButton(), 0, Qt::AlignTrailing);
    auto *group = new QVBoxLayout;
    group->setSpacing(theme::kFieldOkGap);
    for (QWidget *field : fields)
        group->addWidget(field, field == filling ? 1 : 0);
    auto *ok = filledButton(pickText("تائید", "OK"), this);
    group->addWidget(ok, 0, Qt::AlignHCenter);
    // Equal stretches above and below the group centre it. With a filling field the group itself
    // takes stretch 1 instead.
    if (!filling)
        layout->addStretch();
    layout->addLayout(group, filling ? 1 : 0);
    if (!filling)
        layout->addStretch();
    return ok;
}

QCoro::Task<std::optional<QVariant>> showHelpDialog(QWidget *context, HelpDialogBody *body,
                                                    CentredPanel::SizeRule size, bool dark)
{
    auto *dialog = new CentredPanel(context, dark, std::move(size), PanelFrame::Shaded);
    dialog->setBody(body);
    // Connected before the panel is awaited, so an early answer is not lost.
    QObject::connect(body, &HelpDialogBody::chosen, dialog, &CentredPanel::finish);
    QObject::connect(body, &HelpDialogBody::closeRequested, dialog, &QDialog::reject);
    co_return co_await showPanel(dialog);
}

}  // namespace lumeno
