// The home page's articles on the widget's form: their rows and the help centre that picks one more.
#include "ui/widget_info/widget_info_screen.h"

#include "gen_l10n/app_localizations.h"
#include "ui/help_center/help_center_settings_screen.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/add_button.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/setting_rows.h"
#include "ui/utils/widgets/theme.h"
#include "ui/widget_info/wi_info_bloc.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace lumeno {

// Draws the home-page article section from a published state and turns taps on it into new code
// lists for the controller. Old rows are cleared first, then each stored code is looked up in the
// help-centre categories. Removing a row, picking one more article and a change stored inside the
// help centre each send a whole replacement list as an event. No row is changed by hand here: the
// section follows when the screen renders again.
void WidgetInfoScreen::renderArticles(const WiInfoShow &show)
{
    QLayout *layout = m_articles->layout();
    // Later: the row whose tap brought us here is still on the stack.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_articles->setVisible(!show.categories.isEmpty());
    // A new widget has no article list yet, so with categories present the section stays visible
    // but empty.
    if (show.categories.isEmpty() || !show.widget)
        return;
    const bool isDarkMode = dark();
    layout->addWidget(editorLabel(pickText("مقالات صفحه اصلی", "Home page articles"),
                                  isDarkMode, m_articles));
    const QStringList codes = show.widget->config.mAr;
    // The outer loop runs over the codes, so rows keep the stored order, not the help centre's. A
    // code found in no category gets no row but still counts towards the limit below: codes a, x,
    // b with x unknown give two rows and a size of 3.
    for (const QString &code : codes) {
        for (const HelpCat &category : show.categories) {
            for (const HelpQustion &article : category.questions) {
                if (article.code != code)
                    continue;
                auto *row = new QWidget(m_articles);
                row->setObjectName(QStringLiteral("article_") + code);
                auto *rowLayout = new QHBoxLayout(row);
                rowLayout->setContentsMargins(0, 0, 0, 0);
                auto *icon = new QLabel(row);
                icon->setPixmap(lineIconPixmap(LineIcon::File, settingsMutedColour(dark()), theme::kInfoIconSize));
                rowLayout->addWidget(icon);
                auto *remove = new CategoryButton(
                    article.title, pickText("حذف", "Delete"),
                    [this, code] {
                        // The list is read at the tap, not captured with the row, so changes
                        // published since the row was drawn are kept.
                        const auto *current = std::get_if<WiInfoShow>(&m_bloc->state());
                        if (!current || !current->widget)
                            return;
                        QStringList next = current->widget->config.mAr;
                        next.removeAll(code);
                        m_bloc->add(WiInfoArticlesChanged{next});
                    },
                    isDarkMode, row);
                remove->setObjectName(QStringLiteral("deleteArticle"));
                rowLayout->addWidget(remove, 1);
                layout->addWidget(row);
                layout->addWidget(makeHairline(m_articles, isDarkMode));
            }
        }
    }
    if (codes.size() < theme::kMaxHomeArticles) {
        auto *add = new AddButton(pickText("+ افزودن مقاله", "+ Add article"),
                                  isDarkMode, m_articles);
        add->setObjectName(QStringLiteral("addArticle"));
        connect(add, &QPushButton::clicked, this, [this] { pickArticle(); });
        layout->addWidget(add);
        layout->setAlignment(add, Qt::AlignHCenter);
    }
}

// Opens the help centre as a picker and appends the chosen article's code to the end of the list.
QCoro::Task<> WidgetInfoScreen::pickArticle()
{
    QPointer<WidgetInfoScreen> self(this);
    const auto *show = std::get_if<WiInfoShow>(&m_bloc->state());
    PageStack *stack = PageStack::of(this);
    if (!show || !show->widget || !stack)
        co_return;
    auto *picker = new HelpCenterSettingsScreen(*show->widget, dark(), true);
    // What the help centre stored meanwhile, so this form shows and saves it.
    connect(picker, &HelpCenterSettingsScreen::documentStored, this,
            [this](const QList<HelpCat> &categories, const QStringList &codes) {
                m_bloc->add(WiInfoArticlesChanged{codes, categories});
            });
    // The wait lasts as long as the picker is open, and the state may be replaced meanwhile.
    // `show` is therefore not used past this point and the state is fetched again below.
    const std::optional<QVariant> result = co_await stack->push(picker);
    if (!self || !result || !result->canConvert<HelpQustion>())
        co_return;
    const QString code = result->value<HelpQustion>().code;
    const auto *current = std::get_if<WiInfoShow>(&m_bloc->state());
    // An article already on the list is not added twice.
    if (code.isEmpty() || !current || !current->widget || current->widget->config.mAr.contains(code))
        co_return;
    QStringList next = current->widget->config.mAr;
    next << code;
    m_bloc->add(WiInfoArticlesChanged{next, std::nullopt});
}

}  // namespace lumeno
