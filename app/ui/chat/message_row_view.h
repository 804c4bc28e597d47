#pragma once

#include "data/help_center.h"
#include "data/message.h"
#include "data/operator.h"
#include "data/visitor.h"
#include "data/widget.h"
#include "data/widget_parts.h"
#include "gen_l10n/app_localizations.h"
#include "ui/chat/content_views.h"

#include <functional>
#include <memory>
#include <optional>

namespace lumeno {

// What every row of one build shares: the published state and the screen's fields.
struct BubbleContext {
    VisitorPtr visitor;
    QList<Di> wiOperators;
    std::optional<Team> team;
    Operator op;
    bool dark = false;
    std::shared_ptr<QList<MWidget>> widgets;
    QList<HelpQustion> helpQuestions;
    double maxBubbleWidth = 400;
    double windowWidth = 1280;
    const Message *newestSeen = nullptr;  // the first "seen" of the displayed rows
    std::function<bool(const Message &)> isNotSent;
};

// Which side a message stands on: the visitor's only for what the
// conversation's visitor record sent.
bool onVisitorSide(const Message &message, const Visitor &visitor, const Operator &op, const QList<Di> &wiOperators);
// The avatar's path on the web server.
QString avatarPath(const Message &message, const Operator &op, const QList<Di> &wiOperators);
double voiceWidth(double maxBubbleWidth, double windowWidth);
bool editEnabledFor(const Message &message);
// The last article with that code, or null.
const HelpQustion *articleFor(const QString &code, const QList<HelpQustion> &questions);
// The last widget of the list with that au, or null.
const MWidget *widgetFor(const QString &widgetAu, const QList<MWidget> &widgets);

// What one row shows, decided from the message and the context.
struct RowView {
    enum class Kind { Date, Nothing, Seen, Fields, Bubble };
    enum class Content { Text, Voice, Picture, FileCard, Article };
    Kind kind = Kind::Nothing;
    bool visitorSide = false;
    Content content = Content::Text;
    QString text;   // the date label, the seen time, the text, or the article's quoted title
    QList<std::pair<QString, QString>> fields;
    QString reply;  // the quote; "" for none
    QString avatar;
    bool pending = false;  // a copy being sent: its opener spins
    bool notSent = false;
    bool editEnabled = false;
    FileWidget::Info file;
    QString tooltip;  // the Jalali time
};
RowView describeRow(const Message &message, const QList<MessagePtr> &displayed, const BubbleContext &context,
                    const AppLocalizations &l10n);

}  // namespace lumeno
