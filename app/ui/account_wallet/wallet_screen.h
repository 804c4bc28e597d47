#pragma once

#include "data/operator.h"

#include <QWidget>
#include <QCoro/QCoroTask>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace lumeno {

class WalletBloc;
struct Invoice;

// The signed-in operator's billing page: the credit left on his plan, the
// upgrade to a bigger plan and his plan invoices.
class WalletScreen : public QWidget {
    Q_OBJECT
public:
    WalletScreen(bool dark, Operator op, QWidget *parent = nullptr);
    WalletBloc *bloc() const { return m_bloc; }
    // "loading", "content" or "failed".
    QString shownPage() const;

    QCoro::Task<> upgrade();
    QCoro::Task<> openInvoice(Invoice invoice);

private:
    void render();
    void showContent();

    bool m_dark;
    WalletBloc *m_bloc = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_column = nullptr;
    QLabel *m_failedText = nullptr;
};

}  // namespace lumeno
