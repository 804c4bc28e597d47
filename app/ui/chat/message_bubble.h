#pragma once

#include "data/help_center.h"
#include "data/message.h"
#include "data/operator.h"
#include "data/visitor.h"
#include "data/widget.h"
#include "data/widget_parts.h"
#include "gen_l10n/app_localizations.h"
#include "ui/chat/content_views.h"

#include <QAbstractItemDelegate>
#include <QHash>
#include <QRect>
#include <QTextDocument>

#include <functional>
#include <memory>
#include <optional>

namespace lumeno {

class MessageListModel;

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

// Where the parts of a row stand in a row of the given rectangle.
struct RowGeometry {
    int height = 0;
    QRect bubble;
    QRect reply;
    QRect content;
    QRect avatar;
    QRect opener;       // operator side: the actions menu
    QRect replyButton;  // visitor side
    QList<QRect> fieldValues;
};

enum class RowHit { None, ReplyButton, Actions, FileCard, Picture, Article, PlayButton, Slider, Link, Text };

// Draws the rows of the message list and tells what a point of a row is.
class MessageBubbleDelegate : public QAbstractItemDelegate {
    Q_OBJECT
public:
    explicit MessageBubbleDelegate(MessageListModel *model, QObject *parent = nullptr);

    void setContext(BubbleContext context);
    const BubbleContext &context() const { return m_context; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    RowView view(int row) const;
    RowGeometry geometry(int row, const QRect &rect) const;
    // The natural height of a row at that width (before its animation).
    int naturalHeight(int row, int width) const;
    RowHit hit(int row, const QRect &rect, const QPoint &pos, QUrl *link = nullptr) const;
    // The row whose text is open for selection: its text is drawn by the open view only.
    void setOpenTextKey(const QString &key) { m_openTextKey = key; }
    // Forgets the laid-out texts, say for a new width.
    void clearCaches();

private:
    // The widest a bubble's content may be in a row of that width.
    int textWidth(int rowWidth) const;
    QTextDocument *document(const QString &key, const QString &text, int width, const QColor &colour,
                            Qt::Alignment alignment) const;

    MessageListModel *m_model;
    BubbleContext m_context;
    QString m_openTextKey;
    mutable QHash<QString, std::shared_ptr<QTextDocument>> m_documents;
    mutable QHash<QString, std::shared_ptr<QTextDocument>> m_oldDocuments;
};

}  // namespace lumeno
