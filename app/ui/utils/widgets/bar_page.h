#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>

class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace lumeno {

class ActivityIndicator;

// Every page under a navigation bar: the back chevron with "Back" on the
// leading side, the title in the middle and, on per-widget pages, the
// widget's name on the trailing side; below it the page's body, in the
// screen's colours.
class BarPage : public QWidget {
    Q_OBJECT
public:
    enum class Body {
        // A padded column of at most `maxWidth`, centred, that scrolls.
        Scrolling,
        // The same column taking the whole height, for forms with a text box
        // that fills what is left; it does not scroll.
        Filling,
        // A centred column at most the billing width, that scrolls.
        Figures,
        // An indicator while the page loads, then its content in a Figures
        // column (freshContent), or `failure` with a retry.
        Loading,
        // Nothing yet: the page lays out its own body in body().
        Own,
    };
    struct Shape {
        Body body = Body::Scrolling;
        int maxWidth = 0;
        QString failure;
    };

    BarPage(const QString &title, const QString &trailing, bool dark, const Shape &shape, QWidget *parent = nullptr);

    bool dark() const { return m_dark; }
    // The body's column; a Loading page has one once its content shows.
    QVBoxLayout *column() const { return m_column; }
    QWidget *columnWidget() const { return m_columnWidget; }
    // The page's layout; the bar is its first item.
    QVBoxLayout *body() const { return m_layout; }
    void setTrailingText(const QString &text);
    QPushButton *backButton() const { return m_back; }

    // Pops this page with a result after the current event, once.
    void leave(const QVariant &result = {});

    // Of a Loading page: "loading", "content" or "failed".
    QString shownPage() const;

protected:
    void showLoading();
    void showFailed(const QString &text = {});
    bool showsContent() const;
    // Drops the old content and answers the column of the new one, shown.
    QVBoxLayout *freshContent();
    // A Loading page's "Try again", after it shows the indicator.
    virtual void retry() {}
    // An activity indicator centred on the column.
    ActivityIndicator *addIndicator(const QString &objectName);
    // The bar's "Back"; a page that closes in its own way says so here.
    virtual void back() { leave(); }

    bool m_dark;

private:
    void buildLoading(const QString &failure);

    QString m_title;
    QString m_trailing;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_navBar = nullptr;
    QPushButton *m_back = nullptr;
    QWidget *m_columnWidget = nullptr;
    QVBoxLayout *m_column = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_failed = nullptr;
    QString m_failure;
    bool m_leaving = false;
};

}  // namespace lumeno
