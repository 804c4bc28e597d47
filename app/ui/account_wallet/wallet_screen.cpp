#include "ui/account_wallet/wallet_screen.h"

#include "data/json.h"
#include "data/repository/operator_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/account_wallet/billing_parts.h"
#include "ui/account_wallet/invoice_detail_screen.h"
#include "ui/account_wallet/make_invoice_screen.h"
#include "ui/account_wallet/wallet_bloc.h"
#include "ui/utils/activity_indicator.h"
#include "ui/utils/page_nav_bar.h"
#include "ui/utils/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace lumeno {

namespace {

// A page with a centred column at most 600 wide in a scroll area.
QWidget *centredColumn(QWidget *parent, const QPalette &pal, QVBoxLayout **column)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget(scroll);
    content->setAutoFillBackground(true);
    content->setPalette(pal);
    auto *centre = new QHBoxLayout(content);
    auto *box = new QWidget(content);
    box->setMaximumWidth(theme::kBillingColumnMaxWidth);
    *column = new QVBoxLayout(box);
    (*column)->setContentsMargins(0, theme::kPagePadding, 0, theme::kPagePadding);
    centre->addStretch();
    centre->addWidget(box, 1);
    centre->addStretch();
    scroll->setWidget(content);
    return scroll;
}

}  // namespace

WalletScreen::WalletScreen(bool dark, Operator op, QWidget *parent) : QWidget(parent), m_dark(dark)
{
    setObjectName(QStringLiteral("WalletScreen"));
    theme::markDark(this, dark);
    const auto colours = theme::palette(dark);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colours.screenBackground);
    pal.setColor(QPalette::WindowText, colours.bodyText);
    setPalette(pal);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new PageNavBar(pickText(QStringLiteral("خرید و صورتحساب"), QStringLiteral("Purchase and billing")),
                                     {}, dark, [this] { popPage(this); }, this));

    m_pages = new QStackedWidget(this);
    auto *loading = new QWidget(m_pages);
    loading->setObjectName(QStringLiteral("loading"));
    auto *ll = new QVBoxLayout(loading);
    ll->addWidget(new ActivityIndicator(colours.primary, loading), 0, Qt::AlignCenter);
    m_pages->addWidget(loading);

    m_content = new QWidget(m_pages);
    m_content->setObjectName(QStringLiteral("content"));
    auto *cl = new QVBoxLayout(m_content);
    cl->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_content);

    auto *failed = new QWidget(m_pages);
    failed->setObjectName(QStringLiteral("failed"));
    auto *fl = new QVBoxLayout(failed);
    fl->addStretch();
    m_failedText = new QLabel(failed);
    m_failedText->setObjectName(QStringLiteral("failedText"));
    m_failedText->setAlignment(Qt::AlignCenter);
    m_failedText->setWordWrap(true);
    m_failedText->setFont(theme::bodyFont());
    fl->addWidget(m_failedText);
    auto *retry = filledButton(pickText(QStringLiteral("تلاش دوباره"), QStringLiteral("Try again")),
                               theme::kUpgradeWidth, theme::kUpgradeHeight, dark, failed);
    retry->setObjectName(QStringLiteral("retryWallet"));
    connect(retry, &QPushButton::clicked, this, [this] {
        m_pages->setCurrentIndex(0);
        m_bloc->add(WalletEventLoadAll{});
    });
    fl->addWidget(retry, 0, Qt::AlignHCenter);
    fl->addStretch();
    m_pages->addWidget(failed);
    layout->addWidget(m_pages, 1);

    m_bloc = new WalletBloc(OperatorRepository::instance(), std::move(op), this);
    connect(m_bloc, &WalletBloc::stateChanged, this, &WalletScreen::render);
    render();
}

QString WalletScreen::shownPage() const
{
    return m_pages->currentWidget()->objectName();
}

void WalletScreen::render()
{
    const WalletState &state = m_bloc->state();
    if (std::holds_alternative<WalletInitial>(state)) {
        m_pages->setCurrentIndex(0);
        m_bloc->add(WalletEventLoadAll{});
    } else if (std::holds_alternative<WalletLoaded>(state)) {
        showContent();
    } else if (const auto *failed = std::get_if<WalletFailed>(&state)) {
        // A reload keeps what was shown; only a first load shows the failure.
        if (m_pages->currentIndex() == 1)
            return;
        m_failedText->setText(failed->gaveUp
                                  ? pickText(QStringLiteral("حساب شما هنوز اعتباری ندارد. کمی بعد دوباره تلاش کنید."),
                                             QStringLiteral("Your account has no credit yet. Try again in a while."))
                                  : pickText(QStringLiteral("دریافت اطلاعات خرید ممکن نشد."),
                                             QStringLiteral("The billing information could not be loaded.")));
        m_pages->setCurrentIndex(2);
    } else {
        QTimer::singleShot(0, this, [this] { reportRefusedInvoice(this, m_dark); });
    }
}

void WalletScreen::showContent()
{
    const auto &loaded = std::get<WalletLoaded>(m_bloc->state());
    const auto &l10n = AppLocalizations::of(this);
    if (QLayoutItem *old = m_content->layout()->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    QVBoxLayout *column = nullptr;
    m_content->layout()->addWidget(centredColumn(m_content, palette(), &column));
    m_column = column;

    auto *heading = new QLabel(pickText(QStringLiteral("اعتبار باقیمانده"), QStringLiteral("Remaning Charge")),
                               column->parentWidget());
    heading->setObjectName(QStringLiteral("remainingHeading"));
    heading->setFont(theme::font(theme::kNavTitleSize, QFont::Bold));
    column->addWidget(heading);
    for (const auto &[title, value] : planInvoiceRows(l10n, loaded.remaining))
        column->addWidget(new RemaningWidget(title, value, m_dark, column->parentWidget()));

    auto *up = filledButton(pickText(QStringLiteral("ارتقاء"), QStringLiteral("Upgrade")), theme::kUpgradeWidth,
                            theme::kUpgradeHeight, m_dark, column->parentWidget());
    up->setObjectName(QStringLiteral("upgradeButton"));
    connect(up, &QPushButton::clicked, this, [this] { upgrade(); });
    column->addWidget(up, 0, Qt::AlignHCenter);
    column->addSpacing(theme::kTileGap);
    addInvoiceList(column, loaded.invoices, m_dark, [this](const Invoice &invoice) { openInvoice(invoice); },
                   column->parentWidget());
    column->addStretch();
    m_pages->setCurrentIndex(1);
}

QCoro::Task<> WalletScreen::upgrade()
{
    QPointer<WalletScreen> self(this);
    const std::optional<Invoice> invoice = co_await makePlanInvoiceDialog(this, m_dark);
    if (!self || !invoice)
        co_return;
    m_bloc->add(WalletEventAddInvoice{*invoice});
}

QCoro::Task<> WalletScreen::openInvoice(Invoice invoice)
{
    co_await showPanel(new InvoiceDetailScreen(this, AppLocalizations::of(this), m_dark, std::move(invoice)));
}


}  // namespace lumeno
