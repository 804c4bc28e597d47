#pragma once

#include <QStackedWidget>
#include <QVariant>
#include <QCoro/QCoroTask>

#include <optional>

namespace lumeno {

// A navigation stack of pages. The root view has one; a pane of the wide
// layout has its own, so that its pages push and pop inside the pane.
//
//   auto result = co_await PageStack::of(this)->push(new EditorPage(...));
//   if (!alive) co_return;        // the caller may have gone meanwhile
//   if (result && result->isValid()) ...
//
// The awaited result is nullopt when the page went away without a pop
// (its stack was destroyed, say at a restart).
class PageStack : public QStackedWidget {
    Q_OBJECT
public:
    explicit PageStack(QWidget *parent = nullptr);
    ~PageStack() override;

    // Shows the page on top; the stack takes ownership.
    QCoro::Task<std::optional<QVariant>> push(QWidget *page);
    // Like push, for callers that do not wait for the result.
    void show(QWidget *page);
    // Closes the top page with a result; the root page is never popped.
    bool pop(const QVariant &result = {});
    // Drops every page and shows this one alone.
    void replaceAll(QWidget *page);
    // Shows the page in place of the top one, which is dropped; whoever
    // awaits the top one's push now awaits the new page's result.
    void replaceTop(QWidget *page);

    int depth() const { return count(); }
    QWidget *top() const { return currentWidget(); }

    // The nearest stack that holds this widget, or nullptr.
    static PageStack *of(const QWidget *widget);

Q_SIGNALS:
    void pagePopped(QWidget *page);

private:
    void discard(QWidget *page, std::optional<QVariant> result);
};

}  // namespace lumeno
