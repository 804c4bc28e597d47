#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace lumeno {

// The look every billing and statistics page shares: dark flag, background
// and text colour.
void dressPage(QWidget *page, bool dark);
// A scroll area holding a centred column at most 600 wide; `column` gets its layout.
QScrollArea *centredColumn(QWidget *parent, QVBoxLayout **column);

// A billing page: the navigation bar over an indicator while it loads, its
// content, or the failure with a retry.
class BillingPage : public QWidget {
    Q_OBJECT
public:
    // "loading", "content" or "failed".
    QString shownPage() const;

protected:
    BillingPage(const QString &title, const QString &trailing, bool dark, const QString &failure, QWidget *parent);

    void showLoading();
    void showFailed(const QString &text = {});
    bool showsContent() const;
    // Drops the old content and answers the column of the new one, shown.
    QVBoxLayout *freshContent();
    virtual void retry() = 0;

    bool m_dark;

private:
    QStackedWidget *m_pages = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_failed = nullptr;
    QString m_failure;
};

}  // namespace lumeno
