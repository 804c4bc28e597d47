/*
 * Sets up the shared visitor form screen for what is asked before a chat: it supplies the title,
 * the message field's focus name and a new StartConvBloc, which the base constructor makes its
 * child.
 */
#include "ui/widget_start_conv/start_conv_screen.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/widget_start_conv/start_conv_bloc.h"

namespace lumeno {

StartConvScreen::StartConvScreen(MWidget widget, bool dark, QWidget *parent)
    : VisitorFormScreen(pickText("قبل از شروع چت", "Before Start Messaging"),
                        QStringLiteral("bfcTitle"), std::move(widget), dark,
                        new StartConvBloc(OperatorRepository::instance(), WidgetRepository::instance()), parent)
{
    setObjectName(QStringLiteral("StartConvScreen"));
}

}  // namespace lumeno
