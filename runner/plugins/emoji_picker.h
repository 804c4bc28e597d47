#pragma once

#include "platform/services.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;
class QTabBar;
class QToolButton;

namespace lumeno::host {

struct EmojiEntry {
    QString emoji;
    QStringList skins;  // light to dark; empty without tones
    QString english;    // name and tags, lower case
    QString persian;    // CLDR keywords
    int group = 0;
};

struct EmojiGroup {
    QString key;
    QString persian;
    QString english;
};

// The bundled table of emojis by group, with their names in both languages.
class EmojiTable {
public:
    static const EmojiTable &bundled();
    static EmojiTable parse(const QByteArray &tsv);

    const QList<EmojiEntry> &entries() const { return m_entries; }
    const QList<EmojiGroup> &groups() const { return m_groups; }
    QList<int> inGroup(int group) const;
    // Entries whose English or Persian words hold the query.
    QList<int> search(const QString &query) const;
    // The entry of an emoji in any of its tones, or -1.
    int find(const QString &emoji) const;

private:
    QList<EmojiEntry> m_entries;
    QList<EmojiGroup> m_groups;
};

// The emoji in the tone (0 none, 1 light … 5 dark) where it has tones.
QString emojiInTone(const EmojiEntry &entry, int tone);

// The recently used emojis, newest first, kept in the preferences.
class EmojiRecents {
public:
    static constexpr int kKept = 28;
    EmojiRecents();
    const QStringList &list() const { return m_list; }
    void add(const QString &emoji);

private:
    QStringList m_list;
};

class EmojiGridModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    void setEmojis(QStringList emojis);
    const QStringList &emojis() const { return m_emojis; }

private:
    QStringList m_emojis;
};

// The picker: recent emojis and the groups as tabs, a search field of its
// own, the skin tones and a backspace key over a grid of 7 columns.
class EmojiPanel : public QWidget {
    Q_OBJECT
public:
    explicit EmojiPanel(QWidget *parent = nullptr);

    QTabBar *tabs() const { return m_tabs; }
    QLineEdit *searchField() const { return m_search; }
    QListView *grid() const { return m_grid; }
    const QStringList &shown() const { return m_model->emojis(); }
    int tone() const { return m_tone; }
    void setTone(int tone);
    QList<QToolButton *> toneButtons() const { return m_toneButtons; }
    QToolButton *backspaceButton() const { return m_backspace; }
    void choose(const QString &emoji);

Q_SIGNALS:
    void picked(const QString &emoji);
    void backspace();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showEmojis();

    const EmojiTable &m_table;
    EmojiRecents m_recents;
    QTabBar *m_tabs = nullptr;
    QLineEdit *m_search = nullptr;
    QListView *m_grid = nullptr;
    QLabel *m_noRecents = nullptr;  // over the grid while the recent tab is empty
    EmojiGridModel *m_model = nullptr;
    QList<QToolButton *> m_toneButtons;
    QToolButton *m_backspace = nullptr;
    int m_tone = 0;
};

class GridEmojiPicker final : public platform::EmojiPicker {
public:
    bool isAvailable() const override;
    QWidget *create(QWidget *parent, std::function<void(const QString &)> onPicked,
                    std::function<void()> onBackspace) override;
};

}  // namespace lumeno::host
