#include "ui/widget_bot_charge/widget_bot_charge.h"

#include "data/repository/operator_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/account_wallet/billing_parts.h"
#include "ui/utils/activity_indicator.h"
#include "ui/utils/page_nav_bar.h"
#include "ui/utils/theme.h"
#include "ui/widget_bot_charge/make_ai_invoice_screen.h"
#include "ui/widget_bot_charge/widget_bot_charge_bloc.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace lumeno {

WidgetBotCharge::WidgetBotCharge(MWidget widget, bool dark, QWidget *parent) : QWidget(parent), m_dark(dark)
{
    setObjectName(QStringLiteral("WidgetBotCharge"));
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
    layout->addWidget(new PageNavBar(pickText(QStringLiteral("شارژ پنل هوش مصنوعی"), QStringLiteral("AI panel charge")),
                                     widget.name, dark, [this] { popPage(this); }, this));

    m_pages = new QStackedWidget(this);
    auto *loading = new QWidget(m_pages);
    loading->setObjectName(QStringLiteral("loading"));
    (new QVBoxLayout(loading))->addWidget(new ActivityIndicator(colours.primary, loading), 0, Qt::AlignCenter);
    m_pages->addWidget(loading);
    m_content = new QWidget(m_pages);
    m_content->setObjectName(QStringLiteral("content"));
    (new QVBoxLayout(m_content))->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_content);

    auto *failed = new QWidget(m_pages);
    failed->setObjectName(QStringLiteral("failed"));
    auto *fl = new QVBoxLayout(failed);
    fl->addStretch();
    auto *text = new QLabel(pickText(QStringLiteral("دریافت اعتبار هوش مصنوعی ممکن نشد."),
                                     QStringLiteral("The AI credit could not be loaded.")),
                            failed);
    text->setObjectName(QStringLiteral("failedText"));
    text->setAlignment(Qt::AlignCenter);
    text->setFont(theme::bodyFont());
    fl->addWidget(text);
    auto *retry = filledButton(pickText(QStringLiteral("تلاش دوباره"), QStringLiteral("Try again")),
                               theme::kUpgradeWidth, theme::kUpgradeHeight, dark, failed);
    retry->setObjectName(QStringLiteral("retryCharge"));
    connect(retry, &QPushButton::clicked, this, [this] {
        m_pages->setCurrentIndex(0);
        m_bloc->add(WidgetBotChargeLoadAll{});
    });
    fl->addWidget(retry, 0, Qt::AlignHCenter);
    fl->addStretch();
    m_pages->addWidget(failed);
    layout->addWidget(m_pages, 1);

    m_bloc = new WidgetBotChargeBloc(OperatorRepository::instance(), std::move(widget), this);
    connect(m_bloc, &WidgetBotChargeBloc::stateChanged, this, &WidgetBotCharge::render);
    render();
}

QString WidgetBotCharge::shownPage() const
{
    return m_pages->currentWidget()->objectName();
}

void WidgetBotCharge::render()
{
    const auto &state = m_bloc->state();
    if (std::holds_alternative<WidgetBotChargeInitial>(state)) {
        m_pages->setCurrentIndex(0);
        m_bloc->add(WidgetBotChargeLoadAll{});
    } else if (std::holds_alternative<WidgetBotChargeLoaded>(state)) {
        showContent();
    } else if (std::holds_alternative<WidgetBotChargeFailed>(state)) {
        m_pages->setCurrentIndex(2);
    } else {
        QTimer::singleShot(0, this, [this] { reportRefusedInvoice(this, m_dark); });
    }
}

void WidgetBotCharge::showContent()
{
    const auto &loaded = std::get<WidgetBotChargeLoaded>(m_bloc->state());
    m_unitPrice = unitPriceOf(loaded.dollarPrice);
    if (QLayoutItem *old = m_content->layout()->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    auto *scroll = new QScrollArea(m_content);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *inner = new QWidget(scroll);
    inner->setAutoFillBackground(true);
    inner->setPalette(palette());
    auto *centre = new QHBoxLayout(inner);
    auto *box = new QWidget(inner);
    box->setMaximumWidth(theme::kBillingColumnMaxWidth);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, theme::kPagePadding, 0, theme::kPagePadding);
    centre->addStretch();
    centre->addWidget(box, 1);
    centre->addStretch();
    scroll->setWidget(inner);
    m_content->layout()->addWidget(scroll);

    column->addWidget(new RemaningWidget(pickText(QStringLiteral("اعتبار باقیمانده"), QStringLiteral("Remaning Charge")),
                                         loaded.remaining + QLatin1Char('$'), m_dark, box));
    auto *more = filledButton(QStringLiteral("+ ") + pickText(QStringLiteral("افزایش اعتبار"),
                                                              QStringLiteral("AI Charge increase")),
                              theme::kUpgradeWidth + 30, theme::kAiChargeButtonHeight, m_dark, box);
    more->setObjectName(QStringLiteral("increaseButton"));
    connect(more, &QPushButton::clicked, this, [this] { increase(); });
    column->addWidget(more, 0, Qt::AlignTrailing);
    column->addSpacing(theme::kTileGap);
    addInvoiceList(column, loaded.invoices, m_dark, [this](const Invoice &invoice) { openInvoice(invoice); }, box);
    column->addStretch();
    m_pages->setCurrentIndex(1);
}

QCoro::Task<> WidgetBotCharge::increase()
{
    QPointer<WidgetBotCharge> self(this);
    auto *dialog = new MakeAiInvoiceScreen(this, m_dark, m_unitPrice, AppLocalizations::of(this));
    const auto result = co_await showPanel(dialog);
    if (!self || !result || !result->canConvert<Invoice>())
        co_return;
    m_bloc->add(WidgetBotChargeAddInvoice{result->value<Invoice>()});
}

QCoro::Task<> WidgetBotCharge::openInvoice(Invoice invoice)
{
    co_await showPanel(new AiInvoiceDetailScreen(this, AppLocalizations::of(this), m_dark, std::move(invoice)));
}

}  // namespace lumeno
