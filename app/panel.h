#pragma once

#include "ui/utils/core/navigation.h"

#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace lumeno {

class PageStack;

// What the root view is built from; the start decision is made again at
// every restart, the rest stays.
struct PanelArgs {
    std::optional<QString> rp;
    bool signedIn = false;
};

// The root view: sets the application-wide locale, font and theme, keeps
// narrowLayout in step with the window and shows the first screen in the
// root page stack.
class Panel : public QWidget {
    Q_OBJECT
public:
    explicit Panel(const PanelArgs &args, QWidget *parent = nullptr);
    PageStack *pages() const { return m_pages; }
    bool dark() const { return m_dark; }

    // Builds the first screen; tests replace it to make the build fail.
    using ScreenFactory = std::function<QWidget *(const PanelArgs &, bool dark)>;
    static ScreenFactory &screenFactory();
    static QWidget *defaultScreen(const PanelArgs &args, bool dark);

    // Locale, texts of the toolkit, fonts and palette; done once per build,
    // and ahead of it at start while the start decision is awaited.
    static void applyShell();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    PageStack *m_pages = nullptr;
    bool m_dark = false;
};

// Holds the root view and rebuilds it in place: after a log-out, a dark-mode
// change, a widget deletion or the width notice. The top-level window stays,
// so the program never quits for a restart.
class RestartWrapper : public QWidget {
    Q_OBJECT
public:
    explicit RestartWrapper(QWidget *parent = nullptr);
    ~RestartWrapper() override;

    // Makes the start decision; called at start and at every restart.
    using Decision = std::function<QCoro::Task<PanelArgs>()>;
    void setDecision(Decision decision) { m_decision = std::move(decision); }

    // Builds the root view now; throws when it cannot be built.
    void build(const PanelArgs &args);
    Panel *panel() const { return m_panel; }

    // Discards the whole view tree after the current event and builds a new
    // root view from a fresh start decision.
    void restart();
    static RestartWrapper *current();

Q_SIGNALS:
    void rebuilt();
    void rebuildFailed(const QString &reason);

private:
    QCoro::Task<> rebuild();

    Decision m_decision;
    Panel *m_panel = nullptr;
    bool m_restartPending = false;
};

}  // namespace lumeno
