#include "ui/utils/core/document_uploads.h"

#include <QDebug>
#include <QCoro/QCoroSignal>

namespace lumeno {

DocumentUploads &DocumentUploads::instance()
{
    static DocumentUploads uploads;
    return uploads;
}

QCoro::Task<UploadEnd> DocumentUploads::hand(QString widgetAu, QString kind, DocumentUpload upload, Alive owner)
{
    std::shared_ptr<Line> &slot = m_lines[key(widgetAu, kind)];
    if (!slot) {
        slot = std::make_shared<Line>();
        slot->widgetAu = widgetAu;
    }
    const std::shared_ptr<Line> line = slot;
    const quint64 mine = ++line->handed;
    line->newest = std::move(upload.state);
    ++m_open;
    const auto described = m_whats.emplace(++m_handedSoFar, upload.what.isEmpty() ? upload.followUpWhat : upload.what);
    while (line->sending && mine == line->handed)
        co_await qCoro(this, &DocumentUploads::settled);
    if (mine != line->handed) {
        m_whats.erase(described);
        ended();
        co_return UploadEnd::Replaced;
    }
    line->sending = true;
    UploadEnd end = UploadEnd::Refused;
    bool reached = true;
    QString what = upload.what;
    try {
        // Named, not temporaries of the awaited expression: those the
        // compiler can destroy twice.
        QCoro::Task<bool> sending = upload.send();
        if (co_await std::move(sending))
            end = UploadEnd::Saved;
    } catch (const std::exception &e) {
        qWarning().noquote() << "mylog : an upload did not reach the server:" << e.what();
        end = UploadEnd::Failed;
        reached = false;
    }
    // Once the operator deleted its widget nothing follows it.
    if (end == UploadEnd::Saved && upload.followUp && !line->forgotten) {
        what = upload.followUpWhat;
        try {
            QCoro::Task<bool> following = upload.followUp();
            if (!co_await std::move(following))
                end = UploadEnd::FollowUpRefused;
        } catch (const std::exception &e) {
            qWarning().noquote() << "mylog : what follows an upload did not reach the server:" << e.what();
            end = UploadEnd::FollowUpRefused;
            reached = false;
        }
    }
    line->sending = false;
    // Nor is its refusal news.
    if (line->forgotten && end != UploadEnd::Saved)
        end = UploadEnd::Replaced;
    // Nothing newer waits: a screen opened from now on reads the server.
    if (mine == line->handed)
        line->newest.reset();
    if (end != UploadEnd::Saved && end != UploadEnd::Replaced && !owner && m_teller && !what.isEmpty())
        m_teller(reached, what);
    m_whats.erase(described);
    ended();
    co_return end;
}

void DocumentUploads::forgetWidget(const QString &widgetAu)
{
    for (auto it = m_lines.begin(); it != m_lines.end();) {
        if (it->second->widgetAu != widgetAu) {
            ++it;
            continue;
        }
        it->second->forgotten = true;
        ++it->second->handed;
        it->second->newest.reset();
        it = m_lines.erase(it);
    }
    settle();
}

QStringList DocumentUploads::onItsWay() const
{
    QStringList out;
    for (const auto &[order, what] : m_whats)
        if (!what.isEmpty() && !out.contains(what))
            out << what;
    return out;
}

void DocumentUploads::forgetAll()
{
    while (!m_lines.empty())
        forgetWidget(m_lines.begin()->second->widgetAu);
}

void DocumentUploads::ended()
{
    --m_open;
    settle();
}

void DocumentUploads::settle()
{
    // Once a pass, from the event loop: a waiter's wake-up is itself queued,
    // and a second one queued before it arrives would find the waiter gone on
    // (or its frame gone). From the loop too because a waiter woken from
    // inside another's end could end too while the signal is delivered.
    if (m_settling)
        return;
    m_settling = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_settling = false;
            Q_EMIT settled();
            if (m_open == 0)
                Q_EMIT idle();
        },
        Qt::QueuedConnection);
}

}  // namespace lumeno
