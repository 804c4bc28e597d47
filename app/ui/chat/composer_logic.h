#pragma once

#include "data/help_center.h"
#include "data/message.h"
#include "data/quick_reply.h"
#include "data/visitor.h"
#include "data/widget_parts.h"
#include "ui/home/home_states.h"

#include <QList>
#include <QString>

#include <optional>

namespace lumeno {

class AppLocalizations;

// What the composer's input selects by its first characters.
enum class ComposerMode { Plain, QuickReply, Article };
ComposerMode composerMode(const QString &text);

// The conversation widget's articles, in order; in article mode only those
// whose title holds the text without its "..".
QList<HelpQustion> articleSuggestions(const QList<HelpQustion> &helpQuestions, const QString &widgetAu,
                                      const QString &text);
// In quick-reply mode only those whose title or content holds the text without its dots.
QList<QuickReplyPtr> quickReplySuggestions(const QList<QuickReplyPtr> &quickReplies, const QString &text);

// What the send button and Enter send for the text; none when an article
// is asked for and none matches.
std::optional<QString> composerData(const QString &text, const QList<HelpQustion> &articles,
                                    const QList<QuickReplyPtr> &replies);

// The add button of a quick reply: the text less its first dot, a space, the content.
QString quickReplyAddText(const QString &text, const QString &content);

// The article's subtitle: the second element's data, or "articles".
QString articleSubtitle(const HelpQustion &article, const AppLocalizations &l10n);

// The upload limit in megabytes of the widget's remaining credit; none when
// the credit of that widget is not known.
std::optional<qint64> uploadLimit(const QList<PartnerWidget> &partnerWidgets, const QString &widgetAu);
bool exceedsUploadLimit(qint64 bytes, qint64 limitMegabytes);
QString uploadLimitText(qint64 limitMegabytes, const AppLocalizations &l10n);
// Why no file can be sent: a chat between operators has no upload credit,
// and a widget's is not known until the session has read it.
QString noUploadText(bool operatorChat, const AppLocalizations &l10n);

// The text without its last character: a whole emoji sequence or surrogate
// pair goes at once, never half of it.
QString removeLastCharacter(const QString &text);

// The strip's line for a bot response.
QString botResponseLine(double percent, const QString &answer);

// A message of the composer for this conversation.
MessagePtr composerMessage(ComposerMode mode, const QString &data, const Visitor &visitor,
                           const std::optional<Team> &team);

}  // namespace lumeno
