/*
 * Keeps the one active localisation for the process and turns locale names into localisation
 * objects. A locale name is first reduced to a canonical language code, which then decides between
 * the two supported languages; both the support check and the lookup go through that step, so they
 * agree. The result takes effect once it is handed to install, and of reads it from there.
 */
#include "gen_l10n/app_localizations.h"

#include <QHash>

namespace lumeno {

namespace {

// Returned by reference so that install can replace the object in place. It starts as Persian,
// which lets of work before the first install.
std::unique_ptr<AppLocalizations> &installed()
{
    static std::unique_ptr<AppLocalizations> current = std::make_unique<AppLocalizationsFa>();
    return current;
}

// Deprecated language subtags and their preferred values.
const QHash<QString, QString> &languageAliases()
{
    // The table is built on the first call and then reused. Its keys are lower case, so a code
    // must be lowered before it is looked up.
    static const QHash<QString, QString> aliases = [] {
        const char *pairs[][2] = {
            {"in", "id"},   {"iw", "he"},   {"ji", "yi"},   {"jw", "jv"},   {"mo", "ro"},   {"aam", "aas"},
            {"adp", "dz"},  {"aue", "ktz"}, {"ayx", "nun"}, {"bgm", "bcg"}, {"bjd", "drl"}, {"ccq", "rki"},
            {"cjr", "mom"}, {"cka", "cmr"}, {"cmk", "xch"}, {"coy", "pij"}, {"cqu", "quh"}, {"drh", "khk"},
            {"drw", "prs"}, {"gav", "dev"}, {"gfx", "vaj"}, {"ggn", "gvr"}, {"gti", "nyc"}, {"guv", "duz"},
            {"hrr", "jal"}, {"ibi", "opa"}, {"ilw", "gal"}, {"jeg", "oyb"}, {"kgc", "tdf"}, {"kgh", "kml"},
            {"koj", "kwv"}, {"krm", "bmf"}, {"ktr", "dtp"}, {"kvs", "gdj"}, {"kwq", "yam"}, {"kxe", "tvd"},
            {"kzj", "dtp"}, {"kzt", "dtp"}, {"lii", "raq"}, {"lmm", "rmx"}, {"meg", "cir"}, {"mst", "mry"},
            {"mwj", "vaj"}, {"myt", "mry"}, {"nad", "xny"}, {"ncp", "kdz"}, {"nnx", "ngv"}, {"nts", "pij"},
            {"oun", "vaj"}, {"pcr", "adx"}, {"pmc", "huw"}, {"pmu", "phr"}, {"ppa", "bfy"}, {"ppr", "lcq"},
            {"pry", "prt"}, {"puz", "pub"}, {"sca", "hle"}, {"skk", "oyb"}, {"tdu", "dtp"}, {"thc", "tpo"},
            {"thx", "oyb"}, {"tie", "ras"}, {"tkk", "twm"}, {"tlw", "weo"}, {"tmp", "tyj"}, {"tne", "kak"},
            {"tnf", "prs"}, {"tsf", "taj"}, {"uok", "ema"}, {"xba", "cax"}, {"xia", "acn"}, {"xkh", "waw"},
            {"xsj", "suj"}, {"ybd", "rki"}, {"yma", "lrr"}, {"ymt", "mtm"}, {"yos", "zom"}, {"yuu", "yug"},
        };
        QHash<QString, QString> map;
        for (const auto &p : pairs)
            map.insert(QLatin1String(p[0]), QLatin1String(p[1]));
        return map;
    }();
    return aliases;
}

}  // namespace

const AppLocalizations &AppLocalizations::of(const QWidget *)
{
    return *installed();
}

// Replacing the object destroys the old one, so a reference obtained from of must not be kept
// across an install.
void AppLocalizations::install(std::unique_ptr<AppLocalizations> localizations)
{
    // A null argument leaves the current localisation in place; of dereferences the pointer
    // unchecked and relies on this.
    if (localizations)
        installed() = std::move(localizations);
}

QString canonicalLanguageCode(const QString &locale)
{
    // A plain search: a pattern here compiled the regular-expression engine
    // into the start of every session.
    qsizetype end = 0;
    // Stops at the first separator or at the end: "en-US" gives 2 and "fa" also gives 2, while an
    // empty name gives 0 and an empty code.
    while (end < locale.size() && locale.at(end) != u'-' && locale.at(end) != u'_')
        ++end;
    const QString language = locale.left(end).toLower();
    // A code without an alias is returned as it is. "IW_IL" is cut to "iw" and becomes "he", while
    // "fa" stays "fa".
    return languageAliases().value(language, language);
}

std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QString &locale)
{
    const QString language = canonicalLanguageCode(locale);
    if (language == QLatin1String("en"))
        return std::make_unique<AppLocalizationsEn>();
    if (language == QLatin1String("fa"))
        return std::make_unique<AppLocalizationsFa>();
    // The message names the locale as the caller gave it, not the canonical code that was
    // compared.
    throw UnsupportedLocaleError(
        QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\". "
                       "The program has texts for \"en\" and \"fa\" only.")
            .arg(locale)
            .toStdString());
}

bool AppLocalizationsDelegate::isSupported(const QString &locale) const
{
    // Must accept the same codes as lookupAppLocalizations, or load would throw for a locale
    // reported as supported.
    const QString language = canonicalLanguageCode(locale);
    return language == QLatin1String("en") || language == QLatin1String("fa");
}

}  // namespace lumeno
