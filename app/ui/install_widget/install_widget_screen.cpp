/*
 * Lays out a scrolling page with three ways to install a widget, each under a heading from
 * addHeading(), and an OK button that leaves. The constructor does all the building, from top to
 * bottom, so the order of its statements is the order on the page. Everything shown derives from
 * the widget's id and name, taken once at construction; the buttons' handlers carry their own
 * copies of what they need. The WordPress steps open in a dialog over this page, and the chat page
 * opens in the browser.
 */
#include "ui/install_widget/install_widget_screen.h"

#include "gen_l10n/app_localizations.h"
#include "ui/install_widget/install_links.h"
#include "ui/utils/widgets/install_parts.h"
#include "ui/install_widget/wordpress_installation.h"
#include "ui/utils/core/install_snippet.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumeno {

InstallWidgetScreen::InstallWidgetScreen(MWidget widget, bool dark, QWidget *parent)
    : BarPage(pickText("نصب و راه اندازی", "Install"), QString(), dark,
              {Body::Scrolling, theme::kInstallMaxWidth}, parent),
      m_widget(std::move(widget))
{
    setObjectName(QStringLiteral("InstallWidgetScreen"));
    qDebug().noquote() << "mylog : InstallWidgetScreen created";
    // The parameter was moved into m_widget, so from here on the member is read, not the
    // parameter.
    setTrailingText(m_widget.name);
    QVBoxLayout *col = column();
    const QString au = m_widget.au;

    addHeading(pickText("کد HTML", "HTML Code"),
               pickText("میتوانید کد زیر را در قالب سایت خود قرار دهید",
                        "You can put the following code in your site template"));
    // Aligned left in both languages, since the snippet is code and not prose.
    auto *snippet = selectableBox(getWidgetHtmlCode(au), dark, Qt::AlignLeft, columnWidget());
    snippet->setObjectName(QStringLiteral("snippet"));
    snippet->setWordWrap(false);
    // Its long lines scroll sideways inside the box, so all of what is copied can be read.
    auto *snippetBox = new QScrollArea(columnWidget());
    snippetBox->setObjectName(QStringLiteral("snippetBox"));
    snippetBox->setFrameShape(QFrame::NoFrame);
    // In a right-to-left page the box would otherwise start scrolled to the far end of the lines.
    snippetBox->setLayoutDirection(Qt::LeftToRight);
    snippetBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    snippetBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    snippetBox->setWidget(snippet);
    snippetBox->setWidgetResizable(true);
    // The vertical bar is off, so the box must be as tall as the whole snippet; the extra height
    // leaves room for the sideways bar, which would otherwise cover the last line.
    snippetBox->setFixedHeight(snippet->sizeHint().height() + theme::kEmojiScrollWidth);
    col->addWidget(snippetBox);
    // Built again at the press, as shown.
    auto *copy = copyButton([au] { return getWidgetHtmlCode(au); }, columnWidget());
    copy->setObjectName(QStringLiteral("copySnippet"));
    col->addWidget(copy, 0, Qt::AlignLeading);

    addHeading(pickText("افزونه", "Extensions"),
               pickText("شما میتوانید در پلتفرم هایی مانند وردپرس از افزونه برای نصب لومنو استفاده کنید",
                        "You can install widget by extension"));
    auto *wordpress = new QToolButton(columnWidget());
    wordpress->setObjectName(QStringLiteral("wordpressButton"));
    wordpress->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    wordpress->setIcon(QIcon(QStringLiteral(":/assets/wordpress.png")));
    wordpress->setIconSize(QSize(theme::kWordpressImageSize, theme::kWordpressImageSize));
    wordpress->setText(QStringLiteral("WordPress"));
    wordpress->setFont(theme::bodyFont());
    wordpress->setCursor(Qt::PointingHandCursor);
    wordpress->setAutoRaise(true);
    setTextColour(wordpress, theme::palette(dark).bodyText);
    // The constructor's parameter hides the method of the same name, hence this->dark(), which is
    // asked at the press. The id is captured by value because the local is gone by then.
    connect(wordpress, &QToolButton::clicked, this, [this, au] { openWordpressInstallation(this, au, this->dark()); });
    col->addWidget(wordpress, 0, Qt::AlignLeading);

    addHeading(pickText("آدرس صفحه اختصاصی", "Widget special page address"),
               pickText("لینک زیر، آدرس مستقیم صفحه چت با اپراتور است",
                        "The link below is the direct address of the chat page with the operator"));
    // One address serves both the box and the button, so the page opened is the one shown.
    const QUrl page = widgetChatPage(au);
    auto *link = selectableBox(page.toString(), dark, Qt::AlignLeft, columnWidget());
    link->setObjectName(QStringLiteral("chatPageLink"));
    col->addWidget(link);
    auto *open = linkButton(pickText("بازکردن صفحه", "Open page"),
                            lineIcon(LineIcon::OpenInNew, theme::palette(dark).primary, theme::kLineIconSize),
                            columnWidget());
    open->setObjectName(QStringLiteral("openPage"));
    connect(open, &QPushButton::clicked, this, [page] { openInBrowser(page); });
    col->addWidget(open, 0, Qt::AlignLeading);

    col->addSpacing(theme::kSettingsSpacing);
    auto *ok = filledButton(pickText("تائید", "OK"), columnWidget());
    ok->setObjectName(QStringLiteral("okButton"));
    // Nothing is saved or handed back here; the page just goes.
    connect(ok, &QPushButton::clicked, this, [this] { leave(); });
    col->addWidget(ok, 0, Qt::AlignHCenter);
    // Takes up the height left over, so the parts stay together at the top when the window is
    // taller than they are.
    col->addStretch();
}

// Only traces the closing; the child widgets are deleted by Qt through their parent.
InstallWidgetScreen::~InstallWidgetScreen()
{
    qDebug().noquote() << "mylog : InstallWidgetScreen closed";
}

// Appends to the end of the column, so it must be called just before the widgets it introduces.
// The space goes above the title and sets the section off from the one before; the note wraps, as
// it may be wider than a narrow window.
void InstallWidgetScreen::addHeading(const QString &title, const QString &note)
{
    const QColor text = theme::palette(dark()).bodyText;
    auto *heading = settingsLabel(title, theme::navTitleFont(), text, columnWidget());
    column()->addSpacing(theme::kSettingsSpacing);
    column()->addWidget(heading);
    auto *sub = settingsLabel(note, theme::font(theme::kBodySize), settingsMutedColour(dark()), columnWidget());
    sub->setWordWrap(true);
    column()->addWidget(sub);
}

}  // namespace lumeno
