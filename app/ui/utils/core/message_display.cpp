/*
 * Prepares chat data for showing and sending: date rows between messages, one-line previews, the
 * mail that goes with an operator's message, and the Shift state. The date rows come from
 * comparing each message with its older neighbour, first by milliseconds alone and, where that
 * does not settle it, by full dates. Times and file data are read leniently: what cannot be read
 * leads to no row, no mail or a plain file preview.
 */
#include "ui/utils/core/message_display.h"

#include "data/clock.h"
#include "ui/utils/core/dates.h"

#include <QGuiApplication>

#include <algorithm>

namespace lumeno {

namespace {

constexpr double kRowGapMinutes = 15.0;
constexpr qint64 kMailAfterMillis = 40000;

// A time text holding "3023" marks a message as pending; the time is not parsed for this.
bool isPending(const Message &m)
{
    return m.time && m.time->contains(QLatin1String("3023"));
}

std::optional<QDateTime> timeOf(const Message *m)
{
    if (!m || !m->time)
        return std::nullopt;
    return parseServerTime(*m->time);
}

std::optional<qint64> millisOf(const Message *m)
{
    if (!m || !m->time)
        return std::nullopt;
    return serverTimeMillis(*m->time);
}

// The text of the date row before `m`, whose older neighbour is `older`.
std::optional<QString> dateRowText(const Message &m, const Message *older, const AppLocalizations &l10n)
{
    // Most neighbours are minutes apart: their times alone tell, without the
    // dates and zones that cost a long list a frame.
    const auto atMs = millisOf(&m);
    const auto olderMs = millisOf(older);
    // This shortcut may only say "no row". With both times readable and 10 minutes between them,
    // 600000 / 60000 = 10.0 is under 15 and ends it; a wider gap, or an unreadable time, goes on
    // to the full test.
    if (atMs && (olderMs || !older)) {
        const double quickGap = double(*atMs - (olderMs ? *olderMs : 0)) / 60000.0;
        if (quickGap < kRowGapMinutes)
            return std::nullopt;
    }
    const auto at = timeOf(&m);
    if (!at)
        return std::nullopt;
    const auto olderAt = timeOf(older);
    if (older && !olderAt)
        return std::nullopt;
    // Without an older neighbour the gap counts from the epoch, so the oldest message passes the
    // 15 minutes and can get a row.
    const double gap = double(at->toMSecsSinceEpoch() - (olderAt ? olderAt->toMSecsSinceEpoch() : 0)) / 60000.0;
    if (gap < kRowGapMinutes)
        return std::nullopt;
    if (m.type == QLatin1String("before") || m.type == QLatin1String("offline"))
        return std::nullopt;
    // One Jalali day is one Gregorian day.
    if (olderAt && olderAt->date() == at->date())
        return std::nullopt;
    if (at->date() == now().date())
        return pickText(l10n, "امروز", "Today");
    if (isPending(m))
        return std::nullopt;
    return persianDateFull(*at);
}

MessagePtr dateRow(const QString &text)
{
    auto row = std::make_shared<Message>(QStringLiteral("0"), QStringLiteral("TOOLTIP"), text, QString(), QString(),
                                         QString(), QString(), QString());
    return row;
}

bool urlIsPicture(const QString &data)
{
    // With exceptions off, broken JSON yields a discarded value, which is not an object and so
    // answers false.
    const json::Json file = json::Json::parse(data.toStdString(), nullptr, false);
    if (!file.is_object())
        return false;
    const auto url = file.find("url");
    if (url == file.end() || !url->is_string())
        return false;
    const std::string &text = url->get_ref<const std::string &>();
    return text.find(".jpeg") != std::string::npos || text.find(".jpg") != std::string::npos
        || text.find(".png") != std::string::npos;
}

}  // namespace

QList<MessagePtr> listMessageTabeling(const QList<MessagePtr> &messages, const AppLocalizations &l10n)
{
    if (messages.isEmpty())
        return messages;
    QList<MessagePtr> oldestFirst;
    oldestFirst.reserve(messages.size() * 2);
    // Walks from the oldest, the last entry, putting a row ahead of its message; the reversal then
    // places it behind. For C, B, A with a new day at C: row, A, B, row, C turns into C, row, B,
    // A, row.
    for (qsizetype i = messages.size() - 1; i >= 0; --i) {
        const MessagePtr &m = messages[i];
        const Message *older = i + 1 < messages.size() ? messages[i + 1].get() : nullptr;
        if (m) {
            if (const auto text = dateRowText(*m, older, l10n))
                oldestFirst << dateRow(*text);
        }
        // A null entry stays in the list, without a row.
        oldestFirst << m;
    }
    std::reverse(oldestFirst.begin(), oldestFirst.end());
    return oldestFirst;
}

QString messagePreviewTextMode(const Message *message, const AppLocalizations &l10n)
{
    return message ? messagePreviewMaker(*message, l10n) : QString();
}

QString messagePreviewMaker(const Message &message, const AppLocalizations &l10n)
{
    if (message.type == QLatin1String("FILE"))
        return urlIsPicture(message.data) ? pickText(l10n, "تصویر", "Picture")
                                          : pickText(l10n, "فایل", "File");
    if (message.type == QLatin1String("article"))
        return pickText(l10n, "مقاله", "Article");
    if (message.type == QLatin1String("VOICE"))
        return pickText(l10n, "صدا", "Voice");
    return message.data;  // "TEXT" and every other type
}

std::optional<json::Json> getMailDataFromWidgetAndVisitor(const MWidget *widget, const Visitor &visitor)
{
    if (!widget || !widget->config.mail || !visitor.mail || visitor.mail->isEmpty())
        return std::nullopt;
    // On the send path: an unreadable stamp means no mail, never a failed send.
    const auto last = parseServerTime(visitor.lastAction.trimmed());
    // Exactly 40000 ms still means no mail; 40001 is the first gap that gives one.
    if (!last || nowMillis() - last->toMSecsSinceEpoch() <= kMailAfterMillis)
        return std::nullopt;
    json::Json data = json::Json::object();
    data["mail"] = visitor.mail->toStdString();
    data["title"] = widget->config.mailTitle.toStdString();
    data["content"] = widget->config.mailContent.toStdString();
    return data;
}

bool isShiftPressed()
{
    // Asks the window system for the keys held now, rather than the state left by the last event
    // received.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

}  // namespace lumeno
