#pragma once

#include "data/invoice.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>

class QLabel;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace lumeno {

class AppLocalizations;

// A titled value: the title muted at the start, the value larger at the end.
class RemaningWidget : public QWidget {
    Q_OBJECT
public:
    RemaningWidget(const QString &title, const QString &value, bool dark, QWidget *parent = nullptr);
    QString title() const { return m_title; }
    QString value() const { return m_value; }

private:
    QString m_title;
    QString m_value;
};

// One invoice: its code, its payment badge and "More"; a tap anywhere runs
// the action.
class InvoiceDetailButton : public QWidget {
    Q_OBJECT
public:
    InvoiceDetailButton(const Invoice &invoice, std::function<void()> action, bool dark, const AppLocalizations &l10n,
                        QWidget *parent = nullptr);
    const Invoice &invoice() const { return m_invoice; }
    QString badgeText() const;
    // Runs the action, as a tap does.
    void tap();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Invoice m_invoice;
    std::function<void()> m_action;
};

// "wait" reads as waiting; every other status as paid.
QString invoiceBadgeText(const Invoice &invoice);

// Fills the layout with a divider and a row per invoice, or the note of an
// empty list.
void addInvoiceList(QVBoxLayout *layout, const QList<Invoice> &invoices, bool dark,
                    const std::function<void(const Invoice &)> &open, QWidget *parent);

// The service's payment page of an invoice: the web server's scheme and host,
// its fixed path, and the code as the one query value, percent-encoded so
// that no code can change where the page is.
QUrl paymentPageUrl(const QUrl &webServer, const QString &code);
// Opens it in the default browser; the launcher's answer is not examined.
void openPaymentPage(const QString &code);

// The button of the billing pages and dialogs: the primary colour, round corners.
QPushButton *filledButton(const QString &text, int width, int height, QWidget *parent);

// A slider without steps over [min, max]: its value is the integer part of the
// position, so the highest value is reached only at the end of the track.
class ContinuousSliderRow : public QWidget {
    Q_OBJECT
public:
    ContinuousSliderRow(const QString &label, int min, int max, int value, bool dark, QWidget *parent = nullptr);
    int value() const { return m_value; }
    QSlider *slider() const { return m_slider; }
    // The value of a slider position between 0 and 1.
    static int valueAt(int min, int max, double position);

Q_SIGNALS:
    void valueChanged(int value);

private:
    int m_min;
    int m_max;
    int m_value;
    QSlider *m_slider = nullptr;
    QLabel *m_valueLabel = nullptr;
};

// The payment button of the invoice dialogs, or nothing for a paid one.
QPushButton *addPaymentButton(QVBoxLayout *layout, const Invoice &invoice, QWidget *parent);

// Tells the operator that the service did not take his new invoice; true
// when he wants the same invoice sent again.
QCoro::Task<bool> reportRefusedInvoice(QWidget *context, bool dark);

}  // namespace lumeno
