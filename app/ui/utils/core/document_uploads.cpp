#include "ui/utils/core/document_uploads.h"

#include "ui/utils/core/pick_text.h"

#include <QDebug>
#include <QStringList>
#include <QCoro/QCoroSignal>

#include <vector>

namespace lumeno {

namespace {

// Saved or Refused as the server answered; Failed, logged as `failing`, when
// no answer came.
QCoro::Task<UploadEnd> answerOf(std::function<QCoro::Task<bool>()> send, const char *failing)
{
    try {
        QCoro::Task<bool> sending = send();
        const bool saved = co_await std::move(sending);
        co_return saved ? UploadEnd::Saved : UploadEnd::Refused;
    } catch (const std::exception &e) {
        qWarning().noquote() << "mylog :" << failing << e.what();
        co_return UploadEnd::Failed;
    }
}

}  // namespace

Outbox &Outbox::instance()
{
    static Outbox outbox;
    return outbox;
}

QCoro::Task<UploadEnd> Outbox::hand(QString widgetAu, QString kind, DocumentUpload upload, Alive owner)
{
    QString key = kind + QLatin1String("<>/") + widgetAu;
    return handLine(std::move(key), std::move(widgetAu), std::move(upload), {}, std::move(owner));
}

QCoro::Task<UploadEnd> Outbox::handLine(QString key, QString widgetAu, DocumentUpload upload, std::any state,
                                        Alive owner)
{
    std::shared_ptr<Line> &slot = m_lines[key];
    if (!slot) {
        slot = std::make_shared<Line>();
        slot->widgetAu = widgetAu;
    }
    const std::shared_ptr<Line> line = slot;
    const quint64 mine = ++line->handed;
    line->newest = std::move(state);
    const quint64 entry = ++m_handedSoFar;
    m_entries[entry] = Entry{upload.what, upload.followUpWhat, false};
    while (line->sending && mine == line->handed && mine > line->dropped)
        co_await qCoro(this, &Outbox::settled);
    // Dropped while it waited: the dropper tells it.
    if (mine <= line->dropped) {
        ended(entry);
        co_return UploadEnd::Failed;
    }
    if (mine != line->handed) {
        ended(entry);
        co_return UploadEnd::Replaced;
    }
    line->sending = true;
    m_entries[entry].sending = true;
    QString what = upload.what;
    QCoro::Task<UploadEnd> sending = answerOf(upload.send, "an upload did not reach the server:");
    UploadEnd end = co_await std::move(sending);
    bool reached = end != UploadEnd::Failed;
    // Once the operator deleted its widget nothing follows it; once he
    // dropped what was out, nothing follows it either (the dropper told it).
    if (end == UploadEnd::Saved && upload.followUp && mine <= line->dropped) {
        what.clear();
        end = UploadEnd::FollowUpRefused;
    } else if (end == UploadEnd::Saved && upload.followUp && !line->forgotten) {
        what = upload.followUpWhat;
        QCoro::Task<UploadEnd> following =
            answerOf(upload.followUp, "what follows an upload did not reach the server:");
        const UploadEnd followed = co_await std::move(following);
        if (followed != UploadEnd::Saved)
            end = UploadEnd::FollowUpRefused;
        reached = followed != UploadEnd::Failed;
    }
    line->sending = false;
    // Nor is its refusal news.
    if (line->forgotten && end != UploadEnd::Saved)
        end = UploadEnd::Replaced;
    // Nothing newer waits: a screen opened from now on reads the server.
    if (mine == line->handed) {
        line->newest.reset();
        const auto it = m_lines.find(key);
        if (it != m_lines.end() && it->second == line)
            m_lines.erase(it);
    }
    tell(end, reached, owner, what);
    ended(entry);
    co_return end;
}

QCoro::Task<WidgetChange> Outbox::handWidget(MWidget shown, std::function<void(MWidget &)> change, QString au,
                                             WidgetSender send, QString what, Alive owner)
{
    const QString widgetAu = shown.au;
    std::shared_ptr<WidgetLine> &slot = m_widgetLines[widgetAu];
    if (!slot) {
        slot = std::make_shared<WidgetLine>();
        slot->accepted = std::move(shown);
    }
    const std::shared_ptr<WidgetLine> line = slot;
    auto entry = std::make_shared<Change>();
    entry->apply = std::move(change);
    entry->au = std::move(au);
    entry->send = std::move(send);
    entry->what = std::move(what);
    entry->owner = std::move(owner);
    entry->entry = ++m_handedSoFar;
    m_entries[entry->entry] = Entry{entry->what, {}, false};
    line->waiting.push_back(entry);
    while (!entry->end) {
        if (!line->flying && !line->waiting.empty() && line->waiting.front() == entry) {
            QCoro::Task<> group = sendWidgetGroup(line, widgetAu);
            co_await std::move(group);
        } else {
            co_await qCoro(this, &Outbox::settled);
        }
    }
    ended(entry->entry);
    co_return WidgetChange{entry->sent, *entry->end};
}

QCoro::Task<> Outbox::sendWidgetGroup(std::shared_ptr<WidgetLine> line, QString widgetAu)
{
    // What waits with the same au goes in one request; a change under
    // another au waits for its own turn, built on what was accepted by then.
    std::vector<std::shared_ptr<Change>> group;
    MWidget built = line->accepted;
    const QString au = line->waiting.front()->au;
    while (!line->waiting.empty() && line->waiting.front()->au == au) {
        group.push_back(line->waiting.front());
        line->waiting.pop_front();
        group.back()->apply(built);
        if (const auto it = m_entries.find(group.back()->entry); it != m_entries.end())
            it->second.sending = true;
    }
    line->flying = built;
    const WidgetSender send = group.front()->send;
    QCoro::Task<UploadEnd> sending =
        answerOf([send, built] { return send(built); }, "a widget save did not reach the server:");
    UploadEnd end = co_await std::move(sending);
    const bool reached = end != UploadEnd::Failed;
    line->flying.reset();
    // A refused change is not carried by what waits behind it.
    if (end == UploadEnd::Saved)
        line->accepted = built;
    if (line->forgotten && end != UploadEnd::Saved)
        end = UploadEnd::Replaced;
    // Changes that went together are told together, in one alert.
    QStringList untold;
    for (const std::shared_ptr<Change> &change : group) {
        change->sent = built;
        change->end = end;
        if (!change->owner && !change->what.isEmpty() && !untold.contains(change->what))
            untold << change->what;
    }
    tell(end, reached, Alive(nullptr), listedText(untold));
    if (line->waiting.empty()) {
        const auto it = m_widgetLines.find(widgetAu);
        if (it != m_widgetLines.end() && it->second == line)
            m_widgetLines.erase(it);
    }
    settle();
}

std::optional<MWidget> Outbox::newestWidget(const QString &widgetAu) const
{
    const auto it = m_widgetLines.find(widgetAu);
    if (it == m_widgetLines.end())
        return std::nullopt;
    const WidgetLine &line = *it->second;
    MWidget newest = line.flying.value_or(line.accepted);
    for (const std::shared_ptr<Change> &change : line.waiting)
        change->apply(newest);
    return newest;
}

void Outbox::forgetWidget(const QString &widgetAu)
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
    if (const auto it = m_widgetLines.find(widgetAu); it != m_widgetLines.end()) {
        it->second->forgotten = true;
        for (const std::shared_ptr<Change> &change : it->second->waiting)
            change->end = UploadEnd::Replaced;
        it->second->waiting.clear();
        m_widgetLines.erase(it);
    }
    settle();
}

QStringList Outbox::dropWaiting()
{
    QStringList dropped;
    for (const auto &[order, entry] : m_entries) {
        // One on its way ends with its answer: only what would follow it goes.
        const QString name = entry.sending ? entry.followUpWhat : (entry.what.isEmpty() ? entry.followUpWhat : entry.what);
        if (!name.isEmpty() && !dropped.contains(name))
            dropped << name;
    }
    for (auto &[key, line] : m_lines) {
        line->dropped = line->handed;
        line->newest.reset();
    }
    m_lines.clear();
    for (auto &[widgetAu, line] : m_widgetLines) {
        for (const std::shared_ptr<Change> &change : line->waiting)
            change->end = UploadEnd::Failed;
        line->waiting.clear();
    }
    m_widgetLines.clear();
    settle();
    return dropped;
}

QStringList Outbox::onItsWay() const
{
    QStringList out;
    for (const auto &[order, entry] : m_entries) {
        const QString name = entry.what.isEmpty() ? entry.followUpWhat : entry.what;
        if (!name.isEmpty() && !out.contains(name))
            out << name;
    }
    return out;
}

void Outbox::tell(UploadEnd end, bool reached, const Alive &owner, const QString &what)
{
    if (end != UploadEnd::Saved && end != UploadEnd::Replaced && !owner && m_teller && !what.isEmpty())
        m_teller(reached, what);
}

void Outbox::ended(quint64 entry)
{
    m_entries.erase(entry);
    settle();
}

void Outbox::settle()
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
            if (m_entries.empty())
                Q_EMIT idle();
        },
        Qt::QueuedConnection);
}

}  // namespace lumeno
