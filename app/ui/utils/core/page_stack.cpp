#include "ui/utils/core/page_stack.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QTimer>

namespace lumeno {

namespace {

// Carries a page's result to whoever awaits its push. It lives apart from the
// page, so that the awaiting caller is resumed also when the page dies
// without a result (the resumption is queued and must find it alive).
class PageResult : public QObject {
    Q_OBJECT
public:
    explicit PageResult(QWidget *page) { follow(page); }

    // The page whose end is the result.
    void follow(QWidget *page)
    {
        if (m_page)
            disconnect(m_page, &QObject::destroyed, this, nullptr);
        m_page = page;
        connect(page, &QObject::destroyed, this, [this] { finish(std::nullopt); });
    }

    void finish(std::optional<QVariant> result)
    {
        if (m_done)
            return;
        m_done = true;
        Q_EMIT done(result);
        // The awaiting caller hears the answer through a queued call to this
        // object; a plain deleteLater can be handled first (QTest's waits and
        // nested loops send deferred deletes ahead of other events) and drop it.
        QTimer::singleShot(0, this, &QObject::deleteLater);
    }

Q_SIGNALS:
    void done(std::optional<QVariant> result);

private:
    QPointer<QWidget> m_page;
    bool m_done = false;
};

constexpr char kResultProperty[] = "lumenoPageResult";

PageResult *resultOf(QWidget *page)
{
    return qobject_cast<PageResult *>(page->property(kResultProperty).value<QObject *>());
}

}  // namespace

PageStack::PageStack(QWidget *parent) : QStackedWidget(parent) {}

PageStack::~PageStack()
{
    // Pages die with the stack; their awaiting callers get nullopt.
    while (count() > 0)
        discard(widget(count() - 1), std::nullopt);
}

QCoro::Task<std::optional<QVariant>> PageStack::push(QWidget *page)
{
    QPointer<PageResult> result = new PageResult(page);
    page->setProperty(kResultProperty, QVariant::fromValue<QObject *>(result.data()));
    show(page);
    const auto value = co_await qCoro(result.data(), &PageResult::done);
    co_return value;
}

void PageStack::show(QWidget *page)
{
    addWidget(page);
    setCurrentWidget(page);
}

bool PageStack::pop(const QVariant &result)
{
    if (count() <= 1)
        return false;
    discard(currentWidget(), result);
    return true;
}

void PageStack::replaceAll(QWidget *page)
{
    show(page);
    while (count() > 1)
        discard(widget(0), std::nullopt);
}

void PageStack::replaceTop(QWidget *page)
{
    QWidget *old = currentWidget();
    show(page);
    if (!old)
        return;
    if (auto *r = resultOf(old)) {
        old->setProperty(kResultProperty, QVariant());
        r->follow(page);
        page->setProperty(kResultProperty, QVariant::fromValue<QObject *>(r));
    }
    discard(old, std::nullopt);
}

void PageStack::discard(QWidget *page, std::optional<QVariant> result)
{
    removeWidget(page);
    if (auto *r = resultOf(page))
        r->finish(std::move(result));
    Q_EMIT pagePopped(page);
    page->deleteLater();
}

PageStack *PageStack::of(const QWidget *widget)
{
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *stack = qobject_cast<PageStack *>(w))
            return stack;
    }
    return nullptr;
}

}  // namespace lumeno

#include "page_stack.moc"
