#pragma once

#include "gen_l10n/app_localizations.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace lumeno {

// pickText for a pair written as UTF-8 literals, so a screen writes
// pickText("…", "Back") without wrapping each side. The language is
// decided as pickText decides it, under the localisation the screen uses:
// the application's, the one it was handed, or the one of its window.

inline QString pickText(const AppLocalizations &l10n, const char *fa, const char *en)
{
    return pickText(l10n, QString::fromUtf8(fa), QString::fromUtf8(en));
}

inline QString pickText(const char *fa, const char *en)
{
    return pickText(AppLocalizations::of(), fa, en);
}

inline QString pickText(const QWidget *context, const char *fa, const char *en)
{
    return pickText(AppLocalizations::of(context), fa, en);
}

// Several names in one line, with the picked language's comma.
inline QString listedText(const QStringList &names)
{
    return names.join(pickText("، ", ", "));
}

}  // namespace lumeno
