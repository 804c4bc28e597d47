/*
 * Shows one category's articles as a scrolling list and answers with the article clicked or a new
 * one. The constructor builds the rows once from its own copy of the category, and each row
 * carries its index into that copy. Both pick and the add button answer through chosen with an
 * ArticlePick, where isNew tells the two apart. The notice and the empty-list text are free
 * functions, so other lists can use them too.
 */
#include "ui/help_center/help_questions_dialog_screen.h"

#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/add_button.h"
#include "ui/utils/widgets/automation_parts.h"
#include "server/codes.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"
#include "ui/utils/widgets/setting_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lumeno {

namespace {

// An "i" in a ring.
QPixmap infoIcon(const QColor &colour)
{
    const int size = theme::kHelpNoticeIconSize;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 1.6));
    // The ring is inset by 1.5 because half of the 1.6 pen falls outside the path: its outer edge
    // lies 0.7 from the border and is not clipped.
    p.drawEllipse(QRectF(1.5, 1.5, size - 3, size - 3));
    // The round cap matters for drawPoint below, which then gives a round dot as wide as the pen.
    // The dot and the stem are placed as fractions of the size, so they scale with the icon.
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
    const qreal mid = size / 2.0;
    p.drawPoint(QPointF(mid, size * 0.3));
    p.drawLine(QPointF(mid, size * 0.45), QPointF(mid, size * 0.72));
    return pixmap;
}

}  // namespace

QWidget *makeSelectionNotice(QWidget *parent, bool dark)
{
    auto *notice = new QWidget(parent);
    notice->setObjectName(QStringLiteral("selectionNotice"));
    auto *layout = new QHBoxLayout(notice);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *icon = new QLabel(notice);
    icon->setPixmap(infoIcon(theme::palette(dark).primary));
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto *text = settingsLabel(pickText("لطفا برای پیوست مقاله، یک مورد را انتخاب کنید",
                                        "Please select an article for attach"),
                               theme::navActionFont(), settingsTextColour(dark), notice);
    text->setWordWrap(true);
    layout->addWidget(text, 1);
    return notice;
}

QString emptyHelpListText()
{
    return pickText("لیست خالی است! برای افزودن بر روی دکمه پایین صفحه کلیک کنید",
                    "The list is empty!\nClick the button at the bottom of the page to add");
}

// The parameter is moved into m_category, so the body must read the member and not category.
HelpQuestionsDialogScreen::HelpQuestionsDialogScreen(HelpCat category, bool dark, bool selection, QWidget *parent)
    : HelpDialogBody(dark, parent), m_category(std::move(category))
{
    setObjectName(QStringLiteral("HelpQuestionsDialogScreen"));
    auto *outer = new QVBoxLayout(this);
    const int pad = theme::kHelpRowPadding;
    outer->setContentsMargins(pad, pad / 2, pad, pad);
    outer->addWidget(makeCloseButton(), 0, Qt::AlignTrailing);
    auto *title = settingsLabel(m_category.title, theme::navTitleFont(), settingsTextColour(dark), this);
    title->setObjectName(QStringLiteral("categoryTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    outer->addWidget(title);
    if (selection)
        outer->addWidget(makeSelectionNotice(this, dark));

    auto *content = new QWidget;
    auto *list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    const QString more = pickText("بیشتر", "More");
    for (int i = 0; i < m_category.questions.size(); ++i) {
        const HelpQustion &article = m_category.questions[i];
        auto *row = new QWidget(content);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto *icon = new QLabel(row);
        icon->setPixmap(lineIconPixmap(LineIcon::File, settingsMutedColour(dark), theme::kHelpNoticeIconSize));
        rowLayout->addWidget(icon);
        // Captures the index by value, since the loop variable is gone when the click comes. The
        // index stays right only while m_category.questions keeps its order after construction.
        auto *button = new CategoryButton(article.title, more, [this, i] { pick(i); }, dark, row);
        button->setObjectName(QStringLiteral("articleRow"));
        rowLayout->addWidget(button, 1);
        list->addWidget(row);
        m_rows << button;
    }
    if (m_category.questions.isEmpty()) {
        auto *empty = settingsLabel(emptyHelpListText(), theme::navActionFont(), settingsMutedColour(dark), content);
        empty->setObjectName(QStringLiteral("emptyText"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setWordWrap(true);
        list->addWidget(empty);
    }
    // Keeps a short list at the top instead of spreading its rows over the height.
    list->addStretch();
    auto *scroll = static_cast<QScrollArea *>(makeScrolling(this, content));
    usePageBackground(scroll, dark);
    // Only the scroll area stretches, so the title and the add button stay in view however long
    // the list is.
    outer->addWidget(scroll, 1);

    m_add = new AddButton(pickText("+ افزودن مقاله جدید", "+ Add article"), dark, this);
    m_add->setObjectName(QStringLiteral("addArticle"));
    connect(m_add, &QPushButton::clicked, this, [this] {
        ArticlePick added;
        // Generated per click, so each new article gets its own code; the other article fields
        // keep their defaults.
        added.article.code = generateCode(kCodeLength);
        added.isNew = true;
        Q_EMIT chosen(QVariant::fromValue(added));
    });
    outer->addWidget(m_add, 0, Qt::AlignHCenter);
}

void HelpQuestionsDialogScreen::pick(int row)
{
    // This method is public, so the row may come from outside: with three articles 0 to 2 answer,
    // while -1 and 3 are ignored and the dialog stays open.
    if (row < 0 || row >= m_category.questions.size())
        return;
    Q_EMIT chosen(QVariant::fromValue(ArticlePick{m_category.questions[row], false}));
}

QSize HelpQuestionsDialogScreen::sizeFor(const QSize &window)
{
    // The height follows the window and not the number of articles; a longer list scrolls.
    return QSize(dialogWidth(window.width()), window.height() - theme::kHelpArticleListInset);
}

}  // namespace lumeno
