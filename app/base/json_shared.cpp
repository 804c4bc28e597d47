#include "base/json_shared.h"

#include "base/in_parts.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace lumeno::json {

namespace {

// Below this a list is read as fast on one thread as the threads take to start.
#ifdef LUMENO_SHARE_ANY_SIZE
// The fuzz build: lists of any length are shared, so that its small inputs take the threaded road.
constexpr std::size_t kSharedListBytes = 0;
constexpr std::size_t kSharedListElements = 0;
#else
constexpr std::size_t kSharedListBytes = 256 * 1024;
constexpr std::size_t kSharedListElements = 256;
#endif

struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The longest list that is a member of the top-level object: its brackets,
// its elements' texts and its key. False when the text is not of that shape
// or a top-level key has an escape or comes twice, so that the key read
// raw is the key the parser makes and names one member; and false when an
// element, parsed alone, could read what the whole does not: a NUL outside
// texts (the parser takes it for the end of its text) or an element that
// starts with a byte-order mark.
struct LongList {
    std::size_t open = 0;   // its '['
    std::size_t close = 0;  // its ']'
    std::vector<Span> elements;
    std::string key;
};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The parser skips a byte-order mark at the start of its text, and only
// there: an element that starts with one reads where the whole text fails.
bool startsWithByteOrderMark(std::string_view t, std::size_t at)
{
    return t.substr(at, 3) == "\xEF\xBB\xBF";
}

bool findLongList(std::string_view t, LongList &best)
{
    std::size_t i = 0;
    while (i < t.size() && isSpace(t[i]))
        ++i;
    if (i == t.size() || t[i] != '{')
        return false;
    std::vector<std::string_view> keys;
    int depth = 0;
    bool expectKey = false;     // at depth 1: the next string is a key
    std::string_view lastKey;
    LongList current;
    bool inList = false;
    std::size_t elementStart = 0;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '"') {
            const std::size_t start = i + 1;
            bool escape = false;
            for (++i; i < t.size(); ++i) {
                if (t[i] == '\\') {
                    escape = true;
                    ++i;
                } else if (t[i] == '"') {
                    break;
                }
            }
            if (i >= t.size())
                return false;
            if (depth == 1 && expectKey) {
                if (escape)
                    return false;
                lastKey = t.substr(start, i - start);
                keys.push_back(lastKey);
                expectKey = false;
            }
            continue;
        }
        switch (c) {
        case '{':
        case '[':
            ++depth;
            if (depth == 1)
                expectKey = true;  // the top-level object's own brace
            if (depth == 2 && c == '[') {
                inList = true;
                current = LongList{};
                current.open = i;
                current.key = std::string(lastKey);
                elementStart = i + 1;
                if (startsWithByteOrderMark(t, elementStart))
                    return false;
            }
            break;
        case '}':
        case ']':
            if (depth == 2 && inList && c == ']') {
                inList = false;
                current.close = i;
                // An empty list has no element, not one empty one.
                const std::string_view inside = t.substr(elementStart, i - elementStart);
                if (!current.elements.empty()
                    || !std::all_of(inside.begin(), inside.end(), isSpace))
                    current.elements.push_back({elementStart, i});
                if (current.close - current.open > best.close - best.open)
                    best = std::move(current);
            }
            --depth;
            if (depth < 0)
                return false;
            break;
        case ',':
            if (depth == 1)
                expectKey = true;
            else if (depth == 2 && inList) {
                current.elements.push_back({elementStart, i});
                elementStart = i + 1;
                if (startsWithByteOrderMark(t, elementStart))
                    return false;
            }
            break;
        case '\0':
            return false;
        default:
            break;
        }
    }
    std::sort(keys.begin(), keys.end());
    if (std::adjacent_find(keys.begin(), keys.end()) != keys.end())
        return false;
    return best.close > best.open && best.close - best.open >= kSharedListBytes
        && best.elements.size() >= kSharedListElements;
}

Json plainParse(std::string_view text)
{
    return Json::parse(text.begin(), text.end(), nullptr, false);
}

// Builds the tree the plain parser builds. The members of an ordered object
// are copied, not moved, each time their list grows; here each object takes
// at once the room the last object at its depth needed, kept from one
// element of a list to the next: in a list of records, its own.
class ReservingBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    using Room = std::vector<std::size_t>;  // members of the last object closed at each depth

    ReservingBuilder(Json &root, Room &room) : m_root(root), m_room(room) {}

    bool null() { return put(nullptr) != nullptr; }
    bool boolean(bool v) { return put(v) != nullptr; }
    bool number_integer(number_integer_t v) { return put(v) != nullptr; }
    bool number_unsigned(number_unsigned_t v) { return put(v) != nullptr; }
    bool number_float(number_float_t v, const string_t &) { return put(v) != nullptr; }
    bool string(string_t &v) { return put(std::move(v)) != nullptr; }
    bool binary(binary_t &v) { return put(Json::binary(std::move(v))) != nullptr; }
    bool start_object(std::size_t)
    {
        Json *object = put(Json::value_t::object);
        const std::size_t depth = m_open.size();
        if (depth < m_room.size() && m_room[depth] > 0)
            object->get_ref<Json::object_t &>().reserve(m_room[depth]);
        m_open.push_back(object);
        return true;
    }
    bool key(string_t &k)
    {
        m_member = &(*m_open.back())[std::move(k)];
        return true;
    }
    bool end_object()
    {
        const std::size_t depth = m_open.size() - 1;
        if (m_room.size() <= depth)
            m_room.resize(depth + 1, 0);
        m_room[depth] = m_open.back()->size();
        m_open.pop_back();
        return true;
    }
    bool start_array(std::size_t)
    {
        m_open.push_back(put(Json::value_t::array));
        return true;
    }
    bool end_array()
    {
        m_open.pop_back();
        return true;
    }
    template <class Error>
    bool parse_error(std::size_t, const std::string &, const Error &)
    {
        return false;
    }

private:
    template <class V>
    Json *put(V &&value)
    {
        if (m_open.empty()) {
            m_root = Json(std::forward<V>(value));
            return &m_root;
        }
        Json &parent = *m_open.back();
        if (parent.is_array()) {
            parent.get_ref<Json::array_t &>().emplace_back(std::forward<V>(value));
            return &parent.get_ref<Json::array_t &>().back();
        }
        *m_member = Json(std::forward<V>(value));
        return m_member;
    }

    Json &m_root;
    std::vector<Json *> m_open;
    Room &m_room;
    Json *m_member = nullptr;
};

Json reservingParse(std::string_view text, ReservingBuilder::Room &room)
{
    Json root;
    ReservingBuilder builder(root, room);
    if (!Json::sax_parse(text.begin(), text.end(), &builder))
        return Json(Json::value_t::discarded);
    return root;
}

}  // namespace

std::optional<CutList> cutLongList(std::string_view text)
{
    LongList list;
    if (!findLongList(text, list))
        return std::nullopt;
    // The text without the list's elements; valid exactly when the whole
    // is valid but for them, and each element must be a value of its own.
    std::string skeleton;
    skeleton.reserve(text.size() - (list.close - list.open) + 1);
    skeleton.append(text.substr(0, list.open + 1));
    skeleton.append(text.substr(list.close));
    CutList cut;
    cut.rest = plainParse(skeleton);
    if (!cut.rest.is_discarded()) {
        const auto slot = cut.rest.find(list.key);
        if (slot == cut.rest.end() || !slot->is_array() || !slot->empty())
            return std::nullopt;  // not the shape the scan saw: read it whole
    }
    cut.key = std::move(list.key);
    cut.elements.reserve(list.elements.size());
    for (const Span &s : list.elements)
        cut.elements.push_back(text.substr(s.begin, s.end - s.begin));
    return cut;
}

Json parseShared(std::string_view text, int threads)
{
    if (threads <= 0)
        threads = partThreads();
    std::optional<CutList> cut;
    if (threads < 2 || !(cut = cutLongList(text)))
        return plainParse(text);
    Json &whole = cut->rest;
    if (whole.is_discarded())
        return whole;

    const std::size_t n = cut->elements.size();
    std::vector<Json> elements(n);
    std::vector<char> failed(std::size_t(threads), 0);
    const auto work = [&](std::size_t part) {
        const std::size_t end = n * (part + 1) / std::size_t(threads);
        ReservingBuilder::Room room;
        for (std::size_t i = n * part / std::size_t(threads); i < end; ++i) {
            elements[i] = reservingParse(cut->elements[i], room);
            if (elements[i].is_discarded()) {
                failed[part] = 1;
                return;
            }
        }
    };
    runInParts(std::size_t(threads), work);
    if (std::find(failed.begin(), failed.end(), 1) != failed.end())
        return Json(Json::value_t::discarded);
    Json::array_t &out = whole.find(cut->key)->get_ref<Json::array_t &>();
    out.reserve(n);
    for (Json &e : elements)
        out.push_back(std::move(e));
    return whole;
}

namespace {

// Keeps the wanted members of the top-level object and skips the rest,
// whatever it holds; a member that comes twice keeps its last value, as in
// the tree.
class FlatReader {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    FlatReader(const std::vector<std::string_view> &keys, FlatMembers &out) : m_keys(keys), m_out(out) {}

    bool null() { return put(FlatMember::Null); }
    bool boolean(bool) { return put(FlatMember::Other); }
    bool number_integer(number_integer_t) { return put(FlatMember::Other); }
    bool number_unsigned(number_unsigned_t) { return put(FlatMember::Other); }
    bool number_float(number_float_t, const string_t &) { return put(FlatMember::Other); }
    bool binary(binary_t &) { return put(FlatMember::Other); }
    bool string(string_t &v)
    {
        if (m_depth == 1 && m_slot) {
            m_slot->kind = FlatMember::Text;
            m_slot->text = std::move(v);
        }
        return true;
    }
    bool start_object(std::size_t) { return open(); }
    bool start_array(std::size_t) { return open(); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(string_t &k)
    {
        if (m_depth != 1)
            return true;
        m_slot = nullptr;
        for (std::size_t i = 0; i < m_keys.size(); ++i) {
            if (m_keys[i] == k) {
                m_slot = &m_out.members[i];
                break;
            }
        }
        return true;
    }
    template <class Error>
    bool parse_error(std::size_t, const std::string &, const Error &)
    {
        return false;
    }

private:
    bool put(FlatMember::Kind kind)
    {
        if (m_depth == 0)
            m_out.isObject = false;
        else if (m_depth == 1 && m_slot) {
            m_slot->kind = kind;
            m_slot->text.clear();
        }
        return true;
    }
    bool open()
    {
        if (m_depth == 0 && !m_started) {
            m_started = true;
            m_out.isObject = true;
        } else {
            put(FlatMember::Other);
        }
        ++m_depth;
        return true;
    }
    bool close()
    {
        --m_depth;
        return true;
    }

    const std::vector<std::string_view> &m_keys;
    FlatMembers &m_out;
    FlatMember *m_slot = nullptr;
    int m_depth = 0;
    bool m_started = false;
};

}  // namespace

bool readFlat(std::string_view element, const std::vector<std::string_view> &keys, FlatMembers &out)
{
    out.isObject = false;
    out.members.assign(keys.size(), FlatMember{});
    FlatReader reader(keys, out);
    return Json::sax_parse(element.begin(), element.end(), &reader);
}

Json parseElement(std::string_view element)
{
    return plainParse(element);
}

}  // namespace lumeno::json
