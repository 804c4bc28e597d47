/*
 * Builds the emoji picker from a bundled tab-separated table, parsed once and shared by reference
 * with the panels. A tab change, a search edit or a tone change leads to showEmojis, which works
 * out the list of strings and resets the grid model with it. A click goes back through choose,
 * which puts the emoji at the head of the recent ones and then signals it to the caller's
 * callback. The recent emojis and the tone are saved in the preferences, so a later panel starts
 * from them. With an empty table the picker makes no panel.
 */
#include "plugins/emoji_picker.h"

#include "data/json.h"
#include "data/source/preference_store.h"
#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/input_rows.h"
#include "ui/utils/widgets/theme.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumeno::host {

namespace {

const QString kRecentsKey = QStringLiteral("emojiRecents");
const QString kToneKey = QStringLiteral("emojiSkinTone");
// The index is the tone number: 0 is the plain hand and 1 to 5 go from light to dark, as setTone
// and emojiInTone count them.
const QStringList kToneSwatches{QStringLiteral("✋"), QStringLiteral("✋🏻"), QStringLiteral("✋🏼"),
                                QStringLiteral("✋🏽"), QStringLiteral("✋🏾"), QStringLiteral("✋🏿")};

QFont emojiFont(int pixelSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("Noto Color Emoji"), QStringLiteral("Segoe UI Emoji"),
                      QStringLiteral("Apple Color Emoji")});
    font.setPixelSize(pixelSize);
    return font;
}

class EmojiDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        p->save();
        if (option.state & QStyle::State_MouseOver)
            p->fillRect(option.rect, QColor::fromRgba(theme::kChipUnseen));
        p->setFont(emojiFont(theme::kEmojiSize));
        p->drawText(option.rect, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return QSize(theme::kEmojiSize + 8, theme::kEmojiSize + 8);
    }
};

QString tr2(const QString &fa, const QString &en) { return pickText(fa, en); }

}  // namespace

// --- table -----------------------------------------------------------------

EmojiTable EmojiTable::parse(const QByteArray &tsv)
{
    EmojiTable table;
    for (const QByteArray &raw : tsv.split('\n')) {
        // A group line holds G, key, Persian and English name; an entry line holds E, group
        // number, emoji, skins, English and Persian words. Lines with too few fields or another
        // first field are skipped, including the empty one after a final newline.
        const QStringList f = QString::fromUtf8(raw).split(QLatin1Char('\t'));
        if (f.value(0) == QLatin1String("G") && f.size() >= 4) {
            table.m_groups << EmojiGroup{f.at(1), f.at(2), f.at(3)};
        } else if (f.value(0) == QLatin1String("E") && f.size() >= 6) {
            EmojiEntry e;
            // Groups are numbered from 0 in the order of their G lines; a field that is not a
            // number also gives 0.
            e.group = f.at(1).toInt();
            e.emoji = f.at(2);
            e.skins = f.at(3).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Tones are picked by position, so a list that is not exactly five long is dropped and
            // the emoji counts as having no tones.
            if (e.skins.size() != 5)
                e.skins.clear();
            e.english = f.at(4);
            e.persian = f.at(5);
            table.m_entries << e;
        }
    }
    return table;
}

const EmojiTable &EmojiTable::bundled()
{
    // Parsed on the first call and kept until the program ends, which lets panels hold a
    // reference. If the resource cannot be opened the table stays empty and isAvailable returns
    // false.
    static const EmojiTable table = [] {
        QFile file(QStringLiteral(":/emoji/emoji.tsv"));
        return file.open(QIODevice::ReadOnly) ? parse(file.readAll()) : EmojiTable();
    }();
    return table;
}

QList<int> EmojiTable::inGroup(int group) const
{
    QList<int> out;
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).group == group)
            out << i;
    }
    return out;
}

QList<int> EmojiTable::search(const QString &query) const
{
    // The English words are stored in lower case, so the query is lowered to match. It is compared
    // as one substring: " Cat " becomes "cat" and would also find "education".
    const QString q = query.trimmed().toLower();
    QList<int> out;
    if (q.isEmpty())
        return out;
    for (int i = 0; i < m_entries.size(); ++i) {
        const EmojiEntry &e = m_entries.at(i);
        if (e.english.contains(q) || e.persian.contains(q))
            out << i;
    }
    return out;
}

int EmojiTable::find(const QString &emoji) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        const EmojiEntry &e = m_entries.at(i);
        if (e.emoji == emoji || e.skins.contains(emoji))
            return i;
    }
    return -1;
}

// Tone 3 gives skins.at(2), since the list starts at the light tone. Tone 0, a tone out of range
// or an emoji without tones gives the plain form.
QString emojiInTone(const EmojiEntry &entry, int tone)
{
    if (tone < 1 || tone > 5 || entry.skins.size() != 5)
        return entry.emoji;
    return entry.skins.at(tone - 1);
}

// --- recents ---------------------------------------------------------------

EmojiRecents::EmojiRecents()
{
    const std::optional<QString> stored = preferences().getString(kRecentsKey);
    if (!stored)
        return;
    try {
        const json::Json list = json::parse(*stored);
        if (!list.is_array())
            return;
        for (const auto &item : list) {
            // Items that are not strings are passed over, and the cap applies on reading too, so a
            // longer stored list is cut to its newest kKept.
            if (item.is_string() && m_list.size() < kKept)
                m_list << QString::fromStdString(item.get<std::string>());
        }
    } catch (const std::exception &) {
        m_list.clear();  // an unreadable list starts afresh
    }
}

void EmojiRecents::add(const QString &emoji)
{
    // Removing first keeps an emoji from appearing twice: adding c to a, b, c gives c, a, b. Tones
    // are different strings, so the same hand in two tones takes two places.
    m_list.removeAll(emoji);
    m_list.prepend(emoji);
    while (m_list.size() > kKept)
        m_list.removeLast();
    json::Json list = json::Json::array();
    for (const QString &e : std::as_const(m_list))
        list.push_back(e.toStdString());
    preferences().setString(kRecentsKey, QString::fromStdString(list.dump()));
}

// --- model -----------------------------------------------------------------

int EmojiGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_emojis.size());
}

QVariant EmojiGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_emojis.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_emojis.at(index.row());
    return {};
}

void EmojiGridModel::setEmojis(QStringList emojis)
{
    beginResetModel();
    m_emojis = std::move(emojis);
    endResetModel();
}

// --- panel -----------------------------------------------------------------

EmojiPanel::EmojiPanel(QWidget *parent) : QWidget(parent), m_table(EmojiTable::bundled())
{
    setObjectName(QStringLiteral("emojiPanel"));
    const std::optional<QString> tone = preferences().getString(kToneKey);
    m_tone = tone ? qBound(0, tone->toInt(), 5) : 0;

    // The colours of the screen it opens in.
    const bool dark = theme::isDark(parent);
    const theme::Palette &colours = theme::palette(dark);
    const QString border = colours.stripBorder.name();
    const QString chosen = colours.chosenTab.name(QColor::HexArgb);
    // Tabs, tone buttons and the scroll bar in the screen's colours, not the platform's light ones.
    setStyleSheet(QStringLiteral("QToolButton { color: %1; background: transparent; border: none; border-radius: 6px; padding: 2px 6px; }"
                                 "QToolButton:checked, QToolButton:hover { background: %3; }"
                                 "QTabBar::tab { background: transparent; border: none; border-radius: 6px; padding: 3px 7px; }"
                                 "QTabBar::tab:selected, QTabBar::tab:hover { background: %3; }"
                                 "QScrollBar:vertical { background: transparent; width: %4px; margin: 0; }"
                                 "QScrollBar::handle:vertical { background: %2; border-radius: %5px; min-height: 24px; }"
                                 "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                                 "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
                      .arg(colours.bodyText.name(QColor::HexArgb), border, chosen)
                      .arg(theme::kEmojiScrollWidth)
                      .arg(theme::kEmojiScrollWidth / 2));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    auto *top = new QHBoxLayout;
    top->setSpacing(2);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("emojiGroups"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setFont(emojiFont(16));
    // The recent tab must come first: showEmojis treats index 0 as recents and takes one off the
    // others to get the group.
    m_tabs->addTab(QStringLiteral("🕘"));
    m_tabs->setTabToolTip(0, tr2(QStringLiteral("اخیر"), QStringLiteral("Recent")));
    for (int g = 0; g < m_table.groups().size(); ++g) {
        const QList<int> members = m_table.inGroup(g);
        // The group's first emoji serves as its icon; an empty group still gets a blank tab so
        // that the numbering holds.
        m_tabs->addTab(members.isEmpty() ? QString() : m_table.entries().at(members.first()).emoji);
        const EmojiGroup &group = m_table.groups().at(g);
        m_tabs->setTabToolTip(g + 1, tr2(group.persian, group.english));
    }
    top->addWidget(m_tabs, 1);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("emojiSearch"));
    m_search->setPlaceholderText(tr2(QStringLiteral("جستجو"), QStringLiteral("Search")));
    m_search->setClearButtonEnabled(true);
    m_search->setMaximumWidth(180);
    m_search->setFixedHeight(theme::kEmojiSearchHeight);
    styleFilledField(m_search, dark);
    top->addWidget(m_search);
    column->addLayout(top);

    m_model = new EmojiGridModel(this);
    m_grid = new QListView(this);
    m_grid->setObjectName(QStringLiteral("emojiGrid"));
    m_grid->setViewMode(QListView::IconMode);
    m_grid->setMovement(QListView::Static);
    m_grid->setResizeMode(QListView::Adjust);
    m_grid->setUniformItemSizes(true);
    m_grid->setWrapping(true);
    m_grid->setFrameShape(QFrame::NoFrame);
    m_grid->setMouseTracking(true);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    // Clicks in the grid leave the keyboard focus where it was, so typing can go on; the tone and
    // backspace buttons do the same.
    m_grid->setFocusPolicy(Qt::NoFocus);
    m_grid->setItemDelegate(new EmojiDelegate(m_grid));
    m_grid->setModel(m_model);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->viewport()->setAutoFillBackground(false);
    // The cell width follows the viewport, which can change size apart from the panel, so its own
    // resize events are watched.
    m_grid->viewport()->installEventFilter(this);
    m_grid->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    column->addWidget(m_grid, 1);
    // A new operator has used none yet: say so rather than show a blank grid.
    m_noRecents = new QLabel(tr2(QStringLiteral("هنوز شکلکی به کار نبرده‌اید"), QStringLiteral("No Recents")),
                             m_grid->viewport());
    m_noRecents->setObjectName(QStringLiteral("emojiNoRecents"));
    m_noRecents->setAlignment(Qt::AlignCenter);
    m_noRecents->setWordWrap(true);
    m_noRecents->setFont(theme::font(theme::kBodySize));
    m_noRecents->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                   .arg(colours.mutedText.name(QColor::HexArgb)));
    m_noRecents->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_noRecents->hide();

    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(2);
    for (int t = 0; t < kToneSwatches.size(); ++t) {
        auto *b = new QToolButton(this);
        b->setObjectName(QStringLiteral("emojiTone%1").arg(t));
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFont(emojiFont(16));
        b->setText(kToneSwatches.at(t));
        connect(b, &QToolButton::clicked, this, [this, t] { setTone(t); });
        bottom->addWidget(b);
        m_toneButtons << b;
    }
    bottom->addStretch();
    m_backspace = new QToolButton(this);
    m_backspace->setObjectName(QStringLiteral("emojiBackspace"));
    m_backspace->setAutoRaise(true);
    m_backspace->setFocusPolicy(Qt::NoFocus);
    m_backspace->setFont(emojiFont(18));
    m_backspace->setText(QStringLiteral("⌫"));
    m_backspace->setAutoRepeat(true);
    connect(m_backspace, &QToolButton::clicked, this, &EmojiPanel::backspace);
    bottom->addWidget(m_backspace);
    column->addLayout(bottom);

    // Connected only now because showEmojis uses the tabs, the search field, the model and the
    // label, which must all exist.
    connect(m_tabs, &QTabBar::currentChanged, this, &EmojiPanel::showEmojis);
    connect(m_search, &QLineEdit::textChanged, this, &EmojiPanel::showEmojis);
    connect(m_grid, &QListView::clicked, this, [this](const QModelIndex &index) {
        choose(index.data(Qt::DisplayRole).toString());
    });
    // It opens on the recent emojis, even while there are none yet.
    m_tabs->setCurrentIndex(0);
    // Index 0 is already current since the first addTab, so the line above signals no change; this
    // call does the first fill and checks the tone's button.
    setTone(m_tone);
}

void EmojiPanel::setTone(int tone)
{
    m_tone = qBound(0, tone, 5);
    // The buttons are not an exclusive group, and a click on the checked one would uncheck it;
    // setting them all here leaves exactly one checked.
    for (int t = 0; t < m_toneButtons.size(); ++t)
        m_toneButtons.at(t)->setChecked(t == m_tone);
    // Nothing is written when the stored text already matches. With no stored tone the comparison
    // is unequal, so the first panel stores 0.
    if (preferences().getString(kToneKey) != QString::number(m_tone))
        preferences().setString(kToneKey, QString::number(m_tone));
    showEmojis();
}

void EmojiPanel::choose(const QString &emoji)
{
    if (emoji.isEmpty())
        return;
    m_recents.add(emoji);
    if (m_tabs->currentIndex() == 0 && m_search->text().isEmpty())
        showEmojis();
    Q_EMIT picked(emoji);
}

// A search goes over the whole table whatever tab is open; only with a blank field does the tab
// decide. Tab 3, for instance, shows group 2.
void EmojiPanel::showEmojis()
{
    QStringList out;
    QList<int> rows;
    if (!m_search->text().trimmed().isEmpty()) {
        rows = m_table.search(m_search->text());
    } else if (m_tabs->currentIndex() == 0) {
        out = m_recents.list();
    } else {
        rows = m_table.inGroup(m_tabs->currentIndex() - 1);
    }
    // Only table rows are put into the current tone; recent emojis keep the tone they were picked
    // in.
    for (const int row : std::as_const(rows))
        out << emojiInTone(m_table.entries().at(row), m_tone);
    m_model->setEmojis(out);
    m_noRecents->setVisible(out.isEmpty() && m_tabs->currentIndex() == 0 && m_search->text().trimmed().isEmpty());
}

bool EmojiPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::Resize) {
        // Seven to a row whatever the width.
        const int width = m_grid->viewport()->width() - 2;
        // A viewport of 352 gives 350 and, with seven columns, cells 50 wide; the integer division
        // rounds down so that a row fits. A cell is not made narrower than kEmojiSize.
        m_grid->setGridSize(QSize(qMax(theme::kEmojiSize, width / theme::kEmojiColumns), theme::kEmojiSize + 8));
        m_noRecents->setGeometry(m_grid->viewport()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

bool GridEmojiPicker::isAvailable() const
{
    return !EmojiTable::bundled().entries().isEmpty();
}

// Returns null when the table is empty, so callers must check. The panel belongs to the parent.
// The callbacks are copied into connections that end with the panel, so what they refer to must
// live as long as it does; an empty callback is skipped.
QWidget *GridEmojiPicker::create(QWidget *parent, std::function<void(const QString &)> onPicked,
                                 std::function<void()> onBackspace)
{
    if (!isAvailable())
        return nullptr;
    auto *panel = new EmojiPanel(parent);
    QObject::connect(panel, &EmojiPanel::picked, panel, [onPicked](const QString &e) {
        if (onPicked)
            onPicked(e);
    });
    QObject::connect(panel, &EmojiPanel::backspace, panel, [onBackspace] {
        if (onBackspace)
            onBackspace();
    });
    return panel;
}

}  // namespace lumeno::host
