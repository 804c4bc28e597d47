#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace lumeno::theme {

// The console draws with its own fonts, so of the system's font configuration
// it reads what decides how glyphs are drawn (antialiasing, hinting, sub-pixel
// order, which fonts are available, synthesis) and the user's and the
// machine's own files, but not the tables of which installed family stands in
// for another or for a generic name: parsing those and applying them to every
// font the screens ask for was a good part of the time to the first window.
//
// True for the files of the configuration folder that are read: by the font
// library's numbering of that folder, all but 30–49 (family substitution,
// generic identification) and 60–69 (generic aliases). Like the library, only
// names of two digits and ".conf" count at all.
bool keepsConfigurationFile(QStringView fileName);

// The text of the main configuration file `mainFile` with its include of the
// configuration folder replaced by includes of the kept files of that folder
// (in the library's order). Empty when the file cannot be read or includes no
// folder: the caller then loads the configuration whole.
QByteArray consoleFontConfiguration(const QString &mainFile);

// Makes that configuration the font library's current one. Where the user
// named a configuration of his own (FONTCONFIG_FILE or FONTCONFIG_PATH), or
// the one above cannot be built, the whole configuration is loaded instead
// (without the descriptions of every template the library ships, which its
// own first load also reads). Must run before anything asks for a font; does
// nothing where the library is not used.
void loadFontConfiguration();

} // namespace lumeno::theme
