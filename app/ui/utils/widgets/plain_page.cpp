/*
 * Gives a page its theme colours and a vertically centred heading with a wrapped text below it.
 */
#include "ui/utils/widgets/plain_page.h"

#include "ui/utils/widgets/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace lumeno {

void buildPlainPage(QWidget *page, bool dark, const QString &title, const QString &text)
{
    const auto colours = theme::palette(dark);
    // A plain child widget does not paint its palette's Window colour unless this is set.
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, colours.screenBackground);
    pal.setColor(QPalette::WindowText, colours.bodyText);
    page->setPalette(pal);

    // Installed on the page itself, so the page must not have a layout yet: Qt refuses a second
    // one.
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(theme::kPagePadding, theme::kPagePadding, theme::kPagePadding, theme::kPagePadding);
    // This stretch and the one at the end share the spare height equally.
    layout->addStretch();
    auto *heading = new QLabel(title, page);
    heading->setObjectName(QStringLiteral("pageTitle"));
    heading->setFont(theme::font(theme::kPlaceholderTitleSize, theme::kNavTitleWeight));
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    auto *line = new QLabel(text, page);
    line->setObjectName(QStringLiteral("pageText"));
    line->setFont(theme::font(theme::kBodySize));
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    layout->addWidget(line);
    layout->addStretch();
}

}  // namespace lumeno
