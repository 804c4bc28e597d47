#include "ui/conv_screen/conversation_rows.h"

#include "data/source/server_settings.h"
#include "ui/conv_screen/conv_lists.h"
#include "ui/utils/core/dates.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/picture_cues.h"
#include "ui/utils/widgets/network_picture.h"
#include "ui/utils/core/persian_text.h"
#include "ui/utils/core/shown_text.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QHashFunctions>
#include <QPainter>
#include <QPainterPath>

namespace lumeno {

namespace {

using theme::rgba;

QString pageTitleOf(const Visitor &visitor)
{
    if (!visitor.pageInfo)
        return {};
    const qsizetype at = visitor.pageInfo->indexOf(QLatin1String(kPageInfoSeparator));
    return at < 0 ? QString() : visitor.pageInfo->mid(at + qsizetype(qstrlen(kPageInfoSeparator)));
}

// Mirrors a rectangle of a row for right-to-left rows.
QRectF place(const QRectF &r, const QRect &row, bool rtl)
{
    if (!rtl)
        return r;
    return QRectF(row.left() + row.right() - r.right(), r.top(), r.width(), r.height());
}

void paintSelection(QPainter *p, const QRect &row, bool selected, bool dark)
{
    if (selected)
        p->fillRect(row, theme::palette(dark).selection);
}

void paintOnlineDot(QPainter *p, const QRectF &avatar, bool rtl, bool dark)
{
    const double d = theme::kOnlineDotSize;
    // The lower start corner of the avatar.
    const QRectF dot(rtl ? avatar.right() - d : avatar.left(), avatar.bottom() - d, d, d);
    p->setPen(QPen(theme::palette(dark).screenBackground, 2));
    p->setBrush(theme::palette(dark).positive);
    p->drawEllipse(dot);
}

// The common start of a row: the painter prepared, the selection filled.
// Answers the row's rectangle below the first row's extra space and the avatar's place.
std::pair<QRect, QRectF> beginRow(QPainter *p, const QStyleOptionViewItem &option, int row, bool selected, bool dark)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QRect r = option.rect;
    if (row == 0)
        r.setTop(r.top() + theme::kFirstRowExtra);
    paintSelection(p, r, selected, dark);
    const double a = theme::kAvatarSize;
    const QRectF avatar = place(QRectF(r.left() + theme::kRowPadding, r.top() + (theme::kRowHeight - a) / 2, a, a), r,
                                option.direction == Qt::RightToLeft);
    return {r, avatar};
}

// The texts and the count a row paints from, each chained into the next
// one's seed so that equal texts in other fields do not cancel out; an absent
// text counts apart from an empty one. The seed is the process's own, so no
// text can be made to match another's digest.
quint64 paintedDigest(const Visitor &v)
{
    size_t h = QHashSeed::globalSeed();
    const auto text = [&h](const QString &t) { h = qHash(t, h); };
    const auto optionalText = [&](const OptText &t) {
        h = qHash(t.has_value(), h);
        if (t)
            text(*t);
    };
    text(v.au);
    optionalText(v.name);
    text(v.ip);
    optionalText(v.lastMessage);
    optionalText(v.lastMessageTs);
    text(v.activeOp);
    optionalText(v.pageInfo);
    h = qHash(v.visits ? v.visits->size() : qsizetype(-1), h);
    return quint64(h);
}

}  // namespace

ConversationRowText conversationRowText(const Visitor &visitor, bool showUnread, bool online, bool visitMode,
                                        qint64 nowMs)
{
    Q_UNUSED(nowMs);
    ConversationRowText row;
    row.name = shownLine(visitor.name ? *visitor.name : visitor.ip);
    row.fromVisitor = visitor.lastMessage.has_value() && lastMessageSender(visitor) == visitor.au;
    row.emphasised = visitor.unread && showUnread && row.fromVisitor;
    row.robot = visitor.activeOp.contains(u"theRobot") || visitor.activeOp.contains(u"theErrorRobot");
    row.robotError = visitor.activeOp.contains(u"theErrorRobot");
    if (visitor.lastMessageTs) {
        if (visitMode) {
            row.time = QString::number(visitor.visits ? visitor.visits->size() : 0);
        } else if (const auto t = parseServerTime(*visitor.lastMessageTs)) {
            row.time = timeAgo(t->toMSecsSinceEpoch());
        }
    }
    if (!visitor.lastMessage) {
        row.preview = QStringLiteral("No Message");
    } else {
        const QString data = lastMessageData(visitor);
        const QString uploadHost = serverSettings().web.host();
        if (data.contains(u".jpg") || data.contains(u"voices"))
            row.preview = QStringLiteral("صدا");
        else if (!uploadHost.isEmpty() && data.contains(uploadHost))
            row.preview = QStringLiteral("فایل");
        else
            row.preview = shownLine(data);
    }
    const bool withPage = online && visitor.pageInfo.has_value();
    if (withPage)
        row.pageTitle = shownLine(pageTitleOf(visitor));
    row.height = withPage ? theme::kRowHeightWithPage : theme::kRowHeight;
    return row;
}

VisitorListModel::VisitorListModel(QObject *parent) : QAbstractListModel(parent) {}

void VisitorListModel::setMode(bool showUnread, bool visitMode, bool allOnline)
{
    if (showUnread == m_showUnread && visitMode == m_visitMode && allOnline == m_allOnline)
        return;
    beginResetModel();
    m_showUnread = showUnread;
    m_visitMode = visitMode;
    m_allOnline = allOnline;
    m_rows.clear();
    m_signatures.clear();
    endResetModel();
    ++m_changes.resets;
}

VisitorListModel::Signature VisitorListModel::signatureOf(const VisitorPtr &v, const QSet<QString> &onlineAus,
                                                          const VisitorPtr &selected) const
{
    Signature s;
    s.digest = paintedDigest(*v);
    s.unread = v->unread;
    s.online = m_allOnline || onlineAus.contains(v->au);
    s.selected = selected && selected->au == v->au;
    return s;
}

void VisitorListModel::setRows(const QList<VisitorPtr> &rows, const QSet<QString> &onlineAus,
                               const VisitorPtr &selected)
{
    QList<Signature> signatures;
    signatures.reserve(rows.size());
    for (const VisitorPtr &v : rows)
        signatures.append(signatureOf(v, onlineAus, selected));

    const qsizetype n = rows.size();
    // A record's au never changes, so the rows held still name the old order.
    const auto sameAu = [&](qsizetype newAt, qsizetype oldAt) { return rows[newAt]->au == m_rows[oldAt]->au; };
    const auto changedRows = [&](qsizetype from, qsizetype to) {
        // Rows at the same place whose content changed repaint alone.
        for (qsizetype i = from; i <= to && i < n; ++i) {
            if (!(signatures[i] == m_signatures[i])) {
                m_rows[i] = rows[i];
                m_signatures[i] = signatures[i];
                const QModelIndex at = index(int(i));
                Q_EMIT dataChanged(at, at);
                ++m_changes.changedRows;
            } else {
                m_rows[i] = rows[i];
            }
        }
    };

    if (n == m_rows.size()) {
        qsizetype first = 0;
        while (first < n && sameAu(first, first))
            ++first;
        if (first == n) {
            changedRows(0, n - 1);
            return;
        }
        qsizetype last = n - 1;
        while (last > first && sameAu(last, last))
            --last;
        // One row moved up from `last` to `first`, or down from `first` to `last`.
        bool up = sameAu(first, last);
        for (qsizetype i = first + 1; up && i <= last; ++i)
            up = sameAu(i, i - 1);
        bool down = !up && sameAu(last, first);
        for (qsizetype i = first; down && i < last; ++i)
            down = sameAu(i, i + 1);
        if (up || down) {
            const int from = int(up ? last : first);
            const int to = int(up ? first : last);
            beginMoveRows({}, from, from, {}, up ? to : to + 1);
            m_rows.move(from, to);
            m_signatures.move(from, to);
            endMoveRows();
            ++m_changes.moves;
            changedRows(first, last);
            return;
        }
    } else if (n == m_rows.size() + 1 && n > 0) {
        bool top = true;
        for (qsizetype i = 1; top && i < n; ++i)
            top = sameAu(i, i - 1);
        if (top) {
            beginInsertRows({}, 0, 0);
            m_rows.prepend(rows[0]);
            m_signatures.prepend(signatures[0]);
            endInsertRows();
            ++m_changes.inserts;
            changedRows(1, n - 1);
            // The old first row loses its extra space above it.
            if (n > 1) {
                const QModelIndex second = index(1);
                Q_EMIT dataChanged(second, second);
            }
            return;
        }
    }
    beginResetModel();
    m_rows = rows;
    m_signatures = std::move(signatures);
    endResetModel();
    ++m_changes.resets;
}

int VisitorListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant VisitorListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const VisitorPtr &v = m_rows.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return v->name.value_or(v->ip);
    return {};
}

VisitorPtr VisitorListModel::visitorAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : nullptr;
}

bool VisitorListModel::isOnline(int row) const
{
    return row >= 0 && row < m_signatures.size() && m_signatures.at(row).online;
}

bool VisitorListModel::isSelected(int row) const
{
    return row >= 0 && row < m_signatures.size() && m_signatures.at(row).selected;
}

ConversationDelegate::ConversationDelegate(bool dark, QObject *parent) : QStyledItemDelegate(parent), m_dark(dark) {}

QSize ConversationDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const VisitorListModel *>(index.model());
    const VisitorPtr v = model ? model->visitorAt(index.row()) : nullptr;
    if (!v)
        return {option.rect.width(), theme::kRowHeight};
    const bool withPage = model->isOnline(index.row()) && v->pageInfo.has_value();
    const int h = (withPage ? theme::kRowHeightWithPage : theme::kRowHeight) +
                  (index.row() == 0 ? theme::kFirstRowExtra : 0);
    return {option.rect.width(), h};
}

void ConversationDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const VisitorListModel *>(index.model());
    const VisitorPtr v = model ? model->visitorAt(index.row()) : nullptr;
    if (!v)
        return;
    const bool online = model->isOnline(index.row());
    const ConversationRowText row = conversationRowText(*v, model->showUnread(), online, model->visitMode(),
                                                        QDateTime::currentMSecsSinceEpoch());
    const bool rtl = option.direction == Qt::RightToLeft;
    const auto [r, avatar] = beginRow(p, option, index.row(), model->isSelected(index.row()), m_dark);
    const int pad = theme::kRowPadding;
    const double a = theme::kAvatarSize;
    QPainterPath disc;
    disc.addEllipse(avatar);
    paintMissingPicture(*p, disc, theme::palette(m_dark).accent, Qt::white);
    if (online)
        paintOnlineDot(p, avatar, rtl, m_dark);
    if (row.robot) {
        const double b = theme::kBotBadgeSize;
        // The upper end corner.
        const QRectF badge(rtl ? avatar.left() - 2 : avatar.right() - b + 2, avatar.top() - 2, b, b);
        p->setPen(Qt::NoPen);
        p->setBrush(row.robotError ? theme::palette(m_dark).attention : theme::palette(m_dark).accent);
        p->drawEllipse(badge);
        paintLineIcon(*p, LineIcon::Sparkle, badge.adjusted(3, 3, -3, -3), Qt::white);
    }

    const QColor text = theme::palette(m_dark).bodyText;
    const QColor grey = theme::palette(m_dark).grey;
    const double textLeft = r.left() + pad + a + pad;
    const double textWidth = r.right() - pad - textLeft;
    const int boldWeight = theme::kBodyWeight;
    const int lightWeight = theme::kRowLightWeight;

    // First line: name, status icon, time.
    const QFont timeFont = theme::font(theme::kRowTimeSize, row.emphasised ? boldWeight : QFont::Normal);
    const QFontMetrics timeMetrics(timeFont);
    const double timeWidth = row.time.isEmpty() ? 0 : timeMetrics.horizontalAdvance(row.time) + 2;
    const double icon = theme::kRowStatusIconSize;
    const double line1 = r.top() + 10;
    const QRectF timeBox = place(QRectF(r.right() - pad - timeWidth, line1, timeWidth, 20), r, rtl);
    const QRectF iconBox =
        place(QRectF(r.right() - pad - timeWidth - 4 - icon, line1 + (20 - icon) / 2, icon, icon), r, rtl);
    const QFont nameFont = theme::font(theme::kRowNameSize, row.emphasised ? boldWeight : QFont::Normal);
    const double nameWidth = qMax(0.0, textWidth - timeWidth - icon - 12);
    const QRectF nameBox = place(QRectF(textLeft, line1, nameWidth, 20), r, rtl);
    const Qt::Alignment start = Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    p->setFont(nameFont);
    p->setPen(text);
    drawTypedText(*p, nameBox, int(start), QFontMetrics(nameFont).elidedText(row.name, Qt::ElideRight, int(nameWidth)));
    const QColor statusColour = row.fromVisitor ? theme::palette(m_dark).attention : theme::palette(m_dark).positive;
    paintLineIcon(*p, model->visitMode() ? LineIcon::Eye : (row.fromVisitor ? LineIcon::MissedCall : LineIcon::Check), iconBox,
              statusColour);
    if (!row.time.isEmpty()) {
        p->setFont(timeFont);
        p->setPen(grey);
        p->drawText(timeBox, Qt::AlignCenter, row.time);
    }

    // Second line: the preview, and the red dot when emphasised.
    const QFont previewFont = theme::font(theme::kRowPreviewSize, row.emphasised ? boldWeight : lightWeight);
    const double dot = row.emphasised ? theme::kUnreadDotSize + 6 : 0;
    const double line2 = line1 + 24;
    const double previewWidth = qMax(0.0, textWidth - dot);
    const QRectF previewBox = place(QRectF(textLeft, line2, previewWidth, 20), r, rtl);
    p->setFont(previewFont);
    p->setPen(row.emphasised ? text : grey);
    const QString preview = QFontMetrics(previewFont).elidedText(QString(row.preview).replace(u'\n', u' '),
                                                                 Qt::ElideRight, int(previewWidth));
    drawTypedText(*p, previewBox, int(start), preview);
    if (row.emphasised) {
        const double shown = QFontMetrics(previewFont).horizontalAdvance(preview);
        const QRectF dotBox = place(QRectF(textLeft + shown + 6, line2 + (20 - theme::kUnreadDotSize) / 2.0,
                                           theme::kUnreadDotSize, theme::kUnreadDotSize),
                                    r, rtl);
        p->setPen(Qt::NoPen);
        p->setBrush(theme::palette(m_dark).attention);
        p->drawEllipse(dotBox);
    }

    // Third line: the page the visitor is on.
    if (!row.pageTitle.isNull() && online && v->pageInfo) {
        const double line3 = line2 + 20;
        const QColor blue = theme::palette(m_dark).accent;
        paintLineIcon(*p, LineIcon::Link, place(QRectF(textLeft, line3 + 3, 14, 14), r, rtl), blue);
        const QFont pageFont = theme::font(theme::kRowTimeSize);
        p->setFont(pageFont);
        p->setPen(blue);
        const QRectF pageBox = place(QRectF(textLeft + 18, line3, textWidth - 18, 20), r, rtl);
        drawTypedText(*p, pageBox, int(start),
                      QFontMetrics(pageFont).elidedText(row.pageTitle, Qt::ElideRight, int(textWidth - 18)));
    }
    p->setPen(theme::palette(m_dark).rowDivider);
    const QRectF divider = place(QRectF(textLeft, r.bottom(), r.right() - pad - textLeft, 0), r, rtl);
    p->drawLine(divider.topLeft(), divider.topRight());
    p->restore();
}

PartnerListModel::PartnerListModel(QObject *parent) : QAbstractListModel(parent)
{
    connect(&PictureCache::instance(), &PictureCache::arrived, this, &PartnerListModel::pictureArrived);
}

void PartnerListModel::setRows(const QList<Di> &partners, const QSet<QString> &onlineAus, const VisitorPtr &selected)
{
    const bool same = partners.size() == m_rows.size() &&
                      std::equal(partners.cbegin(), partners.cend(), m_rows.cbegin(),
                                 [](const Di &a, const Di &b) { return a.opAu == b.opAu; });
    if (!same) {
        beginResetModel();
        m_rows = partners;
        m_online = onlineAus;
        m_selected = selected;
        endResetModel();
        return;
    }
    m_rows = partners;
    m_online = onlineAus;
    m_selected = selected;
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
}

int PartnerListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QString PartnerListModel::shownName(const Di &partner)
{
    if (!partner.opObj)
        return shownLine(partner.opAu);
    const QString name = partner.opObj->name.value_or(QString());
    return shownLine(name.isEmpty() ? partner.opObj->mail : name);
}

QVariant PartnerListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return shownName(m_rows.at(index.row()));
    return {};
}

bool PartnerListModel::isOnline(int row) const
{
    return m_online.contains(m_rows.at(row).opAu);
}

bool PartnerListModel::isSelected(int row) const
{
    return m_selected && m_selected->au.contains(m_rows.at(row).opAu);
}

void PartnerListModel::pictureArrived(const QString &url)
{
    for (int i = 0; i < m_rows.size(); ++i) {
        const Di &d = m_rows.at(i);
        if (d.opObj && PictureCache::operatorPicture(d.opObj->picture) == url)
            Q_EMIT dataChanged(index(i), index(i));
    }
}

PartnerDelegate::PartnerDelegate(bool dark, QObject *parent) : QStyledItemDelegate(parent), m_dark(dark) {}

QSize PartnerDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return {option.rect.width(), theme::kRowHeight + (index.row() == 0 ? theme::kFirstRowExtra : 0)};
}

void PartnerDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const PartnerListModel *>(index.model());
    if (!model || index.row() >= model->rowCount())
        return;
    const Di &partner = model->partnerAt(index.row());
    const bool rtl = option.direction == Qt::RightToLeft;
    const auto [r, avatar] = beginRow(p, option, index.row(), model->isSelected(index.row()), m_dark);
    const int pad = theme::kRowPadding;
    const double a = theme::kAvatarSize;
    const QPixmap picture = PictureCache::instance().pictureOr(
        PictureCache::operatorPicture(partner.opObj ? partner.opObj->picture : QStringLiteral("none")),
        PictureCache::operatorFallbackPicture());
    QPainterPath clip;
    clip.addRoundedRect(avatar, theme::kPartnerPictureRadius, theme::kPartnerPictureRadius);
    if (picture.isNull()) {
        paintMissingPicture(*p, clip, m_dark);
    } else {
        p->setClipPath(clip);
        p->drawPixmap(avatar.toRect(), picture);
        p->setClipping(false);
    }
    if (model->isOnline(index.row()))
        paintOnlineDot(p, avatar, rtl, m_dark);
    const double textLeft = r.left() + pad + a + pad;
    const QRectF nameBox = place(QRectF(textLeft, r.top(), r.right() - pad - textLeft, theme::kRowHeight), r, rtl);
    const QFont nameFont = theme::font(theme::kRowNameSize);
    p->setFont(nameFont);
    p->setPen(theme::palette(m_dark).bodyText);
    p->drawText(nameBox, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft),
                QFontMetrics(nameFont).elidedText(PartnerListModel::shownName(partner), Qt::ElideRight,
                                                  int(nameBox.width())));
    p->restore();
}

}  // namespace lumeno
