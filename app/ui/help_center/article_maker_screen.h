#pragma once

#include "ui/utils/widgets/line_icons.h"

#include "data/help_center.h"

#include "ui/utils/widgets/bar_page.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <utility>

class QPushButton;
class QVBoxLayout;

namespace lumeno {

class BlockColumn;

// The page that edits one article as a list of typed blocks, the title
// block first. It works on the list it is given, so what changed before
// "Back" stays in it. Closes with the list after "Submit article", with
// "delete" after a confirmed "Delete article", with nothing after "Back".
class ArticleMakerScreen : public BarPage {
    Q_OBJECT
public:
    ArticleMakerScreen(std::shared_ptr<QList<HelpElement>> blocks, bool dark, QWidget *parent = nullptr);
    ~ArticleMakerScreen() override;

    const QList<HelpElement> &blocks() const { return *m_blocks; }
    bool isNewArticle() const { return m_newArticle; }
    bool noDrag() const { return m_noDrag; }
    QPushButton *submitButton() const { return m_submit; }
    QPushButton *deleteArticleButton() const { return m_deleteArticle; }
    QPushButton *plusButton() const { return m_plus; }
    // The shown block views, in order.
    QList<QWidget *> blockViews() const;

    // The operator's actions, as the page's buttons run them.
    void addBlock(const QString &type);
    QCoro::Task<> editBlock(int index);
    QCoro::Task<> deleteBlock(int index);
    void moveBlock(int from, int to);
    QCoro::Task<> submit();
    QCoro::Task<> deleteArticle();
    void openAddMenu();
    void setDragging(bool dragging);
    // A block let go at a place; it moves there once the drag has ended.
    void dropBlock(int from, int to);

    // The five kinds of block with their menu texts, in the menu's order.
    struct BlockKind {
        QString type;
        QString fa;
        QString en;
        LineIcon icon;
    };
    static const QList<BlockKind> &blockKinds();

private:
    void render();
    void close(const QVariant &result);
    void back() override { close(QVariant()); }

    std::shared_ptr<QList<HelpElement>> m_blocks;
    bool m_newArticle = false;
    bool m_noDrag = true;
    bool m_leaving = false;
    std::optional<std::pair<int, int>> m_dropped;
    BlockColumn *m_column = nullptr;
    QPushButton *m_plus = nullptr;
    QPushButton *m_submit = nullptr;
    QPushButton *m_deleteArticle = nullptr;
};

}  // namespace lumeno
