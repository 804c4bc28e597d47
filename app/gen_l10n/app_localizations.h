#pragma once

#include <QString>

#include <memory>
#include <stdexcept>

class QWidget;

namespace lumeno {

// Which of the two languages is active. Texts are not looked up by key: each
// place that shows a text holds its Persian and English wording side by side
// and picks one with pickText.
class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;
    const QString &localeName() const { return m_localeName; }

    // The object the root view installed; views call it in their build.
    static const AppLocalizations &of(const QWidget *context = nullptr);
    static void install(std::unique_ptr<AppLocalizations> localizations);

protected:
    explicit AppLocalizations(QString localeName) : m_localeName(std::move(localeName)) {}

private:
    QString m_localeName;
};

class AppLocalizationsFa final : public AppLocalizations {
public:
    AppLocalizationsFa() : AppLocalizations(QStringLiteral("fa")) {}
};

class AppLocalizationsEn final : public AppLocalizations {
public:
    AppLocalizationsEn() : AppLocalizations(QStringLiteral("en")) {}
};

class UnsupportedLocaleError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The language part of a locale name ("fa_IR", "en-US"), with a deprecated
// code replaced by its current one ("iw" -> "he").
QString canonicalLanguageCode(const QString &locale);

// AppLocalizationsEn for "en", AppLocalizationsFa for "fa"; anything else throws.
std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QString &locale);

// What the root view lists first among its localisation delegates.
class AppLocalizationsDelegate {
public:
    bool isSupported(const QString &locale) const;
    std::unique_ptr<AppLocalizations> load(const QString &locale) const { return lookupAppLocalizations(locale); }
    bool shouldReload() const { return false; }
};

// The Persian wording under the Persian localisation, the English one otherwise.
inline QString pickText(const AppLocalizations &l10n, const QString &fa, const QString &en)
{
    return dynamic_cast<const AppLocalizationsFa *>(&l10n) ? fa : en;
}
inline QString pickText(const QString &fa, const QString &en)
{
    return pickText(AppLocalizations::of(), fa, en);
}
inline bool isPersian(const AppLocalizations &l10n = AppLocalizations::of())
{
    return dynamic_cast<const AppLocalizationsFa *>(&l10n) != nullptr;
}

}  // namespace lumeno
