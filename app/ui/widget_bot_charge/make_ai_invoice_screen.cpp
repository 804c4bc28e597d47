/*
 * Holds two panels for charging the AI bot. The first lets the user pick a dollar amount on a
 * slider, updates the price and the estimated number of answers with each change, and finishes
 * with a new invoice as its result. The second shows a given invoice with its payment button. In
 * the first panel m_dollars is the one source for the label, the note and the invoice, so they
 * agree.
 */
#include "ui/widget_bot_charge/make_ai_invoice_screen.h"

#include "data/json.h"
#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/billing_parts.h"
#include "data/clock.h"
#include "server/codes.h"
#include "ui/utils/core/prices.h"
#include "ui/utils/widgets/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumeno {

MakeAiInvoiceScreen::MakeAiInvoiceScreen(QWidget *context, bool dark, qint64 unitPrice, const AppLocalizations &l10n)
    : CentredPanel(context, dark, PanelSize{0, theme::kDialogWideInset, theme::kAiOrderHeight, 0}, PanelFrame::Sheet), m_l10n(l10n), m_unitPrice(unitPrice)
{
    setObjectName(QStringLiteral("MakeAiInvoiceScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(theme::kPagePadding, theme::kDialogPadding / 2, theme::kPagePadding,
                               theme::kDialogPadding);
    addCloseRow(layout, QStringLiteral("closeButton"));
    m_price = new QLabel(this);
    m_price->setObjectName(QStringLiteral("priceWords"));
    m_price->setAlignment(Qt::AlignCenter);
    m_price->setFont(theme::font(theme::kPriceWordsSize, QFont::Bold));
    layout->addWidget(m_price);
    // The slider runs from 5 to 100 dollars and starts at m_dollars, so the first price matches
    // its position.
    m_row = new ContinuousSliderRow(pickText(l10n, "دلار", "Dollar"), 5, 100, m_dollars,
                                    dark, this);
    connect(m_row, &ContinuousSliderRow::valueChanged, this, [this](int v) {
        m_dollars = v;
        reprice();
    });
    layout->addWidget(m_row);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("answersNote"));
    m_note->setFont(theme::font(theme::kBillingTitleSize));
    layout->addWidget(m_note);
    layout->addStretch();
    auto *make = filledButton(pickText(l10n, "ساخت صورتحساب", "Make Invoice"),
                              theme::kPrimaryButtonWidth, theme::kPrimaryButtonHeight, this);
    make->setObjectName(QStringLiteral("makeInvoice"));
    connect(make, &QPushButton::clicked, this, &MakeAiInvoiceScreen::makeInvoice);
    layout->addWidget(make, 0, Qt::AlignHCenter);
    // Fills in the price and the note before the slider is first moved. It has to follow the
    // creation of both labels.
    reprice();
}

qint64 MakeAiInvoiceScreen::price() const
{
    return aiPriceCalculatore(m_dollars, m_unitPrice);
}

QString MakeAiInvoiceScreen::priceText() const
{
    return m_price->text();
}

QString MakeAiInvoiceScreen::noteText() const
{
    return m_note->text();
}

qint64 MakeAiInvoiceScreen::estimatedAnswers(int dollars)
{
    // The division is done in floating point and the fraction is cut off: 5 dollars give 833
    // answers and 100 give 16666.
    return qint64(dollars / 0.006);
}

Invoice MakeAiInvoiceScreen::makeAiInvoice(int dollars, qint64 price)
{
    Invoice invoice;
    invoice.code = generateNumericCode(10) + QStringLiteral("-aibot");
    invoice.account = QStringLiteral("account-ai");
    // For an AI invoice this field carries the dollars paid for, not a number of conversations.
    // AiInvoiceDetailScreen relies on that when it prints the value with a dollar sign.
    invoice.conversations = dollars;
    invoice.modifyDate = nowMillis();
    invoice.price = price;
    invoice.status = QStringLiteral("wait");
    return invoice;
}

void MakeAiInvoiceScreen::reprice()
{
    m_price->setText(priceToWords(price()));
    QString note = QStringLiteral("*") + pickText(m_l10n, "تقریبا 200 پرسش و پاسخ با انقضای نامحدود",
                                                  "Almost 200 questions and answers with unlimited expiration");
    // The 200 in the text is a placeholder for the estimate, so at 5 dollars the note says 833.
    // Each translation must keep the digits 200 exactly, or the number will not be replaced.
    m_note->setText(note.replace(QStringLiteral("200"), QString::number(estimatedAnswers(m_dollars))));
}

void MakeAiInvoiceScreen::makeInvoice()
{
    // The result is an Invoice inside a QVariant, so the receiver has to read it back as that
    // type.
    finish(QVariant::fromValue(makeAiInvoice(m_dollars, price())));
}

// Shows the invoice as it was made: the price comes from the invoice and is not worked out again
// from a unit price.
AiInvoiceDetailScreen::AiInvoiceDetailScreen(QWidget *context, const AppLocalizations &l10n, bool dark,
                                             Invoice invoice)
    : CentredPanel(context, dark, PanelSize{0, theme::kDialogWideInset, theme::kAiDetailHeight, 0}, PanelFrame::Sheet)
{
    setObjectName(QStringLiteral("AiInvoiceDetailScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(theme::kPagePadding, theme::kDialogPadding / 2, theme::kPagePadding,
                               theme::kDialogPadding);
    addCloseRow(layout, QStringLiteral("closeButton"));
    layout->addWidget(new RemaningWidget(pickText(l10n, "شارژ پنل هوش مصنوعی",
                                                  "AI panel charge"),
                                         QString::fromStdString(json::realText(invoice.conversations))
                                             + QLatin1Char('$'),
                                         dark, this));
    layout->addWidget(new RemaningWidget(QStringLiteral("مبلغ قابل پرداخت"), priceToWords(invoice.price), dark, this));
    layout->addStretch();
    addPaymentButton(layout, invoice, this);
}

}  // namespace lumeno
