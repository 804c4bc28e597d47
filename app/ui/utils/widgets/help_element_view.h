#pragma once

#include "data/help_center.h"
#include "gen_l10n/app_localizations.h"

class QWidget;

namespace lumeno {

// The view of one block of a help article: a title or a paragraph (a hint
// in its place when empty, addresses as links), a picture, or the box of a
// video. Any other type gives an empty view.
QWidget *toWidget(const HelpElement &element, const AppLocalizations &l10n, bool dark, QWidget *parent = nullptr);

}  // namespace lumeno
