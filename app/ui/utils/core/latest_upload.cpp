/*
 * Runs uploads one after another by giving each request a number and parking it on the idle signal
 * until its turn.
 */
#include "ui/utils/core/latest_upload.h"

#include <QPointer>
#include <QCoro/QCoroSignal>

namespace lumeno {

QCoro::Task<std::optional<bool>> LatestUpload::run(std::function<QString()> text, Send send)
{
    QPointer<LatestUpload> self(this);
    const quint64 mine = ++m_latest;
    while (m_busy) {
        co_await qCoro(this, &LatestUpload::idle);
        if (!self)
            co_return std::nullopt;
    }
    // With 1 out and 2 and 3 waiting, m_latest is 3, so 2 ends here and 3 goes.
    if (mine != m_latest)
        co_return std::nullopt;
    m_busy = true;
    const auto release = [&] {
        if (!self)
            return;
        m_busy = false;
        Q_EMIT idle();
    };
    bool answer = false;
    try {
        answer = co_await send(text());
    } catch (...) {
        release();
        throw;
    }
    release();
    co_return answer;
}

}  // namespace lumeno
