// Pictures of the visitor panel (as the console's pane, and as a page of its
// own), the visits list and the application settings, as the
// console shows them: Persian, right to left, light and dark. Run by
// scripts/screenshots.sh on a virtual screen; its one argument is the folder.

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "data/source/preference_store.h"
#include "data/box/box_store.h"
#include "gen_l10n/app_localizations.h"
#include "support/screenshot.h"
#include "support/stand_in.h"
#include "support/wait_for.h"
#include "ui/app_setting/app_settings_screen.h"
#include "ui/chat_info_screen/chat_info_screen.h"
#include "ui/chat_info_screen/visits_list.h"
#include "ui/utils/widgets/console_style.h"
#include "ui/utils/widgets/popup_list.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/plain_page.h"
#include "ui/utils/widgets/setting_rows.h"
#include "ui/utils/widgets/theme.h"
#include "ui/widget_settings/widget_screens.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace lumeno;

namespace {

bool save(QWidget *window, const QString &path)
{
    return test::saveWindow(window, path);
}

VisitorPtr visitorOf(const QString &au)
{
    const auto visitors = waitForResult(WidgetRepository::instance().updateVisitors(
        OperatorRepository::instance().broswerId(), {QStringLiteral("wishop0001"), QStringLiteral("wiblog0002")}));
    for (const VisitorPtr &v : visitors.value_or(QList<VisitorPtr>{})) {
        if (v->au == au)
            return v;
    }
    return nullptr;
}

void showStatistics(ChatInfoScreen *panel)
{
    panel->statisticsButton()->click();
    QTest::qWaitFor([&] { return panel->infoButton()->isVisible(); }, 5000);
}

}  // namespace

LUMENO_PICTURE_MAIN(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::optional<QDir> folder = lumeno::test::startScreenshots(argc, argv);
    if (!folder)
        return 2;
    const QDir &out = *folder;
    AppLocalizations::install(std::make_unique<AppLocalizationsFa>());
    // Its widget links open the hubs, as in the console.
    registerWidgetScreens();
    QTemporaryDir scratch;
    usePreferenceFile(scratch.filePath(QStringLiteral("preferences.json")));
    preferences().setString(QStringLiteral("mode"), QStringLiteral("op"));
    initBoxStore(scratch.filePath(QStringLiteral("boxes")));
    // The stand-in service runs from the source tree, as in the tests.
    test::StandIn standIn;
    if (!standIn.start()) {
        std::fprintf(stderr, "the stand-in service did not start\n");
        return 1;
    }
    // A visitor the lookup can place.
    nlohmann::json visitors = standIn.state()["visitors"];
    visitors[0]["ip"] = "203.0.113.7";
    standIn.patchState(nlohmann::ordered_json{{"visitors", visitors}});

    bool ok = true;
    for (const bool dark : {false, true}) {
        const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
        const VisitorPtr maryam = visitorOf(QStringLiteral("visita0001"));
        if (!maryam)
            return 1;

        // Wide: the panel as the console's pane at the trailing edge of a
        // window of the console's width. Only the panel is pictured: nothing
        // drawn beside it that the console would not show.
        QWidget wide;
        theme::markDark(&wide, dark);
        auto *row = new QHBoxLayout(&wide);
        row->setContentsMargins(0, 0, 0, 0);
        auto *panel = new ChatInfoScreen(false, dark, QStringLiteral("opsara0001"), maryam, &wide);
        panel->setFixedWidth(280);
        row->addStretch();
        row->addWidget(panel);
        wide.resize(1280, 800);
        wide.show();
        ok &= save(panel, out.filePath(QStringLiteral("panel-wide-%1.png").arg(mode)));
        showStatistics(panel);
        ok &= save(panel, out.filePath(QStringLiteral("panel-wide-statistics-%1.png").arg(mode)));
        panel->infoButton()->click();
        QTest::qWait(200);
        if (VisitDialog *dialog = panel->visitDialog()) {
            // The list is a window of its own: pictured as it is drawn.
            QTest::qWait(300);
            ok &= test::savePicture(dialog->grab(), out.filePath(QStringLiteral("visits-%1.png").arg(mode)));
            dialog->close();
        }
        wide.hide();

        // Narrow: the panel pushed as a page, with its back button.
        PageStack narrow;
        theme::markDark(&narrow, dark);
        narrow.resize(700, 800);
        auto *root = new QWidget;
        buildPlainPage(root, dark, QStringLiteral("گفتگو"), QString());
        narrow.show(root);
        auto *page = new ChatInfoScreen(true, dark, QStringLiteral("opsara0001"), visitorOf(QStringLiteral("visitb0002")));
        narrow.show(page);
        narrow.QWidget::show();
        showStatistics(page);
        ok &= save(&narrow, out.filePath(QStringLiteral("panel-narrow-%1.png").arg(mode)));
        narrow.hide();

        // The application settings, after an edit: the OK button shows.
        auto op = std::make_shared<Operator>();
        op->au = QStringLiteral("opsara0001");
        op->name = QStringLiteral("سارا رضایی");
        MWidget shop;
        shop.au = QStringLiteral("wishop0001");
        shop.name = QStringLiteral("کتاب فروشی");
        MWidget blog;
        blog.au = QStringLiteral("wiblog0002");
        blog.name = QStringLiteral("وبلاگ سفر");
        AppSettingsScreen settings(dark, {}, op, {shop, blog});
        settings.resize(1280, 800);
        settings.show();
        ok &= save(&settings, out.filePath(QStringLiteral("settings-%1.png").arg(mode)));
        // The sound list, opened from the new-message row.
        if (CategoryButton *row = settings.soundRow(AppSettingsScreen::Sound::NewMessage)) {
            QTest::mouseClick(row, Qt::LeftButton);
            if (test::waitUntil([&] { return settings.soundMenu() && settings.soundMenu()->isVisible(); })) {
                ok &= test::saveWithPopup(&settings, settings.soundMenu(),
                                          out.filePath(QStringLiteral("settings-sounds-%1.png").arg(mode)), false);
                settings.soundMenu()->close();
            } else {
                std::printf("no sound list\n");
                ok = false;
            }
        }
        settings.bloc()->add(AppSettingsGetMyNotif{false});
        ok &= save(&settings, out.filePath(QStringLiteral("settings-edited-%1.png").arg(mode)));
    }
    return ok ? 0 : 1;
}
