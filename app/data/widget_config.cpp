/*
 * Translates a widget's settings between WiConfig and their JSON text. validateFromString parses
 * the text, starts from defaults and overwrites them key by key, so a default has to be in place
 * before its key is read. toJson writes the same keys back, and toString dumps that object as
 * text. Writing can change the record: an empty department list is replaced by the default
 * department afterwards, which is why neither toJson nor toString is const.
 */
#include "data/widget_config.h"

#include <charconv>
#include <limits>

namespace lumeno {

using namespace json;

namespace {

// The keys of the stored configuration, each spelled once for reading and
// writing.
namespace key {
// These spellings are the stored format. Changing one makes the reader miss the setting in
// configurations already saved, and since most missing keys quietly keep a default, no error would
// show it.
constexpr const char nightmode[] = "nightmode";
constexpr const char color[] = "color";
constexpr const char bs_showMessage[] = "bs_showMessage";
constexpr const char bs_message[] = "bs_message";
constexpr const char bs_fields[] = "bs_fields";
constexpr const char om_showWidget[] = "om_showWidget";
constexpr const char om_showMessage[] = "om_showMessage";
constexpr const char mail[] = "mail";
constexpr const char mail_title[] = "mail_title";
constexpr const char mail_content[] = "mail_content";
constexpr const char om_message[] = "om_message";
constexpr const char picture[] = "picture";
constexpr const char pattern[] = "pattern";
constexpr const char lang[] = "lang";
constexpr const char bpid[] = "bpid";
constexpr const char bpuid[] = "bpuid";
constexpr const char tabMode[] = "tabMode";
constexpr const char landingphoto[] = "landingphoto";
constexpr const char ratingmessage[] = "ratingmessage";
constexpr const char om_fields[] = "om_fields";
constexpr const char whRange[] = "whRange";
constexpr const char departements[] = "departements";
constexpr const char mAr[] = "mAr";
constexpr const char asigns[] = "asigns";
constexpr const char btact[] = "btact";
constexpr const char landingphotoEn[] = "landingphotoEn";
constexpr const char btactWO[] = "btactWO";
constexpr const char enaVoice[] = "enaVoice";
constexpr const char enaFile[] = "enaFile";
constexpr const char showOperatorsOnLanding[] = "showOperatorsOnLanding";
constexpr const char rating[] = "rating";
constexpr const char prompt[] = "prompt";
constexpr const char temp[] = "temp";
constexpr const char mrph[] = "mrph";
}  // namespace key

// A decimal integer, or a hexadecimal one after "0x"; the low 32 bits are
// the colour. Stored configurations may also name the two accent colours.
quint32 readColor(const Json &map)
{
    const QString text = reqString(map, key::color);
    if (text == QLatin1String("red"))
        return kRedAccent;
    if (text == QLatin1String("blue"))
        return kBlueAccent;
    const QByteArray utf8 = text.toUtf8();
    std::string_view digits(utf8.constData(), std::size_t(utf8.size()));
    bool negative = false;
    // The stripped sign serves the hexadecimal branch; the decimal branch parses the whole text
    // again, sign included.
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        std::uint64_t value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        // Both tests are needed: from_chars stops without an error at the first character that is
        // no hexadecimal digit, so "0x12zz" would otherwise pass as 0x12. A value beyond 64 bits
        // sets the error. The result is cut to 32 bits: "0x1FF448AFF" gives 0xFF448AFF, and "-0x1"
        // gives 0xFFFFFFFF.
        if (error == std::errc() && end == digits.data() + digits.size())
            return quint32(negative ? 0 - value : value);
    } else if (const std::optional<qint64> value = intFromText(text)) {
        // The conversion wraps modulo 2^32, so "4282682111" gives 0xFF448AFF and "-1" gives
        // 0xFFFFFFFF.
        return quint32(std::uint64_t(*value));
    }
    throw ParseError(key::color, "the text \"" + text.toStdString() + "\" is not a colour");
}

int readIntText(const Json &map, std::string_view key, int fallback)
{
    if (!member(map, key))
        return fallback;
    const qint64 value = reqIntText(map, key);
    // Compared in 64 bits before the cast, which would otherwise change the value: 2147483648 is
    // refused here instead of turning into a negative number.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw ParseError(std::string(key), "the integer is too large");
    return int(value);
}

// Leaves the field untouched when the key is missing, so whatever default the caller put there
// survives.
void readText(const Json &map, std::string_view key, QString &field)
{
    if (member(map, key))
        field = reqString(map, key);
}

// A list element that must be an object.
template <auto read>
auto objectElement(const Json &item)
{
    // Comes before read, because the fromJson functions passed in look up keys and expect an
    // object.
    requireObject(item, {});
    return read(item);
}

}  // namespace

QString colorText(quint32 color)
{
    // Sixteen bytes are ample: two for the prefix and at most eight digits for 32 bits. to_chars
    // writes no terminating zero, so the length is taken from its end pointer. 0xFFFF5252 becomes
    // "0xffff5252", and 0 becomes "0x0".
    char buffer[16] = {'0', 'x'};
    const auto result = std::to_chars(buffer + 2, buffer + sizeof buffer, color, 16);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// Settings without a parameter keep the defaults of the class, such as pattern "pt5" and rating
// on. An empty department list is accepted as it is and stays empty until toJson runs.
WiConfig::WiConfig(quint32 color_, QList<Team> departements_, bool enaFile_, bool enaVoice_, QString lang_,
                   bool nightmode_, QString tabMode_)
    : nightmode(nightmode_), color(color_), lang(std::move(lang_)), tabMode(std::move(tabMode_)),
      departements(std::move(departements_)), enaVoice(enaVoice_), enaFile(enaFile_)
{
}

WiConfig WiConfig::validateFromString(const QString &text)
{
    // Held in a named variable because the view passed on points into its bytes, which must last
    // through the call.
    const QByteArray utf8 = text.toUtf8();
    return validateFromString(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

WiConfig WiConfig::validateFromString(std::string_view text)
{
    const Json map = parseObject(text);
    WiConfig c;
    // A stored configuration without a pattern reads as "pt4", while a newly made WiConfig starts
    // with "pt5". This has to stand before the pattern is read below, or it would overwrite the
    // stored value.
    c.pattern = QStringLiteral("pt4");
    c.rating = false;

    // A configuration without hours gets 22 zeros, not an unset range, so toJson will write
    // "whRange" for it.
    c.whRange = WorkingHRange();
    if (member(map, key::whRange)) {
        // The hours are JSON text within JSON text: the member is a string such as
        // "[480,1020,...]" and needs a parse of its own before WorkingHRange can read it.
        const Json list = parse(reqString(map, key::whRange), key::whRange);
        c.whRange = within(key::whRange, [&] { return WorkingHRange::fromJson(list); });
    }
    c.departements = readOptionalList<Team>(map, key::departements, objectElement<&Team::fromJson>);
    // Covers both a missing key and a stored empty list, so a configuration read here has at least
    // one department.
    if (c.departements.isEmpty())
        c.departements.append(defaultDepartment());
    c.asigns = readOptionalList<Asign>(map, key::asigns, objectElement<&Asign::fromJson>);

    c.nightmode = flag(map, key::nightmode);
    c.landingphotoEn = flag(map, key::landingphotoEn);
    c.mail = flag(map, key::mail);
    c.enaFile = flag(map, key::enaFile);
    c.rating = flag(map, key::rating);
    c.enaVoice = flag(map, key::enaVoice);

    // Without the key the colour stays unset, and toJson then leaves "color" out.
    if (member(map, key::color))
        c.color = readColor(map);
    c.bsShowMessage = flag(map, key::bs_showMessage);

    if (member(map, key::landingphoto))
        c.landingphoto = reqString(map, key::landingphoto);
    readText(map, key::bs_message, c.bsMessage);
    readText(map, key::ratingmessage, c.ratingmessage);
    readText(map, key::bpid, c.bpid);
    readText(map, key::bpuid, c.bpuid);
    readText(map, key::tabMode, c.tabMode);
    readText(map, key::mail_title, c.mailTitle);
    readText(map, key::mail_content, c.mailContent);
    readText(map, key::pattern, c.pattern);
    readText(map, key::lang, c.lang);
    if (member(map, key::picture))
        c.picture = reqString(map, key::picture);

    c.bsFields = readOptionalList<MField>(map, key::bs_fields, objectElement<&MField::fromJson>);
    c.mAr = QStringList(readOptionalList<QString>(map, key::mAr, [](const Json &item) {
        if (!item.is_string())
            throw ParseError({}, "expected a text");
        return toQString(item);
    }));
    c.omShowWidget = flag(map, key::om_showWidget);
    c.omShowMessage = flag(map, key::om_showMessage);
    readText(map, key::om_message, c.omMessage);
    c.omFields = readOptionalList<MField>(map, key::om_fields, objectElement<&MField::fromJson>);

    c.btact = flag(map, key::btact);
    // A missing key keeps the class default, true. Once the key is present, the exact text "true"
    // is what turns it on, and other values turn it off.
    if (const Json *value = member(map, key::showOperatorsOnLanding))
        c.showOperatorsOnLanding = value->is_string() && value->get_ref<const std::string &>() == "true";
    c.btactWO = flag(map, key::btactWO);
    readText(map, key::prompt, c.prompt);
    // The fallbacks 9 and 6 repeat the defaults in the class; change them together.
    c.temp = readIntText(map, key::temp, 9);
    c.mrph = readIntText(map, key::mrph, 6);
    return c;
}

Json WiConfig::toJson()
{
    Json o = Json::object();
    o[key::nightmode] = flagText(nightmode);
    // Left out rather than invented: the widget keeps the colour it had.
    if (color)
        o[key::color] = str(colorText(*color));
    o[key::bs_showMessage] = flagText(bsShowMessage);
    o[key::bs_message] = str(bsMessage);
    o[key::bs_fields] = objectsOf(bsFields);
    o[key::om_showWidget] = flagText(omShowWidget);
    o[key::om_showMessage] = flagText(omShowMessage);
    o[key::mail] = flagText(mail);
    o[key::mail_title] = str(mailTitle);
    o[key::mail_content] = str(mailContent);
    o[key::om_message] = str(omMessage);
    o[key::picture] = str(picture.value_or(QStringLiteral("null")));
    o[key::pattern] = str(pattern);
    o[key::lang] = str(lang);
    o[key::bpid] = str(bpid);
    o[key::bpuid] = str(bpuid);
    o[key::tabMode] = str(tabMode);
    o[key::landingphoto] = str(landingphoto.value_or(QStringLiteral("null")));
    o[key::ratingmessage] = str(ratingmessage);
    o[key::om_fields] = objectsOf(omFields);
    // Dumped to a text first, matching the second parse in validateFromString; storing the array
    // itself would make reqString meet a list there.
    if (whRange)
        o[key::whRange] = dump(whRange->toJson());
    o[key::departements] = objectsOf(departements);
    o[key::mAr] = textList(mAr);
    o[key::asigns] = objectsOf(asigns);
    o[key::btact] = flagText(btact);
    o[key::landingphotoEn] = flagText(landingphotoEn);
    o[key::btactWO] = flagText(btactWO);
    o[key::enaVoice] = flagText(enaVoice);
    o[key::enaFile] = flagText(enaFile);
    o[key::showOperatorsOnLanding] = flagText(showOperatorsOnLanding);
    o[key::rating] = flagText(rating);
    o[key::prompt] = str(prompt);
    o[key::temp] = intText(temp);
    o[key::mrph] = intText(mrph);
    // What was written stays as it was; the record itself falls back to
    // the default department.
    if (departements.isEmpty())
        departements.append(defaultDepartment());
    return o;
}

// Carries the side effect of toJson, so two calls in a row can give different texts.
QString WiConfig::toString()
{
    return dumpText(toJson());
}

}  // namespace lumeno
