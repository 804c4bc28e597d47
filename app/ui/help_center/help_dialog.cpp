#include "ui/help_center/help_dialog.h"

#include "ui/utils/core/answer_relay.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/theme.h"

#include <QPointer>
#include <QPushButton>
#include <QCoro/QCoroSignal>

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
    close->setIcon(lineIcon(LineIcon::Close, QColor::fromRgba(theme::kDestructive), theme::kHelpCloseIconSize));
    close->setFixedSize(theme::kHelpCloseButtonSize, theme::kHelpCloseButtonSize);
    close->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    connect(close, &QPushButton::clicked, this, &HelpDialogBody::closeRequested);
    return close;
}

int helpDialogWidth(int windowWidth)
{
    return windowWidth >= theme::kWideDialogWindow ? windowWidth - theme::kHelpDialogWideMargin
                                                   : windowWidth - theme::kNarrowDialogMargin;
}

QCoro::Task<std::optional<QVariant>> showHelpDialog(QWidget *context, HelpDialogBody *body,
                                                    OverlayDialog::SizeRule size, bool dark)
{
    auto *dialog = new OverlayDialog(context, body, std::move(size), dark);
    QPointer<AnswerRelay> relay = new AnswerRelay(dialog);
    QObject::connect(body, &HelpDialogBody::chosen, relay.data(), [relay, dialog](const QVariant &result) {
        relay->finish(result);
        dialog->dismiss();
    });
    QObject::connect(body, &HelpDialogBody::closeRequested, dialog, &OverlayDialog::dismiss);
    QObject::connect(dialog, &OverlayDialog::dismissed, relay.data(), [relay] { relay->finish(std::nullopt); });
    dialog->open();
    co_return co_await qCoro(relay.data(), &AnswerRelay::done);
}

}  // namespace lumeno
