/*
 * Builds the WordPress instructions as a scrolling body and puts it into a centred dialog. The
 * three text parts alternate with the controls they speak of: the download button after the first,
 * the id with its copy button after the second. The body knows nothing of the dialog around it;
 * its close button only emits closeRequested(), which the opening function ties to the dialog's
 * reject().
 */
#include "ui/install_widget/wordpress_installation.h"

#include "gen_l10n/app_localizations.h"
#include "ui/install_widget/install_links.h"
#include "ui/utils/widgets/install_parts.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/centred_panel.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace lumeno {

WordpressInstallation::WordpressInstallation(const QString &widgetAu, bool dark, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("wordpressInstallation"));
    // The language is read once, so a dialog already open keeps the texts it was built with.
    const bool persian = isPersian();
    const QStringList segments = wordpressSegments(persian);
    const QColor text = theme::palette(dark).bodyText;

    // The dialog draws the page colour inside its rounded edge; the body
    // paints nothing of its own and keeps off the edge, its scroll bar off
    // the curves.
    auto *outer = new QVBoxLayout(this);
    const int curve = theme::kAutomationPanelRadius;
    outer->setContentsMargins(1, curve, 1, curve);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    auto *layout = new QVBoxLayout(content);
    const int pad = theme::kDialogPadding;
    // The outer layout already keeps the curve's height free, so only the rest of the padding is
    // added: a padding of 24 and a curve of 16 leave 8, and a curve larger than the padding leaves
    // 0, not a negative margin.
    layout->setContentsMargins(pad, std::max(0, pad - curve), pad, std::max(0, pad - curve));
    layout->setSpacing(theme::kSettingsSpacing);

    // Adds at the layout's end, so the calls must stay in between the controls in reading order.
    // The index must be 0, 1 or 2, the parts wordpressSegments() returns.
    auto segment = [&](int i) {
        auto *label = wrappedTextLabel(segments[i], theme::font(theme::kBodySize), text, content);
        label->setObjectName(QStringLiteral("segment%1").arg(i));
        layout->addWidget(label);
    };
    segment(0);
    auto *download = filledButton(pickText("دانلود پلاگین", "Download Plugin"),
                                  content);
    download->setObjectName(QStringLiteral("downloadPlugin"));
    download->setIcon(lineIcon(LineIcon::Download, theme::palette(dark).primaryContrasting, theme::kLineIconSize));
    connect(download, &QPushButton::clicked, this, [] { openInBrowser(wordpressPlugin()); });
    layout->addWidget(download, 0, Qt::AlignHCenter);
    segment(1);
    auto *id = selectableBox(widgetAu, dark, Qt::AlignHCenter, content);
    id->setObjectName(QStringLiteral("widgetId"));
    layout->addWidget(id);
    auto *copy = copyButton([widgetAu] { return widgetAu; }, content);
    copy->setObjectName(QStringLiteral("copyId"));
    layout->addWidget(copy, 0, Qt::AlignHCenter);
    segment(2);
    auto *close = linkButton(pickText("بستن", "Close"),
                             lineIcon(LineIcon::Close, theme::palette(dark).primary, theme::kLineIconSize), content);
    close->setObjectName(QStringLiteral("closeDialog"));
    connect(close, &QPushButton::clicked, this, &WordpressInstallation::closeRequested);
    layout->addWidget(close, 0, Qt::AlignHCenter);
    layout->addStretch();

    scroll->setWidget(content);
    // Must come after setWidget(), which switches the content's own background on; the two lines
    // below would otherwise be undone.
    usePageBackground(scroll, dark);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);  // the scroll area turns it on
    outer->addWidget(scroll);
}

QSize wordpressDialogSize(const QSize &window)
{
    // The height is the same for each window; only the width follows it.
    return QSize(dialogWidth(window.width()), theme::kWordpressDialogHeight);
}

CentredPanel *openWordpressInstallation(QWidget *context, const QString &widgetAu, bool dark)
{
    // Made without a parent and handed to the panel as its body below.
    auto *body = new WordpressInstallation(widgetAu, dark);
    auto *dialog = new CentredPanel(context, dark, &wordpressDialogSize, PanelFrame::Shaded);
    dialog->setBody(body);
    // The dialog deletes itself once closed, so a caller that keeps the returned pointer must
    // watch for that, for instance with a QPointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(body, &WordpressInstallation::closeRequested, dialog, &QDialog::reject);
    dialog->present();
    return dialog;
}

}  // namespace lumeno
