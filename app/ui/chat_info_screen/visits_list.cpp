/*
 * Shows a visitor's page visits in a panel and opens a clicked one in the browser.
 * VisitDialog::open builds the dialog, which hands its visits to a VisitListModel;
 * VisitRowDelegate then paints each row from that model's page and time roles. A click takes the
 * unaltered page text back out of the model and passes it to openVisitPage, where isWebPage
 * decides whether it reaches the platform's URL launcher.
 */
#include "ui/chat_info_screen/visits_list.h"

#include "gen_l10n/app_localizations.h"
#include "platform/services.h"
#include "ui/utils/core/dates.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/core/shown_text.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/theme.h"

#include <QDebug>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumeno {

bool isWebPage(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool openVisitPage(const QString &page)
{
    // StrictMode makes malformed text an invalid URL instead of letting QUrl repair it into an
    // address the visitor never sent. Outer whitespace is trimmed first, so it alone does not
    // cause a refusal.
    const QUrl url(page.trimmed(), QUrl::StrictMode);
    if (!isWebPage(url)) {
        qDebug().noquote() << "mylog : a visit page that is no web address was not opened";
        return false;
    }
    const auto &launcher = platform::services().urlLauncher;
    // Without a launcher the result is false, the same as for a refused page.
    return launcher && launcher->open(url);
}

QSize visitDialogSize(const QSize &window)
{
    return {dialogWidth(window.width()), window.height() - theme::kVisitDialogHeightInset};
}

QString visitTimeText(const QString &time)
{
    // Both conversions sit in one try block, so if either throws, the raw text is returned whole
    // and never half converted.
    try {
        return timeStringToPersianDateFullString(time) + QStringLiteral("   ") +
               timeStringToPersianDateHMString(time);
    } catch (const std::exception &) {
        return time;
    }
}

VisitListModel::VisitListModel(QList<Visit> visits, QObject *parent)
    : QAbstractListModel(parent), m_visits(std::move(visits))
{
}

int VisitListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: rows exist only under the invalid root index, and an actual row reports no
    // children.
    return parent.isValid() ? 0 : int(m_visits.size());
}

QVariant VisitListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_visits.size())
        return {};
    const Visit &visit = m_visits[index.row()];
    switch (role) {
    // DisplayRole gives the text prepared for showing, while PageRole keeps the page as received.
    // Opening must use PageRole, or changes made for display could alter the address.
    case Qt::DisplayRole:
        return shownLine(visit.page);
    case PageRole:
        return visit.page;
    case TimeTextRole:
        return visitTimeText(visit.time);
    default:
        return {};
    }
}

VisitRowDelegate::VisitRowDelegate(bool dark, QObject *parent) : QStyledItemDelegate(parent), m_dark(dark) {}

QSize VisitRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), theme::kVisitRowHeight};
}

void VisitRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect r = option.rect;
    // The view paints its rows with one painter, so the direction, font and pen set here must be
    // restored before the next row.
    painter->save();
    // Rows read left to right; the painter starts in the application's direction.
    painter->setLayoutDirection(Qt::LeftToRight);
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(r, theme::palette(m_dark).rowFill);
    const int icon = theme::kInfoIconSize;
    const int pad = theme::kInfoPanelSpacing;
    // Laid out left to right: eye, page, then the date at the right end.
    painter->drawPixmap(r.left() + pad, r.center().y() - icon / 2,
                        lineIconPixmap(LineIcon::Eye, theme::palette(m_dark).accent, icon));

    const QFont dateFont = theme::font(theme::kBodySize - 2);
    const QString date = index.data(VisitListModel::TimeTextRole).toString();
    // The date is measured first and the page gets what is left. With a row from 0 to 399, pad 8,
    // icon 20 and a date 120 wide, dateWidth is 128 and the date starts at 263; the page starts at
    // 36 and is 219 wide, ending one pad before the date.
    const int dateWidth = QFontMetrics(dateFont).horizontalAdvance(date) + pad;
    const QRect dateRect(r.right() - pad - dateWidth, r.top(), dateWidth, r.height());
    painter->setFont(dateFont);
    painter->setPen(theme::palette(m_dark).grey);
    painter->drawText(dateRect, Qt::AlignVCenter | Qt::AlignRight | Qt::TextForceRightToLeft, date);

    const QRect pageRect(r.left() + 2 * pad + icon, r.top(), dateRect.left() - (r.left() + 2 * pad + icon) - pad,
                         r.height());
    const QFont pageFont = theme::font(theme::kBodySize);
    painter->setFont(pageFont);
    painter->setPen(theme::palette(m_dark).bodyText);
    // Elided with the same font it is drawn in, so the cut fits pageRect. Cutting at the right
    // keeps the start of the address, with its host, in view.
    const QString page = QFontMetrics(pageFont).elidedText(shownLine(index.data(VisitListModel::PageRole).toString()),
                                                           Qt::ElideRight, pageRect.width());
    painter->drawText(pageRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextForceLeftToRight, page);

    painter->setPen(theme::palette(m_dark).hairline);
    painter->drawLine(r.left() + pad, r.bottom(), r.right() - pad, r.bottom());
    painter->restore();
}

VisitDialog::VisitDialog(QList<Visit> visits, const AppLocalizations &l10n, bool dark, QWidget *parent)
    : CentredPanel(parent, dark, &visitDialogSize, PanelFrame::Shaded), m_visits(std::move(visits))
{
    setObjectName(QStringLiteral("visitDialog"));
    const theme::Palette pal = theme::palette(dark);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(theme::kDialogPadding, theme::kDialogPadding / 2, theme::kDialogPadding,
                               theme::kDialogPadding);
    m_close = static_cast<QToolButton *>(addCloseRow(layout, QStringLiteral("visitDialogClose")));

    auto *title = new QLabel(pickText(l10n, "بازدید ها", "Visists"), this);
    title->setObjectName(QStringLiteral("visitDialogTitle"));
    title->setFont(theme::navTitleFont());
    title->setAlignment(Qt::AlignCenter);
    QPalette textPal = title->palette();
    textPal.setColor(QPalette::WindowText, pal.bodyText);
    title->setPalette(textPal);
    layout->addWidget(title);

    // Only one of m_empty and m_list is ever created. With no visits the constructor returns here,
    // so list() stays null; otherwise emptyText() does.
    if (m_visits.isEmpty()) {
        m_empty = new QLabel(pickText(l10n, "لیست خالی است! برای افزودن بر روی دکمه پایین صفحه کلیک کنید",
                                      "The list is empty!\nClick the button at the bottom of the page to add"),
                             this);
        m_empty->setObjectName(QStringLiteral("visitDialogEmpty"));
        m_empty->setFont(theme::navTitleFont());
        m_empty->setAlignment(Qt::AlignCenter);
        m_empty->setWordWrap(true);
        m_empty->setPalette(textPal);
        layout->addWidget(m_empty, 1);
        return;
    }
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("visitList"));
    m_list->setLayoutDirection(Qt::LeftToRight);
    // The view does not take ownership of a model or delegate set on it, so both get the view as
    // parent and are deleted with it. The constructor's visits argument has already been moved
    // from, hence m_visits.
    m_list->setModel(new VisitListModel(m_visits, m_list));
    m_list->setItemDelegate(new VisitRowDelegate(dark, m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Holds because sizeHint gives every row the same height; rows of varying height would need
    // this turned off.
    m_list->setUniformItemSizes(true);
    m_list->setCursor(Qt::PointingHandCursor);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(m_list, &QListView::clicked, this,
            [](const QModelIndex &index) { openVisitPage(index.data(VisitListModel::PageRole).toString()); });
    layout->addWidget(m_list, 1);
}

VisitDialog *VisitDialog::open(QWidget *context, QList<Visit> visits, const AppLocalizations &l10n, bool dark)
{
    auto *dialog = new VisitDialog(std::move(visits), l10n, dark, context);
    // The returned pointer dangles once the dialog is closed, so a caller that keeps it needs a
    // guarded pointer such as QPointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->present();
    return dialog;
}

}  // namespace lumeno
