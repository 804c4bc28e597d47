/*
 * Shows an article as a column of cards and lets the operator add, edit, delete and drag them.
 * Those actions change the shared block list and then call render, which builds the cards anew
 * from it. Editing and deleting find their block again by its code, since places may shift while a
 * dialog is open. A drag passes from a grip to the column, which reports the drop to the page; the
 * page only notes it and moves the block once the drag has ended. Leaving goes through close,
 * which pops the page with a result.
 */
#include "ui/help_center/article_maker_screen.h"

#include "gen_l10n/app_localizations.h"
#include "ui/help_center/article_dialogs.h"
#include "ui/help_center/help_dialog.h"
#include "ui/utils/widgets/console_menu.h"
#include "ui/utils/widgets/automation_parts.h"
#include "server/codes.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"
#include "ui/utils/widgets/help_element_view.h"

#include <QApplication>
#include <QDebug>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace lumeno {

namespace {

const char kBlockMime[] = "application/x-lumeno-article-block";

QString deleteTitle() { return pickText("هشدار!", "Alert!"); }
QString deleteText()
{
    return pickText("میخواهید این مورد را حذف کنید؟", "Do you want to delete this item?");
}
QString noText() { return pickText("خیر", "No"); }
QString yesDeleteText() { return pickText("بله، حذف شود", "Yes, Delete!"); }

QPushButton *redButton(const QString &text, const QIcon &icon, QWidget *parent)
{
    auto *button = linkButton(text, icon, parent);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }")
                              .arg(theme::palette(parent).destructive.name(QColor::HexArgb)));
    return button;
}

// The grip by which a block is dragged to another place.
class BlockGrip : public QLabel {
public:
    // The index is the block's place at the time of drawing. It stays right because render
    // replaces the grips whenever the order changes.
    BlockGrip(int index, ArticleMakerScreen *maker, bool dark, QWidget *parent)
        : QLabel(parent), m_index(index), m_maker(maker)
    {
        setObjectName(QStringLiteral("blockGrip"));
        setPixmap(lineIconPixmap(LineIcon::Menu, settingsMutedColour(dark), theme::kHelpNoticeIconSize));
        setCursor(Qt::OpenHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override { m_pressed = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        // A press that barely moves is no drag. With a start distance of 10, a move by 6 and 4
        // starts one and a move by 5 and 4 does not.
        if (!(event->buttons() & Qt::LeftButton) ||
            (event->position().toPoint() - m_pressed).manhattanLength() < QApplication::startDragDistance())
            return;
        auto *drag = new QDrag(this);
        auto *mime = new QMimeData;
        mime->setData(QString::fromLatin1(kBlockMime), QByteArray::number(m_index));
        drag->setMimeData(mime);
        drag->setPixmap(parentWidget()->grab());
        // exec runs its own event loop, in which the page and this grip may be deleted. The
        // pointer is therefore a local one that turns null with the page, and no member is read
        // after exec.
        QPointer<ArticleMakerScreen> maker(m_maker);
        maker->setDragging(true);
        drag->exec(Qt::MoveAction);
        if (maker)
            maker->setDragging(false);
    }

private:
    int m_index;
    ArticleMakerScreen *m_maker;
    QPoint m_pressed;
};

}  // namespace

// The blocks one under the other; a block dropped on it goes where the
// drop line shows.
class BlockColumn : public QWidget {
public:
    BlockColumn(ArticleMakerScreen *maker, QWidget *parent) : QWidget(parent), m_maker(maker)
    {
        setObjectName(QStringLiteral("blockColumn"));
        setAcceptDrops(true);
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(theme::kHelpBlockSpacing);
    }

    QVBoxLayout *blocks() const { return m_layout; }
    // In layout order, which render keeps equal to the order of the block list, so a position here
    // is also a block index.
    QList<QWidget *> views() const
    {
        QList<QWidget *> out;
        for (int i = 0; i < m_layout->count(); ++i)
            if (QWidget *w = m_layout->itemAt(i)->widget())
                out << w;
        return out;
    }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (event->mimeData()->hasFormat(QString::fromLatin1(kBlockMime)))
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        m_dropAt = dropIndex(event->position().y());
        update();
        event->acceptProposedAction();
    }
    void dragLeaveEvent(QDragLeaveEvent *) override
    {
        m_dropAt = -1;
        update();
    }
    // Runs inside the grip's exec call. Both numbers refer to the list before the move: from is a
    // block, to is the gap before the block now at that place.
    void dropEvent(QDropEvent *event) override
    {
        const int from = event->mimeData()->data(QString::fromLatin1(kBlockMime)).toInt();
        const int to = dropIndex(event->position().y());
        m_dropAt = -1;
        update();
        event->acceptProposedAction();
        m_maker->dropBlock(from, to);
    }
    void paintEvent(QPaintEvent *) override
    {
        if (m_dropAt < 0)
            return;
        const QList<QWidget *> all = views();
        int y = 0;
        if (m_dropAt < all.size())
            y = all[m_dropAt]->geometry().top() - theme::kHelpBlockSpacing / 2;
        else if (!all.isEmpty())
            y = all.last()->geometry().bottom() + theme::kHelpBlockSpacing / 2;
        QPainter p(this);
        p.fillRect(QRect(0, y - 1, width(), 3), theme::palette(this).primary);
    }

private:
    // The place before the first block whose middle lies below the point.
    int dropIndex(qreal y) const
    {
        // With block middles at 50, 150 and 250, a point at 120 gives 1 and one at 300 gives 3,
        // the place after the last block.
        const QList<QWidget *> all = views();
        for (int i = 0; i < all.size(); ++i)
            if (y < all[i]->geometry().center().y())
                return i;
        return int(all.size());
    }

    ArticleMakerScreen *m_maker;
    QVBoxLayout *m_layout;
    int m_dropAt = -1;
};

// The first text of each entry is the type stored in the block, which editBlockText compares; a
// change here must be made there too. The list is built once and lives until the program ends, so
// references to it stay valid.
const QList<ArticleMakerScreen::BlockKind> &ArticleMakerScreen::blockKinds()
{
    static const QList<BlockKind> kinds{
        {QStringLiteral("title"), QStringLiteral("عنوان"), QStringLiteral("Title"), LineIcon::Title},
        {QStringLiteral("paragraph"), QStringLiteral("پاراگراف"), QStringLiteral("Paragraph"), LineIcon::Paragraph},
        {QStringLiteral("picture"), QStringLiteral("تصویر"), QStringLiteral("Image"), LineIcon::Picture},
        {QStringLiteral("video"), QStringLiteral("ویدیو"), QStringLiteral("Video"), LineIcon::PlayCircle},
        {QStringLiteral("aparat"), QStringLiteral("ویدیو آپارت"), QStringLiteral("Aparat Video"), LineIcon::Web},
    };
    return kinds;
}

ArticleMakerScreen::ArticleMakerScreen(std::shared_ptr<QList<HelpElement>> blocks, bool dark, QWidget *parent)
    : BarPage(pickText("افزودن مقاله جدید", "Add article"), QString(), dark, {Body::Own},
              parent),
      m_blocks(blocks ? std::move(blocks) : std::make_shared<QList<HelpElement>>())
{
    setObjectName(QStringLiteral("ArticleMakerScreen"));
    qDebug().noquote() << "mylog : ArticleMakerScreen created";
    // Emptiness is read before the title is appended, as it alone tells a new article from an
    // existing one. From here on index 0 exists, and the rest of the page treats it as the title.
    if (m_blocks->isEmpty()) {
        m_newArticle = true;
        m_blocks->append(HelpElement{generateCode(kCodeLength), QStringLiteral("title"), QString()});
    }

    auto *content = new QWidget;
    fillScreenBackground(content, dark);
    auto *centre = new QHBoxLayout(content);
    auto *columnWidget = new QWidget(content);
    columnWidget->setMaximumWidth(theme::kArticleMakerWidth);
    auto *column = new QVBoxLayout(columnWidget);
    column->setSpacing(theme::kSettingsSpacing);
    centre->addWidget(columnWidget, 1);

    m_column = new BlockColumn(this, columnWidget);
    column->addWidget(m_column);
    m_plus = new QPushButton(columnWidget);
    m_plus->setObjectName(QStringLiteral("addBlock"));
    m_plus->setCursor(Qt::PointingHandCursor);
    m_plus->setFixedSize(theme::kHelpPlusButtonSize, theme::kHelpPlusButtonSize);
    m_plus->setIcon(lineIcon(LineIcon::Plus, theme::palette(dark).primaryContrasting, theme::kHelpCloseIconSize));
    m_plus->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: %1px; background: %2; }")
                              .arg(theme::kHelpPlusButtonSize / 2)
                              .arg(theme::palette(dark).primary.name()));
    connect(m_plus, &QPushButton::clicked, this, &ArticleMakerScreen::openAddMenu);
    column->addWidget(m_plus, 0, Qt::AlignHCenter);

    auto *actions = new QHBoxLayout;
    m_submit = linkButton(pickText("ثبت مقاله", "Submit article"),
                          lineIcon(LineIcon::File, theme::palette(dark).primary), columnWidget);
    m_submit->setObjectName(QStringLiteral("submitArticle"));
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
    m_deleteArticle = redButton(pickText("حذف مقاله", "Delete article"),
                                lineIcon(LineIcon::Bin, theme::palette(dark).destructive), columnWidget);
    m_deleteArticle->setObjectName(QStringLiteral("deleteArticle"));
    m_deleteArticle->setVisible(!m_newArticle);
    connect(m_deleteArticle, &QPushButton::clicked, this, [this] { deleteArticle(); });
    actions->addStretch();
    actions->addWidget(m_submit);
    actions->addWidget(m_deleteArticle);
    actions->addStretch();
    column->addSpacing(theme::kSettingsSpacing);
    column->addLayout(actions);
    column->addStretch();

    auto *scroll = static_cast<QScrollArea *>(makeScrolling(this, content));
    usePageBackground(scroll, dark);
    body()->addWidget(scroll, 1);
    render();
}

ArticleMakerScreen::~ArticleMakerScreen()
{
    qDebug().noquote() << "mylog : ArticleMakerScreen closed";
}

QList<QWidget *> ArticleMakerScreen::blockViews() const
{
    return m_column->views();
}

// Throws the cards away and builds them from the list. The buttons and grips capture their index,
// so each change of the order or number of blocks must be followed by a call, or they would act on
// the wrong block.
void ArticleMakerScreen::render()
{
    clearLayout(m_column->blocks());
    const AppLocalizations &l10n = AppLocalizations::of(this);
    for (int i = 0; i < m_blocks->size(); ++i) {
        const HelpElement &block = m_blocks->at(i);
        auto *card = new QFrame(m_column);
        // The name doubles as the style's id selector, which keeps the fill off the frames inside
        // the card. Blocks of one type share a name, but each card carries its own style sheet.
        card->setObjectName(QStringLiteral("block_") + block.type);
        card->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: %3px; }")
                                .arg(card->objectName(),
                                     theme::palette(m_dark).rowFill.name())
                                .arg(theme::kArticleBlockRadius));
        auto *layout = new QVBoxLayout(card);
        const int pad = theme::kHelpBlockSpacing;
        layout->setContentsMargins(pad, pad, pad, pad / 2);
        auto *top = new QHBoxLayout;
        if (i == 0) {
            // The first block never moves: no grip, its room kept so the blocks line up.
            auto *room = new QWidget(card);
            room->setObjectName(QStringLiteral("blockGripRoom"));
            room->setFixedSize(theme::kHelpNoticeIconSize, theme::kHelpNoticeIconSize);
            top->addWidget(room, 0, Qt::AlignTop);
        } else {
            top->addWidget(new BlockGrip(i, this, m_dark, card), 0, Qt::AlignTop);
        }
        top->addWidget(toWidget(block, l10n, m_dark, card), 1);
        layout->addLayout(top);
        auto *buttons = new QHBoxLayout;
        auto *edit = linkButton(pickText("ویرایش", "Edit"), QIcon(), card);
        edit->setObjectName(QStringLiteral("editBlock"));
        connect(edit, &QPushButton::clicked, this, [this, i] { editBlock(i); });
        buttons->addWidget(edit);
        if (i > 0) {
            auto *remove = redButton(pickText("حذف", "Delete"), QIcon(), card);
            remove->setObjectName(QStringLiteral("deleteBlock"));
            connect(remove, &QPushButton::clicked, this, [this, i] { deleteBlock(i); });
            buttons->addWidget(remove);
        }
        buttons->addStretch();
        layout->addLayout(buttons);
        m_column->blocks()->addWidget(card);
    }
    m_plus->setVisible(m_noDrag);
}

void ArticleMakerScreen::openAddMenu()
{
    auto *menu = new ConsoleMenu(m_dark, QStringLiteral("addBlockMenu"), this);
    for (const BlockKind &kind : blockKinds())
        menu->addEntry(kind.icon, pickText(kind.fa, kind.en), [this, type = kind.type] { addBlock(type); });
    // The button is scrolled into sight first, so the menu opens beside it
    // rather than wherever it was pushed to over the blocks.
    for (QWidget *w = m_plus->parentWidget(); w; w = w->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            scroll->ensureWidgetVisible(m_plus, 0, theme::kHelpBlockSpacing);
            break;
        }
    menu->popUpUnder(m_plus, m_plus->rect());
}

void ArticleMakerScreen::addBlock(const QString &type)
{
    m_blocks->append(HelpElement{generateCode(kCodeLength), type, QString()});
    render();
}

QCoro::Task<> ArticleMakerScreen::editBlock(int index)
{
    if (index < 0 || index >= m_blocks->size())
        co_return;
    QPointer<ArticleMakerScreen> self(this);
    // A copy, since the list may change or lose the block during the wait and a reference into it
    // would dangle.
    const HelpElement block = m_blocks->at(index);
    const std::optional<QString> text = co_await editBlockText(this, block, m_dark);
    // The page may be gone after the wait, so self is tested before any member is touched. A
    // dialog closed without an answer changes nothing, while an empty text is stored.
    if (!self || !text)
        co_return;
    // The block is found again by its code: the list may have moved meanwhile.
    for (HelpElement &b : *m_blocks) {
        if (b.code == block.code) {
            b.data = *text;
            break;
        }
    }
    render();
}

QCoro::Task<> ArticleMakerScreen::deleteBlock(int index)
{
    if (index <= 0 || index >= m_blocks->size())
        co_return;
    QPointer<ArticleMakerScreen> self(this);
    const QString code = m_blocks->at(index).code;
    const std::optional<int> answer = co_await twoBtnDialog(this, deleteTitle(), deleteText(), noText(), yesDeleteText());
    // Only the answer 1 deletes; a dialog closed without an answer compares unequal to 1 and also
    // leaves the block.
    if (!self || answer != 1)
        co_return;
    for (int i = 1; i < m_blocks->size(); ++i) {
        if (m_blocks->at(i).code == code) {
            m_blocks->removeAt(i);
            break;
        }
    }
    render();
}

// Moves the block at from into the gap before the block at to, both counted before the move; to
// equal to the size means the end.
void ArticleMakerScreen::moveBlock(int from, int to)
{
    // A drop above the title lands right below it.
    if (to == 0)
        to = 1;
    // The title block never moves.
    if (from <= 0 || from >= m_blocks->size() || to > m_blocks->size())
        return;
    QList<HelpElement> copy = *m_blocks;
    const HelpElement moved = copy.takeAt(from);
    // Taking the block out shifts the later ones down by one. In T, A, B, C a move from 1 to 3
    // inserts A at 2 and gives T, B, A, C; from 3 to 1 needs no shift and gives T, C, A, B.
    copy.insert(from < to ? to - 1 : to, moved);
    m_blocks->clear();
    for (const HelpElement &b : std::as_const(copy))
        m_blocks->append(b);
    render();
}

// The grip calls this with true before the drag and with false after it. A drag that ended without
// a drop has nothing noted and only brings the plus button back.
void ArticleMakerScreen::setDragging(bool dragging)
{
    m_noDrag = !dragging;
    m_plus->setVisible(m_noDrag);
    if (dragging || !m_dropped)
        return;
    // After the drag's own loop, whose grip the move deletes.
    const auto [from, to] = *m_dropped;
    // Cleared at once, or a later drag that is cancelled would repeat this move.
    m_dropped.reset();
    // A zero timer lets the grip's mouse handler return before render deletes the grip, and with
    // the page as context it does not fire once the page is gone.
    QTimer::singleShot(0, this, [this, from = from, to = to] { moveBlock(from, to); });
}

void ArticleMakerScreen::dropBlock(int from, int to)
{
    m_dropped = std::make_pair(from, to);
}

// Only the title is required; other blocks may be empty. Nothing of the page is touched after the
// error dialog, so no QPointer is needed.
QCoro::Task<> ArticleMakerScreen::submit()
{
    if (m_blocks->isEmpty() || m_blocks->first().data.isEmpty()) {
        co_await oneBtnDialog(this, pickText("خطا", "Error"),
                              pickText("عنوان را وارد کنید", "Enter the title"),
                              pickText("تائید", "OK"));
        co_return;
    }
    close(QVariant::fromValue(*m_blocks));
}

QCoro::Task<> ArticleMakerScreen::deleteArticle()
{
    QPointer<ArticleMakerScreen> self(this);
    const std::optional<int> answer = co_await twoBtnDialog(this, deleteTitle(), deleteText(), noText(), yesDeleteText());
    if (!self || answer != 1)
        co_return;
    close(QStringLiteral("delete"));
}

// Pops the page once at most, and only while it is on top, so that no other page is popped in its
// place. m_leaving is set after these tests, so a refused close can be tried again.
void ArticleMakerScreen::close(const QVariant &result)
{
    if (m_leaving)
        return;
    PageStack *stack = PageStack::of(this);
    if (!stack || stack->top() != this)
        return;
    m_leaving = true;
    stack->pop(result);
}

}  // namespace lumeno
