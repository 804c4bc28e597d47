/*
 * Sets up the shared visitor form for the time when no operator is online, handing
 * VisitorFormScreen a title, a name and a controller that works on the offline form keys.
 */
#include "ui/widget_offline_mode/offline_mode_screen.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/widget_offline_mode/offline_mode_screen_bloc.h"

namespace lumeno {

OfflineModeScreen::OfflineModeScreen(MWidget widget, bool dark, QWidget *parent)
    : VisitorFormScreen(pickText("حالت آفلاین", "OfflineMode"),
                        QStringLiteral("offlineMode"), std::move(widget), dark,
                        new OfflineModeScreenBloc(OperatorRepository::instance(), WidgetRepository::instance()),
                        parent)
{
    // Set after the base constructor has run, so this name replaces one given there.
    setObjectName(QStringLiteral("OfflineModeScreen"));
}

}  // namespace lumeno
