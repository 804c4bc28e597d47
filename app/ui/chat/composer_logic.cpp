/*
 * Turns what the operator types in the chat composer into suggestions, data to send and a finished
 * message. composerMode reads the leading dots, and the suggestion functions and composerData
 * choose their behaviour by it; composerMessage then wraps the chosen data for the visitor's
 * channel. The upload helpers stand apart and work out a widget's size limit and the texts about
 * it. The functions share no state, so a caller passes in the lists each time.
 */
#include "ui/chat/composer_logic.h"

#include "gen_l10n/app_localizations.h"
#include "server/codes.h"
#include "data/channels.h"

#include <QTextBoundaryFinder>

#include <cmath>

namespace lumeno {

ComposerMode composerMode(const QString &text)
{
    // Two dots are tested before one: "..price" also starts with a single dot and would otherwise
    // count as a quick reply.
    if (text.startsWith(QLatin1String("..")))
        return ComposerMode::Article;
    if (text.startsWith(QLatin1Char('.')))
        return ComposerMode::QuickReply;
    return ComposerMode::Plain;
}

QList<HelpQustion> articleSuggestions(const QList<HelpQustion> &helpQuestions, const QString &widgetAu,
                                      const QString &text)
{
    const bool filter = composerMode(text) == ComposerMode::Article;
    const QString word = QString(text).remove(QStringLiteral(".."));
    QList<HelpQustion> out;
    for (const HelpQustion &q : helpQuestions) {
        if (q.widgetAu != widgetAu)
            continue;
        // The match is case sensitive. A bare ".." leaves an empty word, which every title
        // contains, so the widget's whole list stays.
        if (filter && !q.title.contains(word))
            continue;
        out << q;
    }
    return out;
}

QList<QuickReplyPtr> quickReplySuggestions(const QList<QuickReplyPtr> &quickReplies, const QString &text)
{
    if (composerMode(text) != ComposerMode::QuickReply)
        return quickReplies;
    const QString word = QString(text).remove(QLatin1Char('.'));
    QList<QuickReplyPtr> out;
    for (const QuickReplyPtr &r : quickReplies) {
        // Null entries are dropped only on this path; outside quick-reply mode the list goes back
        // as it came, so callers still have to check for null.
        if (r && (r->title.contains(word) || r->content.contains(word)))
            out << r;
    }
    return out;
}

// Takes the first entry of each list without matching it again, so both lists must already be
// narrowed by the suggestion functions for this same text.
std::optional<QString> composerData(const QString &text, const QList<HelpQustion> &articles,
                                    const QList<QuickReplyPtr> &replies)
{
    switch (composerMode(text)) {
    case ComposerMode::Article:
        if (articles.isEmpty())
            return std::nullopt;
        return articles.constFirst().code;
    case ComposerMode::QuickReply:
        if (!replies.isEmpty() && replies.constFirst())
            return replies.constFirst()->content;
        // A quick reply that matches nothing goes out as typed, dots included, while an article
        // without a match sends nothing.
        return text;
    case ComposerMode::Plain:
        break;
    }
    return text;
}

QString quickReplyAddText(const QString &text, const QString &content)
{
    QString rest = text;
    // ".hi" with the content "Hello" becomes "hi Hello"; later dots in the text stay.
    const qsizetype dot = rest.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        rest.remove(dot, 1);
    return rest + QLatin1Char(' ') + content;
}

QString articleSubtitle(const HelpQustion &article, const AppLocalizations &l10n)
{
    if (article.elements.size() < 2)
        return pickText(l10n, "مقاله", "articles");
    return article.elements.at(1).data;
}

std::optional<qint64> uploadLimit(const QList<PartnerWidget> &partnerWidgets, const QString &widgetAu)
{
    for (const PartnerWidget &w : partnerWidgets) {
        if (w.widgetAu != widgetAu)
            continue;
        // A refused credit look-up knows no limit: nothing may be sent.
        if (!w.remaning)
            return std::nullopt;
        return w.remaning->upload;
    }
    return std::nullopt;
}

bool exceedsUploadLimit(qint64 bytes, qint64 limitMegabytes)
{
    // A file of exactly the limit passes: with 4 MB, 4194304 bytes give 4.0 and are allowed,
    // 4194305 are not.
    return double(bytes) / 1048576.0 > double(limitMegabytes);
}

QString uploadLimitText(qint64 limitMegabytes, const AppLocalizations &l10n)
{
    QString text = pickText(l10n, "امکان ارسال فایل با این حجم وجود ندارد ( حداکثر 4 مگابایت )",
                            "It is not possible to send a file with this size (maximum 4 MB).");
    // The digit 4 in both wordings is the placeholder, so a new wording must hold it exactly once,
    // where the limit belongs.
    return text.replace(QLatin1Char('4'), QString::number(limitMegabytes));
}

QString noUploadText(bool operatorChat, const AppLocalizations &l10n)
{
    if (operatorChat)
        return pickText(l10n, "در گفتگوی بین اپراتورها نمی‌توان فایل فرستاد.",
                        "Files cannot be sent in a chat between operators.");
    return pickText(l10n,
                    "حجم مجاز ارسال فایل این ویجت هنوز معلوم نیست؛ کمی بعد دوباره امتحان کنید.",
                    "This widget's upload limit is not known yet; try again in a moment.");
}

QString removeLastCharacter(const QString &text)
{
    if (text.isEmpty())
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    const qsizetype start = finder.toPreviousBoundary();
    if (start < 0)
        return QString();
    return text.left(start);
}

QString botResponseLine(double percent, const QString &answer)
{
    // llround rounds halves away from zero, so 87.5 gives "%88 - " before the answer.
    return QLatin1Char('%') + QString::number(qint64(std::llround(percent))) + QStringLiteral(" - ") + answer;
}

MessagePtr composerMessage(ComposerMode mode, const QString &data, const Visitor &visitor,
                           const std::optional<Team> &team)
{
    auto m = std::make_shared<Message>(generateCode(5),
                                       mode == ComposerMode::Article ? QStringLiteral("article") : QStringLiteral("TEXT"),
                                       data, std::nullopt, std::nullopt, OptText(visitor.au), std::nullopt,
                                       team ? OptText(team->code) : OptText());
    m->channel = OptText(channelIdMaker(visitor.widgetAu, visitor.au));
    return m;
}

}  // namespace lumeno
