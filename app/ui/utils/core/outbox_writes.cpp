/*
 * Gives single writes their own keys on the shared outbox and sees it finished before a logout.
 * The closing wait has up to three stages: a limited one, a question if something is still out,
 * then an open-ended one unless the answer was to drop.
 */
#include "ui/utils/core/outbox_writes.h"

#include <QCoro/QCoroSignal>

namespace lumeno {

QCoro::Task<UploadEnd> handWrite(QString widgetAu, DocumentUpload write, Alive owner)
{
    // The running number makes each key new ("once-1", "once-2"), so no later write made here
    // lands on an earlier one's entry.
    static quint64 written = 0;
    return Outbox::instance().hand(std::move(widgetAu), QStringLiteral("once-%1").arg(++written), std::move(write),
                                   std::move(owner));
}

namespace {

OutboxQuestion &question()
{
    static OutboxQuestion asked;
    return asked;
}

// Ends once nothing is out, or when `limit` has passed (none: no limit).
QCoro::Task<> idleOrLater(std::optional<std::chrono::milliseconds> limit)
{
    Outbox &outbox = Outbox::instance();
    const auto until = std::chrono::steady_clock::now() + limit.value_or(std::chrono::milliseconds(0));
    // Busy is tested after each wake, since new work may have started; the remaining time is
    // worked out anew, so repeated signals cannot stretch the limit.
    while (outbox.busy()) {
        if (!limit) {
            co_await qCoro(&outbox, &Outbox::idle);
            continue;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            co_return;
        co_await qCoro(&outbox, &Outbox::idle, left);
    }
}

}  // namespace

void setOutboxQuestion(OutboxQuestion asked)
{
    question() = std::move(asked);
}

void dropOutbox()
{
    const QStringList dropped = Outbox::instance().dropWaiting();
    if (question().tellDropped)
        question().tellDropped(dropped);
}

QCoro::Task<> finishOutbox(std::chrono::milliseconds patience)
{
    Outbox &outbox = Outbox::instance();
    co_await idleOrLater(patience);
    if (!outbox.busy())
        co_return;
    if (question().ask) {
        // A copy, because the stored question may be replaced while the answer is awaited.
        const OutboxQuestion asked = question();
        QCoro::Task<bool> asking = asked.ask(outbox.onItsWay());
        const bool drop = co_await std::move(asking);
        // What came meanwhile is saved, not dropped.
        if (drop && outbox.busy()) {
            dropOutbox();
            co_return;
        }
    }
    co_await idleOrLater(std::nullopt);
}

}  // namespace lumeno
