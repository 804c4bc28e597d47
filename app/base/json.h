#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// The one JSON layer of the program: every reply, request body, uploaded
// document and socket payload goes through it. Objects keep their key order,
// 12 and 12.0 stay apart, and the writer leaves UTF-8 and "/" as they are.
namespace lumeno::json {

using Json = nlohmann::ordered_json;

// A value that does not have the form its record needs. Carries the key (a
// path such as "departements[1].code" when the fault lies deeper; empty when
// the text itself is no JSON).
class ParseError : public std::runtime_error {
public:
    ParseError(std::string key, const std::string &reason);

    const std::string &key() const noexcept { return m_key; }
    const std::string &reason() const noexcept { return m_reason; }
    QString message() const { return QString::fromUtf8(what()); }

    // The same fault seen from the value that holds it.
    ParseError within(std::string_view outer) const;

private:
    std::string m_key;
    std::string m_reason;
};

// Runs `read` and puts `outer` in front of the key of any fault it raises.
template <typename F>
auto within(std::string_view outer, F &&read) -> decltype(read())
{
    try {
        return read();
    } catch (const ParseError &e) {
        throw e.within(outer);
    }
}

std::string indexKey(std::string_view key, std::size_t index);

// ---- decoding

// Any JSON value; a text that is not JSON raises ParseError with `key`.
// Whether `text` nests lists and objects deeper than `limit` (brackets inside
// JSON texts do not count).
bool nestsDeeperThan(std::string_view text, int limit);
// Deeper JSON than this is refused wherever outside text is read: copying
// and writing values recurse, and a deep enough value overflows the stack.
inline constexpr int kMaxParseDepth = 256;

// Fails, as a parse of that key, for text that is not JSON or nests deeper
// than kMaxParseDepth.
Json parse(std::string_view text, std::string_view key = {});
Json parse(const QString &text, std::string_view key = {});
// As parse, and the value must be an object.
Json parseObject(std::string_view text, std::string_view key = {});
Json parseObject(const QString &text, std::string_view key = {});

// ---- strict readers of one member of an object
// `object` must be a JSON object; absent and null count the same.

// The member's value when present and not null, else nullptr.
const Json *member(const Json &object, std::string_view key);
// Whether the key is there at all, null included.
bool hasKey(const Json &object, std::string_view key);

QString reqString(const Json &object, std::string_view key);
// Null or absent gives none; any other kind than a text fails.
std::optional<QString> optString(const Json &object, std::string_view key);
// A JSON integer: 12 passes, 12.0 and "12" fail.
qint64 reqInt(const Json &object, std::string_view key);
const Json &reqList(const Json &object, std::string_view key);
const Json &reqObject(const Json &object, std::string_view key);
// A text that holds a decimal integer ("7" passes, 7 and "7.0" fail).
qint64 reqIntText(const Json &object, std::string_view key);
// A text that holds a real number ("400" and "2.5" pass).
double reqRealText(const Json &object, std::string_view key);

// Stored flags are texts: true exactly for the text "true" (a JSON boolean
// reads false).
bool flag(const Json &object, std::string_view key);
// The inverted rule of a few switches: false exactly for the text "false".
bool flagUnlessFalse(const Json &object, std::string_view key);

// ---- values

void requireObject(const Json &value, std::string_view key);
QString toQString(const Json &stringValue);
// The value as a text: a text unchanged, null "null", a number in decimal,
// anything else as compact JSON.
QString textForm(const Json *value);
QString textForm(const Json &value);
// The text elements of a list (others are skipped).
QStringList texts(const Json &list);

// ---- numbers in texts (Western digits, whatever the locale)

// Optional sign, then decimal digits; nothing else.
std::optional<qint64> intFromText(std::string_view text);
std::optional<qint64> intFromText(const QString &text);
std::optional<double> realFromText(std::string_view text);
std::string intText(qint64 value);
// Shortest text that reads back as the same number, in fixed notation, with
// ".0" after a whole number: 400 gives "400.0", 1e8 "100000000.0".
std::string realText(double value);

// ---- lists of records

// A required list whose every element is an object, read by `read`.
template <typename T, typename Read>
QList<T> readObjects(const Json &object, std::string_view key, Read read)
{
    const Json &list = reqList(object, key);
    QList<T> out;
    out.reserve(qsizetype(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
        out.append(within(indexKey(key, i), [&] {
            requireObject(list[i], {});
            return read(list[i]);
        }));
    }
    return out;
}

// A list that may be absent or null (empty then); null elements are
// skipped, the others read by `read`.
template <typename T, typename Read>
QList<T> readOptionalList(const Json &object, std::string_view key, Read read)
{
    QList<T> out;
    if (!member(object, key))
        return out;
    const Json &list = reqList(object, key);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_null())
            out.append(within(indexKey(key, i), [&] { return read(list[i]); }));
    }
    return out;
}

// The records' objects, in order.
template <typename List>
Json objectsOf(const List &records)
{
    Json out = Json::array();
    for (const auto &record : records)
        out.push_back(record.toJson());
    return out;
}

// ---- writing

Json str(const QString &text);
Json optStr(const std::optional<QString> &text);
Json flagText(bool value);
Json textList(const QStringList &list);
// Compact, in insertion order, UTF-8 unescaped, "/" as it is.
std::string dump(const Json &value);
QString dumpText(const Json &value);

}  // namespace lumeno::json
