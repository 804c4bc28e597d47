/*
 * Puts a navigation bar over a stack of three pages, indicator, content and failure, and supplies
 * the colours and the centred column such pages use. The indicator shows first, as the stack's
 * first page. The subclass then calls freshContent() and fills the column it gets, or calls
 * showFailed(); the failure's button shows the indicator again and calls retry().
 */
#include "ui/utils/widgets/billing_page.h"

#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/billing_parts.h"
#include "ui/utils/widgets/activity_indicator.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/page_nav_bar.h"
#include "ui/utils/widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace lumeno {

void dressPage(QWidget *page, bool dark)
{
    theme::markDark(page, dark);
    const auto colours = theme::palette(dark);
    // A child widget does not paint its Window colour by itself; this makes it do so.
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, colours.screenBackground);
    pal.setColor(QPalette::WindowText, colours.bodyText);
    page->setPalette(pal);
}

QScrollArea *centredColumn(QWidget *parent, QVBoxLayout **column)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget(scroll);
    content->setAutoFillBackground(true);
    // Taken from the parent as it is now, so dress the page before making a column in it.
    content->setPalette(parent->palette());
    auto *centre = new QHBoxLayout(content);
    auto *box = new QWidget(content);
    box->setMaximumWidth(theme::kBillingColumnMaxWidth);
    *column = new QVBoxLayout(box);
    (*column)->setContentsMargins(0, theme::kPagePadding, 0, theme::kPagePadding);
    centre->addStretch();
    // The stretch factor lets the box grow before the empty sides do: they get width only once the
    // box is at its maximum.
    centre->addWidget(box, 1);
    centre->addStretch();
    scroll->setWidget(content);
    return scroll;
}

BillingPage::BillingPage(const QString &title, const QString &trailing, bool dark, const QString &failure,
                         QWidget *parent)
    : QWidget(parent), m_dark(dark)
{
    dressPage(this, dark);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new PageNavBar(title, trailing, dark, [this] { popPage(this); }, this));

    m_pages = new QStackedWidget(this);
    auto *loading = new QWidget(m_pages);
    loading->setObjectName(QStringLiteral("loading"));
    (new QVBoxLayout(loading))->addWidget(new ActivityIndicator(theme::palette(dark).primary, loading), 0,
                                          Qt::AlignCenter);
    m_pages->addWidget(loading);
    m_content = new QWidget(m_pages);
    m_content->setObjectName(QStringLiteral("content"));
    (new QVBoxLayout(m_content))->setContentsMargins(0, 0, 0, 0);
    // The second page, index 1; the show methods rely on the order in which the three are added.
    m_pages->addWidget(m_content);

    QPushButton *again = nullptr;
    m_failed = makeReadFailure(m_pages, dark, &again, failure);
    m_failed->setObjectName(QStringLiteral("failed"));
    connect(again, &QPushButton::clicked, this, [this] {
        // Before retry(), so that an outcome reached within that call is not covered by the
        // indicator again.
        showLoading();
        retry();
    });
    m_pages->addWidget(m_failed);
    layout->addWidget(m_pages, 1);
    m_failure = failure;
}

QString BillingPage::shownPage() const
{
    return m_pages->currentWidget()->objectName();
}

void BillingPage::showLoading()
{
    m_pages->setCurrentIndex(0);
}

void BillingPage::showFailed(const QString &text)
{
    // An empty text brings back the one given to the constructor.
    setReadFailureText(m_failed, text.isEmpty() ? m_failure : text);
    m_pages->setCurrentIndex(2);
}

bool BillingPage::showsContent() const
{
    return m_pages->currentIndex() == 1;
}

QVBoxLayout *BillingPage::freshContent()
{
    // Everything in the old column is deleted right here, so widgets kept from it are gone after
    // this call.
    if (QLayoutItem *old = m_content->layout()->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    QVBoxLayout *column = nullptr;
    m_content->layout()->addWidget(centredColumn(m_content, &column));
    // The column is still empty when it is shown; the caller fills it before returning to the
    // event loop.
    m_pages->setCurrentIndex(1);
    return column;
}

}  // namespace lumeno
