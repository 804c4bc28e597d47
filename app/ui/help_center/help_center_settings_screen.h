#pragma once

#include "data/widget.h"
#include "ui/utils/core/editor_generation.h"
#include "ui/help_center/help_center_settings_states.h"
#include "ui/utils/widgets/bar_page.h"
#include "ui/utils/widgets/failure_report.h"

#include <QCoro/QCoroTask>
#include <QHash>

#include <functional>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace lumeno {

class HelpCategoryModel;
class HelpCategoryView;
class HelpCenterSettingsBloc;

// A widget's help centre: its categories, their articles and, through the
// article maker, the articles themselves. Every change is uploaded at once.
// Opened by the hub to edit; by the widget editor in selection mode, where
// it closes with the stored article the operator picks (a HelpQustion).
//
//   auto picked = co_await PageStack::of(this)->push(new HelpCenterSettingsScreen(widget, dark, true));
class HelpCenterSettingsScreen : public BarPage {
    Q_OBJECT
public:
    HelpCenterSettingsScreen(MWidget widget, bool dark, bool selection, QWidget *parent = nullptr);
    ~HelpCenterSettingsScreen() override;

    HelpCenterSettingsBloc *bloc() const { return m_bloc; }
    bool selection() const { return m_selection; }
    // What the list shows now, with the operator's changes not yet published.
    const QList<HelpCat> &categories() const { return m_categories; }
    HelpCategoryView *categoryView() const { return m_view; }
    QPushButton *addCategoryButton() const { return m_addCategory; }
    QPushButton *retryButton() const { return m_retry; }
    QLabel *emptyText() const { return m_empty; }
    QStackedWidget *pages() const { return m_pages; }
    enum Page { Waiting, Failure, List };

    // The operator's actions, as the rows, menus and buttons run them.
    void tapRow(int row);
    void openRowMenu(int row);
    QCoro::Task<> openArticles(QString categoryCode, bool selection);
    QCoro::Task<> editCategory(int row);
    QCoro::Task<> deleteCategory(int row);
    QCoro::Task<> addCategory();
    void moveCategory(int from, int to);
    // Told the widget each time the server took it with a new home-page list.
    void setOnSaved(std::function<void(const MWidget &)> onSaved) { m_onSaved = std::move(onSaved); }

Q_SIGNALS:
    // The server holds these categories now, and the widget this home-page list.
    void documentStored(const QList<HelpCat> &categories, const QStringList &homePageArticles);

private:
    void onState();
    QCoro::Task<> articleModal(QString categoryCode, std::optional<QVariant> result, bool selection);
    QCoro::Task<> editArticle(QString categoryCode, HelpQustion article, bool isNew);
    void changed(std::optional<QString> code);
    int indexOf(const QString &categoryCode) const;
    // Opens a category's articles again after a while, unless another editor
    // was opened since `asked` (the current one by default).
    void scheduleArticles(const QString &categoryCode, int delayMs, std::optional<quint64> asked = std::nullopt);

    bool m_selection;
    HelpCenterSettingsBloc *m_bloc = nullptr;
    QList<HelpCat> m_categories;
    // Blocks changed in the maker and left with "Back", by article code: they
    // stay over every list the controller publishes until a change sends them.
    QHash<QString, QList<HelpElement>> m_kept;
    bool m_articlesOpen = false;
    // Moves on with every list, editor or menu opened: a reopen asked before one is dropped.
    EditorGeneration m_editors;
    quint64 m_reopenAsked = 0;  // the number the newest change of an article went under
    std::function<void(const MWidget &)> m_onSaved;

    QStackedWidget *m_pages = nullptr;
    QPushButton *m_retry = nullptr;
    HelpCategoryModel *m_model = nullptr;
    HelpCategoryView *m_view = nullptr;
    QLabel *m_empty = nullptr;
    QPushButton *m_addCategory = nullptr;
    // The outcome of the last state, to tell each answer once.
    RefusalWatch m_refusals;
};

}  // namespace lumeno
