/*
 * Keeps the program's small lasting values in the preference store and the login token in the
 * credential store. Most accessors pass through textPreference or boolPreference, which write when
 * given a value and read otherwise. Keys that go through modeKey are separate for each stored
 * "mode"; the others are shared by all modes. saveLogin and getLogin work as a pair over a hint in
 * the preferences, which spares asking the credential store when it is known to hold no usable
 * token.
 */
#include "data/source/sp_data_sources.h"

#include "data/clock.h"
#include "data/source/credential_store.h"
#include "data/source/preference_store.h"
#include "server/codes.h"

namespace lumeno {

namespace {

// Applies to newly made ids only; an id already stored is used whatever its length.
constexpr int kBrowserIdLength = 49;

// An empty text is still a value and is written; nullopt comes back only from a read that finds
// nothing.
std::optional<QString> textPreference(const QString &key, const std::optional<QString> &value)
{
    if (value) {
        preferences().setString(key, *value);
        return value;
    }
    return preferences().getString(key);
}

// The fallback answers a read that finds nothing and is not stored, so changing it changes the
// answer wherever no value was ever written.
bool boolPreference(const QString &key, std::optional<bool> value, bool fallback)
{
    if (value) {
        preferences().setBool(key, *value);
        return *value;
    }
    return preferences().getBool(key).value_or(fallback);
}

}  // namespace

QString modeKey(const QString &rest)
{
    // The mode is read anew on each call: with "op" stored, "AU" gives "opAU"; with no mode
    // stored, the key is plain "AU".
    return preferences().getString(QStringLiteral("mode")).value_or(QString()) + rest;
}

bool AppSpDataSource::dark(std::optional<bool> value)
{
    return boolPreference(QStringLiteral("darkMode"), value, false);
}

QString OperatorSpDataSource::broswerId()
{
    const QString key = modeKey(QStringLiteral("BrowserId"));
    // The id is made on the first call that finds none and stored before it is returned, so later
    // calls in the same mode get the same one.
    if (auto id = preferences().getString(key))
        return *id;
    const QString id = generateCode(kBrowserIdLength);
    preferences().setString(key, id);
    return id;
}

namespace {

// What the credential store is known to hold under the login key, kept in the
// preference file: "absent" or "empty". Without it the store is asked. A console
// that is signed out then opens its sign-in page without waiting for the
// Secret Service and loading its libraries; a signed-in one asks as before.
QString loginHintKey()
{
    // Goes through modeKey like the login key itself, so a hint such as "opAUHint" speaks only for
    // the token under "opAU".
    return modeKey(QStringLiteral("AUHint"));
}

constexpr char kLoginAbsent[] = "absent";
constexpr char kLoginEmpty[] = "empty";

}  // namespace

QCoro::Task<bool> OperatorSpDataSource::saveLogin(const QString &token)
{
    broswerId();
    // Forgotten, on disk, before the store is written: should the write fail
    // or the program end half way, the next read asks the store again.
    if (preferences().getString(loginHintKey())) {
        preferences().remove(loginHintKey());
        preferences().flush();
    }
    co_await credentialStore().write(modeKey(QStringLiteral("AU")), token);
    // Set only after the write has finished. A token that is not empty leaves no hint, so getLogin
    // goes to the store for it.
    if (token.isEmpty())
        preferences().setString(loginHintKey(), QString::fromLatin1(kLoginEmpty));
    co_return true;
}

QCoro::Task<std::optional<QString>> OperatorSpDataSource::getLogin()
{
    broswerId();
    const std::optional<QString> hint = preferences().getString(loginHintKey());
    // An absent hint equals neither text, so both tests fail and the store is read.
    if (hint == QLatin1String(kLoginAbsent))
        co_return std::nullopt;
    if (hint == QLatin1String(kLoginEmpty))
        co_return QString();
    std::optional<QString> token = co_await credentialStore().read(modeKey(QStringLiteral("AU")));
    // Only the two answers without a usable token are remembered; the token itself must not reach
    // the preference file.
    if (!token)
        preferences().setString(loginHintKey(), QString::fromLatin1(kLoginAbsent));
    else if (token->isEmpty())
        preferences().setString(loginHintKey(), QString::fromLatin1(kLoginEmpty));
    co_return token;
}

std::optional<QString> OperatorSpDataSource::au(std::optional<QString> value)
{
    return textPreference(modeKey(QStringLiteral("myAu")), value);
}

QString OperatorSpDataSource::typingTime(const QString &key, std::optional<QString> value)
{
    // "0" stands for a time never written. The key is used as given, so a caller who wants it
    // separate by mode must apply modeKey first.
    return textPreference(key, value).value_or(QStringLiteral("0"));
}

bool OperatorSpDataSource::status(std::optional<bool> value)
{
    // Unlike dark, this reads as true until a value is written.
    return boolPreference(QStringLiteral("status"), value, true);
}

bool OperatorSpDataSource::setFirstStep(const QString &flag)
{
    preferences().setString(modeKey(QStringLiteral("firstStep")), flag);
    return true;
}

std::optional<QString> OperatorSpDataSource::needToAddFCMToken(bool done)
{
    broswerId();
    // Being told it is done clears the flag but keeps "myToken"; later calls answer nullopt as
    // long as the flag stays false.
    if (done) {
        preferences().setBool(QStringLiteral("needToSet"), false);
        return std::nullopt;
    }
    // The answer can be nullopt even with the flag set, when no token is stored.
    if (preferences().getBool(QStringLiteral("needToSet")).value_or(false))
        return preferences().getString(QStringLiteral("myToken"));
    return std::nullopt;
}

std::optional<QString> OperatorSpDataSource::serverTime(const QString &key, std::optional<QString> value)
{
    return textPreference(key, value);
}

QString VisitoreSpDataSource::after(const QString &channel, std::optional<QString> time)
{
    // For channel "c1" in mode "op" the key is "op-after-c1".
    const QString stored = textPreference(modeKey(QStringLiteral("-after-") + channel), time).value_or(QString());
    // An empty stored text counts as none, so writing "" resets the channel: this call and later
    // reads answer kNoWatermark, which is itself not stored.
    return stored.isEmpty() ? QString::fromLatin1(kNoWatermark) : stored;
}

QString VisitoreSpDataSource::data(const QString &key, std::optional<QString> value)
{
    return textPreference(key, value).value_or(QString());
}

void VisitoreSpDataSource::setLastVisitorChecked(const QString &visitorAu, const QString &operatorAu)
{
    // Visitor first, operator second: "v1" and "o2" give the key "v1o2". lastVisitorCheckedMillis
    // looks stamps up by the operator's suffix, so this order must stay.
    preferences().setString(visitorAu + operatorAu, nowMillisText());
}

QString VisitoreSpDataSource::getLastVisitorChecked(const QString &visitorAu, const QString &operatorAu)
{
    return preferences().getString(visitorAu + operatorAu).value_or(QStringLiteral("0"));
}

std::optional<qint64> VisitoreSpDataSource::lastVisitorCheckedMillis(const QString &visitorAu,
                                                                     const QString &operatorAu)
{
    // The key is the two aus joined: the operator's are its suffix.
    const PreferenceStore::Numbers &stamps = preferences().numbersEndingWith(operatorAu);
    // The stamps are keyed by what precedes the suffix: "v1o2" is found under "v1" when asked for
    // "o2".
    const auto it = stamps.find(visitorAu);
    // No stamp gives 0, while a stamp that is no number passes on its nullopt, so the two cases
    // stay distinct.
    return it == stamps.end() ? std::optional<qint64>(0) : it->second;
}

}  // namespace lumeno
