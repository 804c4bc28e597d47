/*
 * Lays a page out top to bottom: the navigation bar as the first item, then a body picked once, in
 * the constructor, by the shape. Three of the shapes have their column from the start. A Loading
 * body is a stack of three pages in a fixed order, indicator, content and failure, and has no
 * column until freshContent() makes one. From there the subclass moves it with freshContent() and
 * showFailed(), while the failure's button returns to the indicator and calls retry(). Leaving
 * goes from the bar through back() and leave() to the page stack around the page.
 */
#include "ui/utils/widgets/bar_page.h"

#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/activity_indicator.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/page_nav_bar.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace lumeno {

namespace {

// Mirrors a shown vertical scroll bar's width on the other side of a layout.
class ScrollBarBalance : public QObject {
public:
    // The filter is a child of the scroll area and goes with it. The margins are read once, here,
    // so `centre` must already have the ones it is to keep.
    ScrollBarBalance(QScrollArea *scroll, QLayout *centre)
        : QObject(scroll),
          m_scroll(scroll),
          m_bar(scroll->verticalScrollBar()),
          m_centre(centre),
          m_margins(centre->contentsMargins())
    {
        m_bar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_bar && (event->type() == QEvent::Show || event->type() == QEvent::Hide ||
                                 event->type() == QEvent::Resize))
            balance();
        return QObject::eventFilter(watched, event);
    }

private:
    void balance()
    {
        // The bar stands at one edge (the left one right to left): the same
        // width is kept free at the other.
        QMargins m = m_margins;
        // With a bar 12 wide in an area of 400, standing at x 388, the left margin grows by 12;
        // standing at x 0, the right one does. A hidden bar gives the first margins back.
        if (m_bar->isVisible()) {
            if (m_bar->mapTo(m_scroll, QPoint(0, 0)).x() < m_scroll->width() / 2)
                m.setRight(m.right() + m_bar->width());
            else
                m.setLeft(m.left() + m_bar->width());
        }
        // A resize that leaves the bar's width alone ends here, without new margins.
        if (m != m_centre->contentsMargins())
            m_centre->setContentsMargins(m);
    }

    QScrollArea *m_scroll;
    QScrollBar *m_bar;
    QLayout *m_centre;
    // Each sum starts from these, so repeated events do not add the bar's width twice.
    QMargins m_margins;
};

// A scroll area holding a centred column at most the billing width; `column` gets its layout.
QScrollArea *centredColumn(QWidget *parent, QVBoxLayout **column)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget(scroll);
    content->setAutoFillBackground(true);
    content->setPalette(parent->palette());
    auto *centre = new QHBoxLayout(content);
    auto *box = new QWidget(content);
    box->setMaximumWidth(theme::kBillingColumnMaxWidth);
    *column = new QVBoxLayout(box);
    (*column)->setContentsMargins(0, theme::kPagePadding, 0, theme::kPagePadding);
    centre->addStretch();
    // Only the box has a stretch factor, so it takes the width first, up to its maximum, and the
    // sides share the rest: 1000 free with a maximum of 600 leaves 200 on each side.
    centre->addWidget(box, 1);
    centre->addStretch();
    scroll->setWidget(content);
    // The column stays in the middle of the page, under the bar's title,
    // when a scroll bar takes its width from one side: as much is kept free
    // on the other.
    new ScrollBarBalance(scroll, centre);
    return scroll;
}

// The padded column of at most `maxWidth`, centred; `expanding` when it takes the whole height.
QWidget *paddedColumn(QWidget *parent, int maxWidth, bool expanding, QVBoxLayout **column)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QStringLiteral("pageColumn"));
    widget->setMaximumWidth(maxWidth);
    widget->setSizePolicy(QSizePolicy::Expanding, expanding ? QSizePolicy::Expanding : QSizePolicy::Preferred);
    *column = new QVBoxLayout(widget);
    (*column)->setContentsMargins(0, 0, 0, 0);
    (*column)->setSpacing(theme::kSettingsSpacing);
    return widget;
}

QHBoxLayout *paddedCentre(QWidget *parent)
{
    // With a null parent the layout has no owner until the caller adds it to another one.
    auto *centre = new QHBoxLayout(parent);
    const int pad = theme::kPagePadding;
    centre->setContentsMargins(pad, pad, pad, pad);
    return centre;
}

}  // namespace

BarPage::BarPage(const QString &title, const QString &trailing, bool dark, const Shape &shape, QWidget *parent)
    : QWidget(parent), m_dark(dark), m_title(title)
{
    theme::markDark(this, dark);
    fillScreenBackground(this, dark);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, theme::palette(dark).bodyText);
    // Set before the body is built, since centredColumn() takes over the palette it finds on its
    // parent.
    setPalette(pal);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // Builds the first bar, so m_layout must exist by now.
    setTrailingText(trailing);

    switch (shape.body) {
    case Body::Scrolling: {
        auto *scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("pageScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *viewport = new QWidget(scroll);
        viewport->setAutoFillBackground(false);
        QHBoxLayout *centre = paddedCentre(viewport);
        m_columnWidget = paddedColumn(viewport, shape.maxWidth, false, &m_column);
        centre->addStretch();
        // The top alignment keeps a short column at its own height instead of stretching it over
        // the viewport.
        centre->addWidget(m_columnWidget, 1, Qt::AlignTop);
        centre->addStretch();
        scroll->setWidget(viewport);
        usePageBackground(scroll, dark);
        m_layout->addWidget(scroll, 1);
        break;
    }
    case Body::Filling: {
        // Made without a parent because the page already has m_layout, and a widget takes one
        // layout only; addLayout() below adopts it.
        auto *centre = paddedCentre(nullptr);
        m_columnWidget = paddedColumn(this, shape.maxWidth, true, &m_column);
        centre->addStretch();
        centre->addWidget(m_columnWidget, 1);
        centre->addStretch();
        m_layout->addLayout(centre, 1);
        break;
    }
    case Body::Figures:
        m_layout->addWidget(centredColumn(this, &m_column), 1);
        // The column's layout sits on the box inside the scroll area, so that box is the column
        // widget here.
        m_columnWidget = m_column->parentWidget();
        break;
    case Body::Loading:
        buildLoading(shape.failure);
        break;
    case Body::Own:
        break;
    }
}

void BarPage::buildLoading(const QString &failure)
{
    // The order of the addWidget() calls is a rule: 0 is the indicator, 1 the content, 2 the
    // failure, and the show methods use these numbers.
    m_pages = new QStackedWidget(this);
    auto *loading = new QWidget(m_pages);
    loading->setObjectName(QStringLiteral("loading"));
    (new QVBoxLayout(loading))->addWidget(new ActivityIndicator(theme::palette(m_dark).primary, loading), 0,
                                          Qt::AlignCenter);
    m_pages->addWidget(loading);
    m_content = new QWidget(m_pages);
    m_content->setObjectName(QStringLiteral("content"));
    (new QVBoxLayout(m_content))->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_content);

    QPushButton *again = nullptr;
    m_failed = makeReadFailure(m_pages, m_dark, &again, failure);
    m_failed->setObjectName(QStringLiteral("failed"));
    connect(again, &QPushButton::clicked, this, [this] {
        // The indicator comes first, so a retry that ends at once can still put its content or
        // failure on top.
        showLoading();
        retry();
    });
    m_pages->addWidget(m_failed);
    m_layout->addWidget(m_pages, 1);
    // Kept as the text showFailed() falls back to.
    m_failure = failure;
}

void BarPage::setTrailingText(const QString &text)
{
    // The first call has to pass even with an empty text, which equals the initial m_trailing;
    // hence the test for a bar.
    if (m_navBar && text == m_trailing)
        return;
    m_trailing = text;
    // The bar is built with the name it shows.
    auto *bar = new PageNavBar(m_title, text, m_dark, [this] { back(); }, this);
    if (m_navBar) {
        m_layout->replaceWidget(m_navBar, bar);
        m_navBar->hide();
        // The old bar is hidden at once but deleted from the event loop, so code of its own that
        // is still running can finish.
        m_navBar->deleteLater();
    } else {
        m_layout->insertWidget(0, bar);
    }
    m_navBar = bar;
    // Looked up anew for each bar: a pointer from backButton() does not outlast a change of the
    // trailing text.
    m_back = bar->findChild<QPushButton *>(QStringLiteral("backButton"));
}

void BarPage::leave(const QVariant &result)
{
    if (m_leaving)
        return;
    // The flag is not cleared again, so the first result counts and later calls are dropped.
    m_leaving = true;
    // The page is the timer's context, so nothing is popped if it is destroyed before the timer
    // fires.
    QTimer::singleShot(0, this, [this, result] {
        if (auto *stack = PageStack::of(this))
            stack->pop(result);
        else
            qWarning().noquote() << "mylog : a page is not inside a page stack";
    });
}

ActivityIndicator *BarPage::addIndicator(const QString &objectName)
{
    // Needs a column: on a Loading page, call it after freshContent().
    auto *indicator = new ActivityIndicator(theme::palette(m_dark).bodyText, m_columnWidget);
    indicator->setObjectName(objectName);
    m_column->addWidget(indicator, 0, Qt::AlignHCenter);
    return indicator;
}

QString BarPage::shownPage() const
{
    // The answer is the object name given in buildLoading(), so renaming those widgets changes it.
    // A page without the stack answers an empty string.
    return m_pages ? m_pages->currentWidget()->objectName() : QString();
}

void BarPage::showLoading()
{
    m_pages->setCurrentIndex(0);
}

void BarPage::showFailed(const QString &text)
{
    // The text is set every time, so one from an earlier failure does not stay when the new call
    // brings none.
    setReadFailureText(m_failed, text.isEmpty() ? m_failure : text);
    m_pages->setCurrentIndex(2);
}

bool BarPage::showsContent() const
{
    return m_pages && m_pages->currentIndex() == 1;
}

QVBoxLayout *BarPage::freshContent()
{
    // The content layout holds one item at most. Taking it out does not delete its widget, so both
    // are deleted, and at once: pointers into the old column end here, and no handler of a widget
    // inside it may be the caller.
    if (QLayoutItem *old = m_content->layout()->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    m_column = nullptr;
    m_content->layout()->addWidget(centredColumn(m_content, &m_column));
    m_columnWidget = m_column->parentWidget();
    m_pages->setCurrentIndex(1);
    return m_column;
}

}  // namespace lumeno
