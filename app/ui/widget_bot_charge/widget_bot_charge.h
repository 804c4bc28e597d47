#pragma once

#include "data/widget.h"

#include <QWidget>
#include <QCoro/QCoroTask>

class QLabel;
class QStackedWidget;

namespace lumeno {

class WidgetBotChargeBloc;
struct Invoice;

// One widget's AI-bot credit: what is left in dollars, ordering more, and
// the widget's AI invoices.
class WidgetBotCharge : public QWidget {
    Q_OBJECT
public:
    WidgetBotCharge(MWidget widget, bool dark, QWidget *parent = nullptr);
    WidgetBotChargeBloc *bloc() const { return m_bloc; }
    // "loading", "content" or "failed".
    QString shownPage() const;

    QCoro::Task<> increase();
    QCoro::Task<> openInvoice(Invoice invoice);

private:
    void render();
    void showContent();

    bool m_dark;
    qint64 m_unitPrice = 0;
    WidgetBotChargeBloc *m_bloc = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_content = nullptr;
};

}  // namespace lumeno
