/*
 * Reads and writes JSON under strict rules: text is checked for depth, parsed into a tree, and
 * members are then taken out of that tree by key and kind. A required read passes through a chain
 * of helpers that ask in turn whether the holder is an object, the key is present and the kind
 * fits; the first that fails raises ParseError with the key. Code that walks nested records adds
 * the outer keys on the way up, so the message names the whole path. Numbers held in texts share
 * one whole-text reader, and the writers at the end turn Qt values back into JSON.
 */
#include "base/json.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace lumeno::json {

namespace {

std::string describe(const std::string &key, const std::string &reason)
{
    return key.empty() ? reason : "\"" + key + "\": " + reason;
}

const char *kindName(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::array:
        return "a list";
    case Json::value_t::string:
        return "a text";
    case Json::value_t::boolean:
        return "a boolean";
    // The parser stores non-negative integers as unsigned and negative ones as signed; messages
    // treat both as one kind.
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "an integer";
    case Json::value_t::number_float:
        return "a real number";
    default:
        return "an unknown value";
    }
}

[[noreturn]] void wrongKind(std::string_view key, const char *expected, const Json &found)
{
    throw ParseError(std::string(key), std::string("expected ") + expected + ", found " + kindName(found));
}

[[noreturn]] void missing(std::string_view key, const char *expected)
{
    throw ParseError(std::string(key), std::string("expected ") + expected + ", found nothing");
}

// member() hides null, so a key that holds null is also reported as "found nothing".
const Json &required(const Json &object, std::string_view key, const char *expected)
{
    const Json *value = member(object, key);
    if (!value)
        missing(key, expected);
    return *value;
}

std::string_view view(const Json &stringValue)
{
    return stringValue.get_ref<const Json::string_t &>();
}

// The kind test comes in as a pointer to a Json method, so one body serves texts, integers, lists
// and objects. The reference returned points into `object` and lives no longer than it.
const Json &requiredKind(const Json &object, std::string_view key, const char *expected,
                         bool (Json::*isKind)() const noexcept)
{
    const Json &value = required(object, key, expected);
    if (!(value.*isKind)())
        wrongKind(key, expected, value);
    return value;
}

// Two failures stay apart: a member that is no text fails as the wrong kind, while a text that
// `read` rejects is quoted in the message.
template <typename T, typename Read>
T numberInText(const Json &object, std::string_view key, const std::string &number, Read read)
{
    const std::string expected = "a text holding " + number;
    const Json &value = requiredKind(object, key, expected.c_str(), &Json::is_string);
    const std::optional<T> result = read(view(value));
    if (!result)
        throw ParseError(std::string(key), "the text \"" + value.get<std::string>() + "\" is not " + number);
    return *result;
}

// The whole text as one number: an optional sign, then the number alone.
template <typename T, typename Format>
std::optional<T> wholeNumber(std::string_view text, Format format)
{
    // from_chars takes a minus sign but no plus, so the plus is removed here. What follows must
    // not bring a second sign: without the check "+-5" would read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    if (text.empty())
        return std::nullopt;
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, format);
    // from_chars succeeds as soon as a prefix fits: "7.0" read as an integer gives 7 and stops at
    // the dot, so the end must be compared too. A number out of range arrives as an error.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace

// The base class is built first, so describe() reads `key` before it is moved into m_key.
ParseError::ParseError(std::string key, const std::string &reason)
    : std::runtime_error(describe(key, reason)), m_key(std::move(key)), m_reason(reason)
{
}

// Builds the new fault from the bare reason, not from what(), which already holds the old key.
// "code" within "departements[1]" gives "departements[1].code"; an empty key gives the outer one
// alone.
ParseError ParseError::within(std::string_view outer) const
{
    if (m_key.empty())
        return ParseError(std::string(outer), m_reason);
    // An index joins without a dot: "bs_fields[2].title".
    const bool index = !m_key.empty() && m_key.front() == '[';
    return ParseError(std::string(outer) + (index ? "" : ".") + m_key, m_reason);
}

std::string indexKey(std::string_view key, std::size_t index)
{
    return std::string(key) + "[" + std::to_string(index) + "]";
}

// One pass without recursion, so the check itself cannot exhaust the stack. It does not match
// bracket kinds, which is left to the parser. Exactly `limit` levels pass: "[[1]]" is within 2 but
// deeper than 1.
bool nestsDeeperThan(std::string_view text, int limit)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

Json parse(std::string_view text, std::string_view key)
{
    if (nestsDeeperThan(text, kMaxParseDepth))
        throw ParseError(std::string(key), "the text nests too deep");
    // With exceptions off, the parser reports bad text as a discarded value, which must be turned
    // into a ParseError before anyone uses it.
    Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded())
        throw ParseError(std::string(key), "the text is not JSON");
    return value;
}

Json parse(const QString &text, std::string_view key)
{
    // The view borrows these bytes, so the array must outlive the parse; the tree holds its own
    // copies.
    const QByteArray utf8 = text.toUtf8();
    return parse(std::string_view(utf8.constData(), std::size_t(utf8.size())), key);
}

Json parseObject(std::string_view text, std::string_view key)
{
    Json value = parse(text, key);
    if (!value.is_object())
        wrongKind(key, "a JSON object", value);
    return value;
}

Json parseObject(const QString &text, std::string_view key)
{
    const QByteArray utf8 = text.toUtf8();
    return parseObject(std::string_view(utf8.constData(), std::size_t(utf8.size())), key);
}

void requireObject(const Json &value, std::string_view key)
{
    if (!value.is_object())
        wrongKind(key, "an object", value);
}

namespace {

// Tells an absent key (nullptr) from one that holds null (a pointer to the null value). hasKey()
// needs that difference; member() removes it.
const Json *lookUp(const Json &object, std::string_view key)
{
    if (!object.is_object())
        throw ParseError(std::string(key), std::string("the record holding it is ") + kindName(object)
                                               + ", not an object");
    // Records are small: a scan beats building a key.
    for (const auto &entry : object.get_ref<const Json::object_t &>()) {
        if (entry.first == key)
            return &entry.second;
    }
    return nullptr;
}

}  // namespace

const Json *member(const Json &object, std::string_view key)
{
    const Json *value = lookUp(object, key);
    return value && !value->is_null() ? value : nullptr;
}

bool hasKey(const Json &object, std::string_view key)
{
    return lookUp(object, key) != nullptr;
}

QString toQString(const Json &stringValue)
{
    const std::string_view s = view(stringValue);
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QString reqString(const Json &object, std::string_view key)
{
    return toQString(requiredKind(object, key, "a text", &Json::is_string));
}

std::optional<QString> optString(const Json &object, std::string_view key)
{
    const Json *value = member(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        wrongKind(key, "a text or null", *value);
    return toQString(*value);
}

qint64 reqInt(const Json &object, std::string_view key)
{
    const Json &value = requiredKind(object, key, "an integer", &Json::is_number_integer);
    // Above 9223372036854775807 the conversion to qint64 would wrap to a negative number. Integers
    // too long even for 64 unsigned bits are parsed as real numbers and already fail the kind
    // test.
    if (value.is_number_unsigned()
        && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
        throw ParseError(std::string(key), "the integer is too large");
    return value.get<qint64>();
}

const Json &reqList(const Json &object, std::string_view key)
{
    return requiredKind(object, key, "a list", &Json::is_array);
}

const Json &reqObject(const Json &object, std::string_view key)
{
    return requiredKind(object, key, "an object", &Json::is_object);
}

qint64 reqIntText(const Json &object, std::string_view key)
{
    return numberInText<qint64>(object, key, "an integer", [](std::string_view t) { return intFromText(t); });
}

double reqRealText(const Json &object, std::string_view key)
{
    return numberInText<double>(object, key, "a number", [](std::string_view t) { return realFromText(t); });
}

bool flag(const Json &object, std::string_view key)
{
    const Json *value = member(object, key);
    return value && value->is_string() && view(*value) == "true";
}

// Absent, null and the JSON boolean false all give true here, whereas flag() gives false for each
// of them.
bool flagUnlessFalse(const Json &object, std::string_view key)
{
    const Json *value = member(object, key);
    return !(value && value->is_string() && view(*value) == "false");
}

// Accepts the result of member() directly, so an absent key reads as "null" too.
QString textForm(const Json *value)
{
    return value ? textForm(*value) : QStringLiteral("null");
}

QString textForm(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::string:
        return toQString(value);
    case Json::value_t::null:
        return QStringLiteral("null");
    case Json::value_t::number_float:
        // dump() would switch to an exponent for large values, such as 1e+20; realText() stays in
        // fixed notation.
        return QString::fromStdString(realText(value.get<double>()));
    default:
        return dumpText(value);
    }
}

QStringList texts(const Json &list)
{
    QStringList out;
    if (!list.is_array())
        return out;
    out.reserve(qsizetype(list.size()));
    for (const Json &item : list) {
        if (item.is_string())
            out.append(toQString(item));
    }
    return out;
}

std::optional<qint64> intFromText(std::string_view text)
{
    return wholeNumber<qint64>(text, 10);
}

std::optional<qint64> intFromText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return intFromText(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

std::optional<double> realFromText(std::string_view text)
{
    const std::optional<double> value = wholeNumber<double>(text, std::chars_format::general);
    // from_chars also accepts "inf" and "nan", which are no usable numbers here.
    if (value && !std::isfinite(*value))
        return std::nullopt;
    return value;
}

std::string intText(qint64 value)
{
    // The longest value, -9223372036854775808, takes 20 characters. to_chars writes no terminating
    // zero, so the length comes from result.ptr.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string realText(double value)
{
    if (std::isnan(value))
        return "NaN";
    // Infinity and NaN leave early, since the search for a point below would add ".0" to their
    // names.
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    // Fixed notation of the largest double has 309 digits.
    char buffer[400];
    // Tiny values run longer than huge ones: -5e-324 takes 327 characters, which still fits the
    // buffer.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string out(buffer, result.ptr);
    if (out.find('.') == std::string::npos)
        out += ".0";
    return out;
}

Json str(const QString &text)
{
    return Json(text.toStdString());
}

// None is written as an explicit null, which optString() reads back as none.
Json optStr(const std::optional<QString> &text)
{
    return text ? str(*text) : Json(nullptr);
}

// Written as a text because flag() reads a JSON boolean as false.
Json flagText(bool value)
{
    return Json(value ? "true" : "false");
}

Json textList(const QStringList &list)
{
    Json out = Json::array();
    for (const QString &item : list)
        out.push_back(str(item));
    return out;
}

std::string dump(const Json &value)
{
    // The replace handler puts U+FFFD in place of invalid UTF-8; the default handler would throw
    // in the middle of writing.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

QString dumpText(const Json &value)
{
    const std::string text = dump(value);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace lumeno::json
