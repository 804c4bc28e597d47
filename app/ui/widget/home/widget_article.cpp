/*
 * Builds the page for one help article: a back button, a divider and a scrolling column with one
 * view per block. The constructor does all of it once, from the page's own copies of the article
 * and the widget, so a later change to either does not reach an open page. After that only the
 * back button acts, leaving the page through its stack or its window.
 */
#include "ui/widget/home/widget_article.h"

#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/theme.h"
#include "ui/utils/widgets/help_element_view.h"

#include <QFrame>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lumeno {

WidgetArticle::WidgetArticle(HelpQustion question, MWidget widget, QWidget *parent)
    : QWidget(parent), m_question(std::move(question)), m_widget(std::move(widget))
{
    setObjectName(QStringLiteral("widgetArticle"));
    // The article as the visitor's widget shows it: in the light colours, whatever the console's mode.
    const bool dark = false;
    theme::markDark(this, dark);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, theme::palette(dark).screenBackground);
    setPalette(pal);
    // The widget's colour is optional; without one the button takes the palette's primary. The
    // number is read as ARGB, but accent.name() in the style sheet below writes only #rrggbb.
    const QColor accent =
        m_widget.config.color ? QColor::fromRgba(QRgb(*m_widget.config.color)) : theme::palette(dark).primary;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_back = new QPushButton(pickText("بازگشت", "Back"), this);
    m_back->setObjectName(QStringLiteral("articleBack"));
    m_back->setIcon(lineIcon(LineIcon::BackChevron, accent, 20));
    m_back->setFlat(true);
    m_back->setFont(theme::navActionFont());
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 10px 14px; text-align: right; }")
                              .arg(accent.name()));
    connect(m_back, &QPushButton::clicked, this, &WidgetArticle::back);
    auto *top = new QHBoxLayout;
    top->addWidget(m_back);
    top->addStretch();
    layout->addLayout(top);
    auto *divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("articleDivider"));
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(
        QStringLiteral("color: %1;").arg(theme::palette(dark).paneDivider.name()));
    layout->addWidget(divider);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("articleElements"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The blocks wrap to the page's width.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget(scroll);
    body->setAutoFillBackground(true);
    body->setPalette(pal);
    auto *list = new QVBoxLayout(body);
    list->setContentsMargins(24, 16, 24, 16);
    list->setSpacing(12);
    const AppLocalizations &l10n = AppLocalizations::of(this);
    for (const HelpElement &element : m_question.elements) {
        QWidget *view = toWidget(element, l10n, dark, body);
        // Kept in the article's order for elementViews(). These are plain pointers; the views
        // belong to body.
        m_elements << view;
        list->addWidget(view);
    }
    // Takes up the spare height, so a short article stays at the top instead of spreading its
    // blocks.
    list->addStretch();
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);
}

void WidgetArticle::back()
{
    // Pops only when this page is on top and another lies beneath it, so a click can neither
    // remove a different page nor empty the stack.
    PageStack *stack = PageStack::of(this);
    if (stack && stack->top() == this && stack->depth() > 1)
        stack->pop();
    else if (isWindow())
        close();
}

}  // namespace lumeno
