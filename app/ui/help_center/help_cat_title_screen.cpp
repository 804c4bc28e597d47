/*
 * Edits the title and description of a help category in a dialog. editCategory shows the dialog
 * body and waits; OK emits a copy of the category with both typed texts, and the answer is
 * unpacked from its QVariant.
 */
#include "ui/help_center/help_cat_title_screen.h"

#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/light_input.h"
#include "ui/utils/widgets/theme.h"

#include <QLineEdit>
#include <QPushButton>

namespace lumeno {

// The parameter is moved into m_category first, so the fields below must read m_category and not
// category.
HelpCatTitleScreen::HelpCatTitleScreen(HelpCat category, bool dark, QWidget *parent)
    : HelpDialogBody(dark, parent), m_category(std::move(category))
{
    setObjectName(QStringLiteral("HelpCatTitleScreen"));
    m_title = new LightInput(m_category.title,
                             pickText("مثال : دسته بندی حسابداری", "For example: Accounting"),
                             pickText("عنوان", "Title"), dark, this);
    m_title->setObjectName(QStringLiteral("catTitle"));
    m_description = new LightInput(
        m_category.content,
        pickText("تمام سوالات درمورد حسابداری در این دسته بندی است",
                 "All questions about accounting are in this category"),
        pickText("متن توضیح", "Description"), dark, this);
    m_description->setObjectName(QStringLiteral("catDescription"));
    // Long texts show from their start.
    m_title->editor()->setCursorPosition(0);
    m_description->editor()->setCursorPosition(0);
    m_ok = layOutFields({m_title, m_description});
    m_ok->setObjectName(QStringLiteral("catOk"));
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // A copy is edited, so the fields without an input keep their values and m_category stays
        // as it was opened.
        HelpCat edited = m_category;
        edited.title = m_title->editor()->text();
        edited.content = m_description->editor()->text();
        Q_EMIT chosen(QVariant::fromValue(edited));
    });
}

QSize HelpCatTitleScreen::sizeFor(const QSize &window)
{
    return QSize(dialogWidth(window.width()), theme::kHelpCatEditorHeight);
}

QCoro::Task<std::optional<HelpCat>> editCategory(QWidget *context, HelpCat category, bool dark)
{
    auto *body = new HelpCatTitleScreen(std::move(category), dark);
    const std::optional<QVariant> answer =
        co_await showHelpDialog(context, body, &HelpCatTitleScreen::sizeFor, dark);
    // Closing without an answer gives none, and so does an answer of another type, which value
    // would otherwise turn into a default category.
    if (!answer || !answer->canConvert<HelpCat>())
        co_return std::nullopt;
    co_return answer->value<HelpCat>();
}

}  // namespace lumeno
