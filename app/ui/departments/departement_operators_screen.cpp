/*
 * Lets the user pick which operators belong to a team. OperatorChoice keeps the rules of the
 * choice, the model reads ticks from it through a pointer, and the delegate paints them. A tap
 * changes the choice first and then calls render(), which brings the "select all" box and the rows
 * in line. confirm() puts the picked ids into a copy of the team and emits it. An empty partner
 * list on the way in stands for everyone.
 */
#include "ui/departments/departement_operators_screen.h"

#include "gen_l10n/app_localizations.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/core/shown_text.h"
#include "ui/utils/widgets/check_mark.h"
#include "ui/utils/widgets/input_rows.h"
#include "ui/utils/widgets/network_picture.h"
#include "ui/utils/widgets/picture_cues.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace lumeno {

// No stored partners means all are chosen. collapse() then turns a full list into the same state:
// with three listed, three partners become "all", while two stay as an explicit choice.
OperatorChoice::OperatorChoice(QStringList listed, QStringList partners)
    : m_listed(std::move(listed)), m_chosen(std::move(partners))
{
    m_all = m_chosen.isEmpty();
    collapse();
}

// Keeps one form for a full choice: m_all set and m_chosen empty. It has to run after each change
// to m_chosen. Just the sizes are compared, so with A, B, C listed, a choice of A, B, X also
// becomes "all".
void OperatorChoice::collapse()
{
    // Ids of operators no longer listed count too: that is how the choice is stored.
    if (m_chosen.size() == m_listed.size()) {
        m_all = true;
        m_chosen.clear();
    }
}

// With no operators listed, both sizes are 0 and collapse() sets m_all again at once, so the
// choice cannot be switched off.
void OperatorChoice::toggleAll()
{
    m_all = !m_all;
    m_chosen.clear();
    collapse();
}

void OperatorChoice::toggle(const QString &id)
{
    // "All" holds no ids, so it is written out before one can be taken away. With A, B, C listed,
    // toggling B gives A, B, C and then A, C. Toggling B again brings the size back to three, and
    // collapse() returns to "all".
    if (m_all) {
        m_all = false;
        m_chosen = m_listed;
    }
    if (m_chosen.contains(id))
        m_chosen.removeAll(id);
    else
        m_chosen.append(id);
    collapse();
}

// A value that is not an array gives an empty list, which OperatorChoice takes as everyone.
// Entries that are not strings become their JSON text, so the number 12 turns into "12" and can be
// compared with operator ids.
QStringList partnerIds(const Team &team)
{
    QStringList out;
    if (!team.partners.is_array())
        return out;
    for (const auto &p : team.partners)
        out << (p.is_string() ? QString::fromStdString(p.get<std::string>()) : QString::fromStdString(p.dump()));
    return out;
}

// Wraps bare ids in a team, so that code which takes a Team can work on them. Blank ids are
// dropped; the others are stored unchanged.
Team fakeTeam(const QStringList &ids)
{
    Team team;
    team.code = QStringLiteral("fake");
    team.image = QStringLiteral(":)");
    team.partners = json::Json::array();
    for (const QString &id : ids)
        if (!id.trimmed().isEmpty())
            team.partners.push_back(id.toStdString());
    return team;
}

// ---- rows

OperatorRowsModel::OperatorRowsModel(QList<Di> operators, const OperatorChoice *choice, QObject *parent)
    : QAbstractListModel(parent), m_operators(std::move(operators)), m_choice(choice)
{
    // Pictures are kept by row number. That works because the operators are set once, here, so a
    // row still means the same operator when its picture arrives. Operators without opObj start no
    // load.
    for (int row = 0; row < m_operators.size(); ++row) {
        const Di &di = m_operators[row];
        if (di.opObj)
            fetchPicture(row, QStringLiteral("pictures/op/") + di.opObj->picture + QStringLiteral(".png"));
    }
}

// The path is taken by value because the coroutine goes on after the caller's temporary string is
// gone.
QCoro::Task<> OperatorRowsModel::fetchPicture(int row, QString path)
{
    // The dialog can be closed during a load, and the model goes with it. The pointer is therefore
    // checked after each wait, before any member is touched.
    QPointer<OperatorRowsModel> self(this);
    auto picture = co_await PictureCache::instance().load(path);
    if (!picture && self)
        picture = co_await PictureCache::instance().load(QStringLiteral("pictures/op/none.png"));
    if (!self || !picture)
        co_return;
    m_pictures.insert(row, *picture);
    Q_EMIT dataChanged(index(row), index(row), {PictureRole});
}

int OperatorRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_operators.size());
}

QVariant OperatorRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_operators.size())
        return {};
    const Di &di = m_operators[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return di.shownName();
    case IdRole:
        return di.opAu;
    case PostRole:
        return di.shownPost();
    case TickedRole:
        // Read from the choice at each call, not stored, so refresh() has nothing to update and
        // just tells the views to ask again.
        return m_choice->isTicked(di.opAu);
    case PictureRole:
        return m_pictures.contains(index.row()) ? QVariant(m_pictures.value(index.row())) : QVariant();
    default:
        return {};
    }
}

void OperatorRowsModel::refresh()
{
    // One tap can change the tick of many rows, as with "select all", so the whole range is told.
    // Without rows the last index would be -1, hence the check.
    if (!m_operators.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_operators.size()) - 1), {TickedRole});
}

OperatorRowDelegate::OperatorRowDelegate(bool dark, QObject *parent) : QStyledItemDelegate(parent), m_dark(dark) {}

QSize OperatorRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), theme::kPickerRowHeight};
}

void OperatorRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const theme::Palette pal = theme::palette(m_dark);
    const bool rtl = option.direction == Qt::RightToLeft;
    const QRect r = option.rect.adjusted(theme::kInfoPanelSpacing, 0, -theme::kInfoPanelSpacing, 0);
    const int a = theme::kPickerAvatarSize;
    const QRect avatar(rtl ? r.right() - a : r.left(), r.center().y() - a / 2, a, a);
    const QString name = index.data(Qt::DisplayRole).toString();
    const QVariant picture = index.data(OperatorRowsModel::PictureRole);
    if (picture.isValid()) {
        QPainterPath circle;
        circle.addEllipse(QRectF(avatar));
        // The clip cuts the picture to a circle. It must be off again before the check mark and
        // the texts, which lie outside that circle.
        painter->setClipPath(circle);
        painter->drawPixmap(avatar, picture.value<QPixmap>().scaled(avatar.size(), Qt::KeepAspectRatioByExpanding,
                                                                     Qt::SmoothTransformation));
        painter->setClipping(false);
    } else {
        paintMissingPicture(*painter, QRectF(avatar), m_dark);
    }

    const int box = theme::kCheckMarkSize;
    const QRect check(rtl ? r.left() : r.right() - box, r.center().y() - box / 2, box, box);
    paintCheckMark(*painter, check, index.data(OperatorRowsModel::TickedRole).toBool(), m_dark);

    const int gap = theme::kInfoPanelSpacing;
    // Leaves room for the box on one side and the avatar on the other. The insets swap right to
    // left, where the avatar stands on the right.
    QRect textRect = r.adjusted(rtl ? box + gap : a + gap, 0, rtl ? -(a + gap) : -(box + gap), 0);
    const QRect nameRect(textRect.left(), r.center().y() - 20, textRect.width(), 20);
    const QRect postRect(textRect.left(), r.center().y() + 2, textRect.width(), 18);
    const Qt::Alignment align = Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    painter->setPen(pal.bodyText);
    painter->setFont(theme::bodyFont());
    painter->drawText(nameRect, align, painter->fontMetrics().elidedText(shownLine(name), Qt::ElideRight, nameRect.width()));
    painter->setPen(theme::palette(m_dark).grey);
    painter->setFont(theme::navActionFont());
    const QString post = index.data(OperatorRowsModel::PostRole).toString();
    painter->drawText(postRect, align, painter->fontMetrics().elidedText(shownLine(post), Qt::ElideRight, postRect.width()));
    painter->restore();
}

// ---- the dialog

namespace {

// Keeps the order of the operators. The count matters as well, since collapse() compares it with
// the number chosen.
QStringList listedIds(const QList<Di> &operators)
{
    QStringList out;
    for (const Di &di : operators)
        out << di.opAu;
    return out;
}

}  // namespace

// The choice is built from m_operators and m_team, as the parameters have been moved from by then.
// Members are initialised in the order they are declared, so both must be declared before
// m_choice.
DepartementOperatorsScreen::DepartementOperatorsScreen(QWidget *context, bool dark, QList<Di> operators,
                                                       const AppLocalizations &l10n, Team team)
    : CentredPanel(context, dark,
                   PanelSize{0, theme::kPickerWideInset, 0, theme::kPickerHeightInset}),
      m_operators(std::move(operators)),
      m_team(std::move(team)),
      m_choice(listedIds(m_operators), partnerIds(m_team))
{
    setObjectName(QStringLiteral("departementOperators"));
    const theme::Palette pal = theme::palette(dark);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(theme::kDialogPadding, theme::kDialogPadding, theme::kDialogPadding,
                               theme::kDialogPadding);

    auto *allRow = new QWidget(this);
    allRow->setObjectName(QStringLiteral("pickerSelectAllRow"));
    allRow->setCursor(Qt::PointingHandCursor);
    auto *allLayout = new QHBoxLayout(allRow);
    // Its box stands over the rows' boxes.
    allLayout->setContentsMargins(theme::kInfoPanelSpacing - 1, 0, theme::kInfoPanelSpacing - 1, 0);
    auto *allText = new QLabel(pickText(l10n, "انتخاب همه", "Select All"), allRow);
    allText->setFont(theme::navTitleFont());
    setTextColour(allText, pal.bodyText);
    // The box only shows the choice; the row takes the press for both.
    m_selectAll = new CheckMark(QStringLiteral("pickerSelectAll"), m_choice.all(), dark, allRow);
    m_selectAll->setAttribute(Qt::WA_TransparentForMouseEvents);
    allLayout->addWidget(allText, 1);
    allLayout->addWidget(m_selectAll);
    layout->addWidget(allRow);

    // The model gets the same operators in the same order, so a row number from the list can index
    // m_operators in tapOperator(). It points at m_choice itself and so sees each change.
    m_model = new OperatorRowsModel(m_operators, &m_choice, this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("pickerOperators"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new OperatorRowDelegate(dark, m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setUniformItemSizes(true);
    m_list->setCursor(Qt::PointingHandCursor);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) { tapOperator(index.row()); });
    layout->addWidget(m_list, 1);

    m_ok = new FilledButton(pickText(l10n, "تائید", "OK"), this);
    m_ok->setObjectName(QStringLiteral("pickerOk"));
    m_ok->setFixedSize(theme::kPrimaryButtonWidth, theme::kPrimaryButtonHeight);
    connect(static_cast<FilledButton *>(m_ok), &FilledButton::activated, this, &DepartementOperatorsScreen::confirm);
    layout->addWidget(m_ok, 0, Qt::AlignHCenter);

    // The row reacts like its box.
    struct RowTap : QObject {
        // Watches the row without a widget class of its own. It returns false, so the row still
        // handles the event as usual.
        DepartementOperatorsScreen *screen;
        explicit RowTap(DepartementOperatorsScreen *s) : QObject(s), screen(s) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::MouseButtonRelease)
                screen->tapSelectAll();
            return false;
        }
    };
    allRow->installEventFilter(new RowTap(this));
    // Needs m_selectAll and m_model, so it comes after both are made.
    render();
}

DepartementOperatorsScreen *DepartementOperatorsScreen::open(QWidget *context, bool dark, QList<Di> operators,
                                                             Team team)
{
    // The picker deletes itself when closed, so the returned pointer is good for connecting to its
    // signals but must not be kept beyond that.
    auto *picker = new DepartementOperatorsScreen(context, dark, std::move(operators),
                                                  AppLocalizations::of(context), std::move(team));
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->present();
    return picker;
}

void DepartementOperatorsScreen::tapSelectAll()
{
    m_choice.toggleAll();
    render();
}

void DepartementOperatorsScreen::tapOperator(int row)
{
    // An invalid index has row -1, which must not reach the list.
    if (row < 0 || row >= m_operators.size())
        return;
    m_choice.toggle(m_operators[row].opAu);
    render();
}

void DepartementOperatorsScreen::confirm()
{
    // Works on a copy and replaces just the partners; the team's other fields pass through as they
    // came in. Ids are written as strings, even those that arrived as numbers.
    Team out = m_team;
    out.partners = json::Json::array();
    for (const QString &id : m_choice.chosen())
        out.partners.push_back(id.toStdString());
    // Emitted before accept(), so directly connected receivers run while the picker is still open.
    Q_EMIT chosen(out);
    accept();
}

// OperatorChoice tells no one when it changes, so whatever alters m_choice must call this
// afterwards, or the boxes show the old state.
void DepartementOperatorsScreen::render()
{
    m_selectAll->setValue(m_choice.all());
    m_model->refresh();
}

}  // namespace lumeno
