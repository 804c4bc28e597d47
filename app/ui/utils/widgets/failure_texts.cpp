/*
 * Gives the text, in the picked language, for a request that got no answer from the server.
 */
#include "ui/utils/widgets/failure_texts.h"

#include "gen_l10n/app_localizations.h"

namespace lumeno {

QString connectionFailureText()
{
    return pickText("ارتباط با سرور برقرار نشد. لطفا اتصال خود را بررسی کنید و دوباره تلاش کنید.",
                    "The server could not be reached. Please check your connection and try again.");
}

}  // namespace lumeno
