#pragma once

#include "data/operator.h"
#include "data/visitor.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QStyledItemDelegate>

namespace lumeno {

// What one conversation row shows, worked out from its visitor.
struct ConversationRowText {
    QString name;       // the name, or the IP without one
    QString time;       // time ago, or the number of visits; "" without a last-message time
    QString preview;
    QString pageTitle;  // "" unless online with a page
    bool fromVisitor = false;
    bool emphasised = false;
    bool robot = false;
    bool robotError = false;
    int height = 65;    // without the first row's extra space
};
ConversationRowText conversationRowText(const Visitor &visitor, bool showUnread, bool online, bool visitMode,
                                        qint64 nowMs);

// The rows of one conversation list. Replacing the rows tells the views only
// what changed: the rows whose shown content changed, a row that moved, or a
// new row on top; anything else resets the list.
class VisitorListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { VisitorRole = Qt::UserRole + 1 };
    explicit VisitorListModel(QObject *parent = nullptr);

    // Unread marks allowed; the Visits list; every row online (Online Users).
    void setMode(bool showUnread, bool visitMode, bool allOnline);
    void setRows(const QList<VisitorPtr> &rows, const QSet<QString> &onlineAus, const VisitorPtr &selected);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    VisitorPtr visitorAt(int row) const;
    const QList<VisitorPtr> &rows() const { return m_rows; }
    bool showUnread() const { return m_showUnread; }
    bool visitMode() const { return m_visitMode; }
    bool isOnline(int row) const;
    bool isSelected(int row) const;

    // Counts of what the last setRows told the views, for tests and benchmarks.
    struct Changes {
        int resets = 0;
        int moves = 0;
        int inserts = 0;
        int changedRows = 0;
    };
    const Changes &changes() const { return m_changes; }

private:
    // What a row paints: a digest of its texts and visit count (taken when it
    // was last told, as records change in place), and its marks. Two equal
    // signatures paint alike; 16 bytes a row instead of a copy of each text.
    struct Signature {
        quint64 digest = 0;
        bool unread = false;
        bool online = false;
        bool selected = false;
        bool operator==(const Signature &) const = default;
    };
    Signature signatureOf(const VisitorPtr &visitor, const QSet<QString> &onlineAus, const VisitorPtr &selected) const;

    QList<VisitorPtr> m_rows;
    QList<Signature> m_signatures;
    bool m_showUnread = false;
    bool m_visitMode = false;
    bool m_allOnline = false;
    Changes m_changes;
};

class ConversationDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ConversationDelegate(bool dark, QObject *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    bool m_dark;
};

// The partner operators of the Partners tab.
class PartnerListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit PartnerListModel(QObject *parent = nullptr);
    void setRows(const QList<Di> &partners, const QSet<QString> &onlineAus, const VisitorPtr &selected);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    const Di &partnerAt(int row) const { return m_rows.at(row); }
    bool isOnline(int row) const;
    bool isSelected(int row) const;
    // The shown name: the operator's name, else his mail.
    static QString shownName(const Di &partner);

private:
    void pictureArrived(const QString &path);

    QList<Di> m_rows;
    QSet<QString> m_online;
    VisitorPtr m_selected;
};

class PartnerDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    PartnerDelegate(bool dark, QObject *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    bool m_dark;
};

}  // namespace lumeno
