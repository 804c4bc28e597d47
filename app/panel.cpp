/*
 * Builds the program's widget tree and replaces it on a restart. A RestartWrapper holds one Panel
 * at a time; the Panel applies the application-wide locale, fonts, style and palette, then shows
 * the first screen from the screen factory in its PageStack. restartApp reaches the current
 * wrapper, which waits for the event loop, gets fresh arguments from its decision callback if it
 * has one, and swaps the panels.
 */
#include "panel.h"

#include "data/source/preference_store.h"
#include "gen_l10n/app_localizations.h"
#include "ui/home/home_screen.h"
#include "ui/login/login.h"
#include "ui/utils/widgets/console_style.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/global_focus.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/theme.h"

#include <QApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>

namespace lumeno {

namespace {

bool darkModePreference()
{
    // A preference that was never stored counts as light.
    return preferences().getBool(QStringLiteral("darkMode")).value_or(false);
}

// Texts of the toolkit's own controls, in the fixed locale.
void installToolkitTexts()
{
    // Each new Panel comes through here, so the pointer keeps a restart from installing a second
    // translator.
    static QTranslator *translator = nullptr;
    if (translator)
        return;
    translator = new QTranslator(qApp);
    if (translator->load(QLocale(QLocale::Persian), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

}  // namespace

void Panel::applyShell()
{
    const QString locale = QStringLiteral("fa");
    // Must come before any screen is built, because screens choose their wording from the
    // installed localisation.
    AppLocalizations::install(AppLocalizationsDelegate().load(locale));
    QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    installToolkitTexts();
    tellLateUploadFailures();

    theme::installFonts();
    ConsoleStyle::install();
    QApplication::setFont(theme::bodyFont());
    QPalette pal = QApplication::palette();
    // The application palette takes the light colours whatever the preference; the dark choice
    // travels through theme::markDark and the flag given to the screen.
    const theme::Palette &light = theme::palette(false);
    pal.setColor(QPalette::Window, light.screenBackground);
    pal.setColor(QPalette::Base, light.screenBackground);
    pal.setColor(QPalette::Button, light.barBackground);
    pal.setColor(QPalette::WindowText, light.bodyText);
    pal.setColor(QPalette::Text, light.bodyText);
    pal.setColor(QPalette::Highlight, light.primary);
    pal.setColor(QPalette::HighlightedText, light.primaryContrasting);
    QApplication::setPalette(pal);
}

namespace {

RestartWrapper *g_current = nullptr;

}  // namespace

// Returns a reference, so assigning to it changes which first screen later panels build.
Panel::ScreenFactory &Panel::screenFactory()
{
    static ScreenFactory factory = &Panel::defaultScreen;
    return factory;
}

QWidget *Panel::defaultScreen(const PanelArgs &args, bool dark)
{
    if (args.signedIn)
        return new HomeScreen(dark);
    return new Login(dark, args.rp);
}

Panel::Panel(const PanelArgs &args, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel"));
    // Set before the first screen is built so that it can already read the right value. The width
    // is that of the top-level window, as the panel itself has not been laid out yet.
    narrowLayout = isNarrowWidth(window()->width());
    m_dark = darkModePreference();
    theme::markDark(this, m_dark);
    applyShell();

    // No layout: a layout would resize the pages before resizeEvent could
    // set narrowLayout, and the screens would read the old value.
    m_pages = new PageStack(this);
    // Without a layout the page stack has to be sized by hand, here and after each resize.
    m_pages->setGeometry(rect());
    QWidget *first = screenFactory()(args, darkModePreference());
    if (!first)
        throw std::runtime_error("the first screen could not be built");
    m_pages->show(first);
}

void Panel::resizeEvent(QResizeEvent *event)
{
    // Comes before setGeometry, which resizes the pages and may make them read narrowLayout.
    narrowLayout = isNarrowWidth(event->size().width());
    QWidget::resizeEvent(event);
    m_pages->setGeometry(rect());
}

QSize Panel::sizeHint() const
{
    // With no layout to report a size, the panel passes on what its pages ask for.
    return m_pages->sizeHint();
}

QSize Panel::minimumSizeHint() const
{
    return m_pages->minimumSizeHint();
}

RestartWrapper::RestartWrapper(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RestartWrapper"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    g_current = this;
}

RestartWrapper::~RestartWrapper()
{
    // A wrapper created later may have taken the place already; its pointer must survive the end
    // of this one.
    if (g_current == this)
        g_current = nullptr;
}

RestartWrapper *RestartWrapper::current()
{
    return g_current;
}

void RestartWrapper::build(const PanelArgs &args)
{
    auto *next = new Panel(args, this);  // throws before anything is replaced
    if (m_panel) {
        layout()->removeWidget(m_panel);
        m_panel->hide();
        // The old panel may still have code on the stack, so it is only hidden now and deleted
        // from the event loop.
        m_panel->deleteLater();
    }
    m_panel = next;
    layout()->addWidget(next);
}

void RestartWrapper::restart()
{
    // Restarts come from inside the tree that is about to go.
    if (m_restartPending)
        return;
    // Further requests are dropped until rebuild clears the flag, so several calls in a row give
    // one rebuild.
    m_restartPending = true;
    // Runs after the current handler has returned, and not at all if the wrapper is destroyed
    // first.
    QTimer::singleShot(0, this, [this] { rebuild(); });
}

QCoro::Task<> RestartWrapper::rebuild()
{
    // The wrapper can be destroyed while the decision is awaited; after that, no member may be
    // touched.
    QPointer<RestartWrapper> self(this);
    // Without a decision callback the panel is built from default arguments.
    PanelArgs args;
    if (m_decision)
        args = co_await m_decision();
    if (!self)
        co_return;
    // Cleared before the build, so a build that fails still leaves a later restart possible.
    m_restartPending = false;
    try {
        build(args);
        Q_EMIT rebuilt();
    } catch (const std::exception &e) {
        // The previous panel is still in place here, because build constructs the new one before
        // it removes anything.
        Q_EMIT rebuildFailed(QString::fromUtf8(e.what()));
    }
}

void restartApp()
{
    // Runs at once, while the old tree still exists; the rebuild itself comes later from the event
    // loop. Without a wrapper nothing more happens.
    HomeShell::instance().prepareRestart();
    if (auto *wrapper = RestartWrapper::current())
        wrapper->restart();
}

}  // namespace lumeno
