/*
 * Supplies the parts billing pages and dialogs are put together from: titled values, invoice rows,
 * the payment button, a slider row and the question after a refused invoice. A list makes one row
 * per invoice, and each row keeps its own copy of the invoice and runs the caller's action when
 * tapped. A payment goes from the button's click to openPaymentPage(), which builds the address
 * from the current server settings and hands it to the platform's launcher. The invoice's status
 * text decides the badge and whether there is a payment button.
 */
#include "ui/utils/widgets/billing_parts.h"

#include "data/source/server_settings.h"
#include "gen_l10n/app_localizations.h"
#include "platform/services.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/picture_cues.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace lumeno {

namespace {

QLabel *label(const QString &text, int size, int weight, const QColor &colour, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setFont(theme::font(size, weight));
    // The colour goes on the label's own palette, so it holds against the text colour inherited
    // from the page.
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

}  // namespace

RemaningWidget::RemaningWidget(const QString &title, const QString &value, bool dark, QWidget *parent)
    : QWidget(parent), m_title(title), m_value(value)
{
    setObjectName(QStringLiteral("remaningWidget"));
    setFixedHeight(theme::kSettingRowHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto *t = label(title, theme::kBillingTitleSize, QFont::Normal,
                    theme::palette(dark).mutedText, this);
    t->setObjectName(QStringLiteral("rowTitle"));
    row->addWidget(t);
    // The stretch pushes the title and the value to opposite ends, which swap in a right-to-left
    // layout.
    row->addStretch();
    auto *v = label(value, theme::kBillingValueSize, QFont::Bold, theme::palette(dark).bodyText, this);
    v->setObjectName(QStringLiteral("rowValue"));
    row->addWidget(v);
}

QString invoiceBadgeText(const Invoice &invoice)
{
    return invoice.status == QLatin1String("wait") ? QStringLiteral("در انتظار") : QStringLiteral("پرداخت شده");
}

InvoiceDetailButton::InvoiceDetailButton(const Invoice &invoice, std::function<void()> action, bool dark,
                                         const AppLocalizations &l10n, QWidget *parent)
    : QWidget(parent), m_invoice(invoice), m_action(std::move(action))
{
    setObjectName(QStringLiteral("invoiceDetailButton"));
    setFixedHeight(theme::kSettingRowHeight);
    setCursor(Qt::PointingHandCursor);
    const auto colours = theme::palette(dark);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto *code = label(invoice.code, theme::kBillingTitleSize, QFont::Bold, colours.bodyText, this);
    code->setObjectName(QStringLiteral("invoiceCode"));
    row->addWidget(code);
    const bool waiting = invoice.status == QLatin1String("wait");
    auto *badge = label(invoiceBadgeText(invoice), theme::kBillingTitleSize - 2, QFont::Bold, Qt::white, this);
    badge->setObjectName(QStringLiteral("invoiceBadge"));
    // The sheet names no text colour; the white comes from the label's palette.
    badge->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: %2px; padding: 3px 10px; }")
                             .arg((waiting ? theme::palette(dark).positive : theme::palette(dark).accent).name())
                             .arg(theme::kBadgeRadius / 2));
    row->addWidget(badge, 0, Qt::AlignVCenter);
    row->addStretch();
    row->addWidget(new MoreCue(pickText(l10n, "بیشتر", "More"), dark, this));
}

QString InvoiceDetailButton::badgeText() const
{
    // Worked out from the kept invoice, by the same function that gave the label its text.
    return invoiceBadgeText(m_invoice);
}

void InvoiceDetailButton::tap()
{
    // A row may be made with an empty action; calling an empty std::function would throw.
    if (m_action)
        m_action();
}

void InvoiceDetailButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that was pressed, even when the pointer has left it.
    // Dragging off the row before letting go therefore cancels the tap.
    if (rect().contains(event->position().toPoint()))
        tap();
}

void addInvoiceList(QVBoxLayout *layout, const QList<Invoice> &invoices, bool dark,
                    const std::function<void(const Invoice &)> &open, QWidget *parent)
{
    // Rows are appended after whatever the layout already holds; clearing it is up to the caller.
    const auto &l10n = AppLocalizations::of(parent);
    if (invoices.isEmpty()) {
        auto *note = new QWidget(parent);
        note->setObjectName(QStringLiteral("noInvoices"));
        note->setFixedHeight(theme::kEmptyNoteHeight);
        auto *row = new QHBoxLayout(note);
        row->addStretch();
        const QColor colour = theme::palette(dark).mutedText;
        auto *icon = new QLabel(note);
        icon->setPixmap(lineIconPixmap(LineIcon::History, colour, theme::kLineIconSize));
        row->addWidget(icon);
        row->addWidget(label(pickText(l10n, "شما تا به حال خریدی نداشته اید",
                                      "You dont have purchased invoice"),
                             theme::kBillingTitleSize, QFont::Normal, colour, note));
        row->addStretch();
        layout->addWidget(note);
        return;
    }
    for (const Invoice &invoice : invoices) {
        // A divider stands above each row, the first one included, so three invoices give three
        // dividers and none at the end.
        auto *divider = new QFrame(parent);
        divider->setFixedHeight(1);
        // The colour is written with its alpha, which plain name() would drop.
        divider->setStyleSheet(QStringLiteral("background: %1;")
                                   .arg(theme::palette(dark).divider.name(QColor::HexArgb)));
        layout->addWidget(divider);
        // The action runs long after this function has returned, so the callback and the invoice
        // are captured as copies, not as the references they came in.
        layout->addWidget(new InvoiceDetailButton(invoice, [open, invoice] { open(invoice); }, dark, l10n, parent));
    }
}

QUrl paymentPageUrl(const QUrl &webServer, const QString &code)
{
    // Starts from an empty address, so a path, query or user name in the web server's setting is
    // not carried over. A missing port is -1 in both directions and stays missing.
    QUrl url;
    url.setScheme(webServer.scheme());
    url.setHost(webServer.host());
    url.setPort(webServer.port());
    url.setPath(QStringLiteral("/php/purchase/purchase.php"));
    // The code "a&b=1" becomes "id=a%26b%3D1": one value, with no second parameter. The text is
    // fully encoded by then, so strict parsing has nothing to mend.
    url.setQuery(QStringLiteral("id=") + QString::fromLatin1(QUrl::toPercentEncoding(code)), QUrl::StrictMode);
    return url;
}

void openPaymentPage(const QString &code)
{
    // The settings are read at each call, so a button made earlier follows a changed server.
    const QUrl url = paymentPageUrl(serverSettings().web, code);
    if (const auto &launcher = platform::services().urlLauncher)
        launcher->open(url);
    else
        qWarning().noquote() << "mylog : no browser to open the payment page";
}

QPushButton *filledButton(const QString &text, int width, int height, QWidget *parent)
{
    // The two-argument overload makes the button; this one adds the fixed size.
    QPushButton *button = filledButton(text, parent);
    button->setFixedSize(width, height);
    return button;
}

ContinuousSliderRow::ContinuousSliderRow(const QString &labelText, int min, int max, int value, bool dark,
                                         QWidget *parent)
    : QWidget(parent), m_min(min), m_max(max), m_value(value)
{
    setObjectName(QStringLiteral("sliderRow"));
    const auto colours = theme::palette(dark);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_valueLabel = label(QString::number(value), theme::kBillingValueSize, QFont::Bold, colours.bodyText, this);
    m_valueLabel->setObjectName(QStringLiteral("sliderValue"));
    m_valueLabel->setLayoutDirection(Qt::LeftToRight);
    // A minimum width keeps the slider from shifting when the number gains a digit, say from 9 to
    // 10.
    m_valueLabel->setMinimumWidth(48);
    row->addWidget(m_valueLabel);
    auto *caption = label(labelText, theme::kBillingTitleSize, QFont::Normal, colours.bodyText, this);
    caption->setMinimumWidth(70);
    row->addWidget(caption);
    m_slider = new QSlider(Qt::Horizontal, this);
    // The slider counts fine steps along its track, not values; valueAt() turns a step back into a
    // value.
    m_slider->setRange(0, theme::kSliderSteps);
    // An empty range would divide by zero, so the handle then stands at the start. Otherwise 20 in
    // 10 to 50 is position 0.25.
    const double position = max > min ? double(value - min) / double(max - min) : 0.0;
    m_slider->setValue(int(std::lround(position * theme::kSliderSteps)));
    row->addWidget(m_slider, 1);
    // Connected after setValue(), so the starting value stays as given and is not announced.
    // Reading it back could change it: with 1000 steps, 1 in 0 to 3 lands on step 333, which
    // valueAt() turns into 0.
    connect(m_slider, &QSlider::valueChanged, this, [this](int steps) {
        const int v = valueAt(m_min, m_max, double(steps) / theme::kSliderSteps);
        m_valueLabel->setText(QString::number(v));
        // Several neighbouring steps give the same value; the signal goes out only when the value
        // changes.
        if (v == m_value)
            return;
        m_value = v;
        Q_EMIT valueChanged(v);
    });
}

int ContinuousSliderRow::valueAt(int min, int max, double position)
{
    // The cast drops the fraction: from 10 to 20, position 0.99 gives 19.9 and so 19, and 20 needs
    // position 1.
    return int(min + position * (max - min));
}

QPushButton *addPaymentButton(QVBoxLayout *layout, const Invoice &invoice, QWidget *parent)
{
    // The layout is left untouched here, and callers must expect the null.
    if (invoice.status == QLatin1String("purchased"))
        return nullptr;
    auto *pay = filledButton(QStringLiteral("پرداخت"), parent);
    pay->setObjectName(QStringLiteral("payButton"));
    // Only the code is copied into the handler, so the invoice need not outlive this call.
    QObject::connect(pay, &QPushButton::clicked, parent, [code = invoice.code] { openPaymentPage(code); });
    layout->addWidget(pay, 0, Qt::AlignHCenter);
    return pay;
}

QCoro::Task<bool> reportRefusedInvoice(QWidget *context, bool dark)
{
    AlertLook look;
    look.dark = dark;
    QList<AlertAction> actions;
    actions.append(AlertAction{pickText("بستن", "Close"), false, false});
    // Its place in the list matters: it has index 1, the number the answer is compared with at the
    // end.
    actions.append(AlertAction{pickText("تلاش دوباره", "Try again"), true, false});
    // Told as every refusal is; its second button sends the order it keeps.
    const QString title = refusalTitle();
    const QString text = refusalText(Refusal{pickText("صورتحساب جدید", "the new invoice"), true, InputKept::Here, {}});
    // The title, text, actions and look are locals of the coroutine, so they stay alive while the
    // alert is open.
    QCoro::Task<std::optional<int>> alert = showAlert(context, title, text, actions, look);
    const auto answer = co_await std::move(alert);
    // An alert that ends without an answer gives an empty optional, which is not equal to 1 and so
    // counts as no.
    co_return answer == 1;
}

}  // namespace lumeno
