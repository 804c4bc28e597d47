/*
 * Builds a selectable text box and a copy button, and hands addresses to the platform's launcher.
 */
#include "ui/utils/widgets/install_parts.h"

#include "gen_l10n/app_localizations.h"
#include "platform/services.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/theme.h"
#include "ui/utils/widgets/screen_parts.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

namespace lumeno {

QLabel *selectableBox(const QString &text, bool dark, Qt::Alignment alignment, QWidget *parent)
{
    auto *label = settingsLabel(text, theme::font(theme::kBodySize), theme::palette(dark).bodyText, parent);
    // Set on the label itself, so a right-to-left parent does not pass its direction down to it.
    label->setLayoutDirection(Qt::LeftToRight);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setMargin(theme::kInputPadding);
    // Makes the label fill itself with the palette's Window colour, which is set to the card
    // colour below.
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, theme::palette(dark).card);
    label->setPalette(pal);
    return label;
}

QPushButton *copyButton(std::function<QString()> text, QWidget *parent)
{
    auto *button = linkButton(pickText("کپی", "Copy"),
                              lineIcon(LineIcon::Copy, theme::palette(parent).primary, theme::kLineIconSize),
                              parent);
    // The function lives in the connection as long as the button does, so what it captured must
    // stay valid that long.
    QObject::connect(button, &QPushButton::clicked, button, [text = std::move(text)] {
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setText(text());
    });
    return button;
}

void openInBrowser(const QUrl &url)
{
    // The launcher may be absent or may fail to open the address; both end in the same log line,
    // and the caller is not told.
    const auto &launcher = platform::services().urlLauncher;
    if (!launcher || !launcher->open(url))
        qDebug().noquote() << "mylog : the browser did not open" << url.toString();
}

}  // namespace lumeno
