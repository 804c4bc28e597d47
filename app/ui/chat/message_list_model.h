#pragma once

#include "data/message.h"
#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/global_focus.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <unordered_map>

namespace lumeno {

class PlayerWidget;

// The widest a bubble may be at this window width.
double maxBubbleWidthFor(double windowWidth);

// The rows of the list: the messages of the department (or of "all"),
// newest first, with their date rows. Equal times keep the later box entry
// first; a time that cannot be read counts as the oldest.
QList<MessagePtr> chatListRows(const QList<MessagePtr> &messages, const QString &teamCode,
                               const AppLocalizations &l10n);
// No row other than texts, files, form answers and articles: the empty state.
bool showsEmptyState(const QList<MessagePtr> &rows);

// A row and the key the list animates it by. Date rows carry no id of their
// own, so theirs comes from the message they stand beside.
struct ChatRow {
    QString key;
    MessagePtr message;
};
QList<ChatRow> keyedRows(const QList<MessagePtr> &rows);

// The message list, newest first (row 0 at the bottom of the view). A new
// row list changes only the rows whose keys came or went: a new row fades
// in, a row that is gone fades out before it leaves. Voice players live here,
// one per message while its row does.
class MessageListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { MessageRole = Qt::UserRole + 1, KeyRole };
    static constexpr int kInsertMs = 550;
    static constexpr int kRemoveMs = 1000;

    explicit MessageListModel(QObject *parent = nullptr);
    ~MessageListModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // animate false: the rows are taken as they are (the first list).
    void setRows(const QList<ChatRow> &rows, bool animate);
    const QList<MessagePtr> &displayed() const { return m_displayed; }

    MessagePtr message(int row) const { return m_rows.at(row).message; }
    QString key(int row) const { return m_rows.at(row).key; }
    int rowOf(const QString &key) const;
    bool leaving(int row) const { return m_rows.at(row).leavingSince >= 0; }
    // 0..1: how far in a row is (1 when it stands still); eased.
    double presence(int row) const;
    bool animating() const;
    // Drops the rows that have faded out.
    void finishLeaving();

    // The voice player of a message's row, made on first use.
    PlayerWidget *player(const QString &messageId);
    PlayerWidget *existingPlayer(const QString &messageId) const;
    int playerCount() const { return int(m_players.size()); }

    // A cached height for the row at this width, or -1.
    int cachedHeight(int row, int width) const;
    void cacheHeight(int row, int width, int height) const;
    // Every row is measured again when next shown (a picture came in).
    void forgetHeights();

private:
    struct Row {
        QString key;
        MessagePtr message;
        qint64 enteredAt = -1;    // ms on m_clock; -1: there from the start
        qint64 leavingSince = -1;
        mutable int heightWidth = -1;
        mutable int height = -1;
    };
    void dropUnusedPlayers();
    QList<ChatRow> stableKeys(const QList<ChatRow> &rows);
    // Rows put in front of the standing ones; false when the change is another.
    bool insertInFront(const QList<ChatRow> &rows, qint64 now);
    void invalidateSeen(const QString &newestSeenBefore);

    QList<Row> m_rows;
    QHash<const Message *, QString> m_keyOf;  // the key each shown message object was given first
    QList<MessagePtr> m_displayed;
    QElapsedTimer m_clock;
    std::unordered_map<std::string, std::unique_ptr<PlayerWidget>> m_players;
};

}  // namespace lumeno
