#include "data/widget_config.h"

#include <charconv>

namespace lumeno {

using namespace json;

namespace {

// A decimal integer, or a hexadecimal one after "0x"; the low 32 bits are
// the colour. Stored configurations may also name the two accent colours.
quint32 readColor(const Json &map)
{
    const QString text = reqString(map, "color");
    if (text == QLatin1String("red"))
        return kRedAccent;
    if (text == QLatin1String("blue"))
        return kBlueAccent;
    const QByteArray utf8 = text.toUtf8();
    std::string_view digits(utf8.constData(), std::size_t(utf8.size()));
    bool negative = false;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        std::uint64_t value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        if (error == std::errc() && end == digits.data() + digits.size())
            return quint32(negative ? 0 - value : value);
    } else if (const std::optional<qint64> value = intFromText(text)) {
        return quint32(std::uint64_t(*value));
    }
    throw ParseError("color", "the text \"" + text.toStdString() + "\" is not a colour");
}

int readIntText(const Json &map, std::string_view key, int fallback)
{
    if (!member(map, key))
        return fallback;
    const qint64 value = reqIntText(map, key);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw ParseError(std::string(key), "the integer is too large");
    return int(value);
}

void readText(const Json &map, std::string_view key, QString &field)
{
    if (member(map, key))
        field = reqString(map, key);
}

// A list of which each non-null element is read by `read`; absent or null
// gives the empty list.
template <typename T, typename Read>
QList<T> readList(const Json &map, std::string_view key, Read read)
{
    QList<T> out;
    if (!member(map, key))
        return out;
    const Json &list = reqList(map, key);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_null())
            out.append(within(indexKey(key, i), [&] { return read(list[i]); }));
    }
    return out;
}

Json objectsOf(const auto &records)
{
    Json out = Json::array();
    for (const auto &record : records)
        out.push_back(record.toJson());
    return out;
}

MField readField(const Json &item)
{
    requireObject(item, {});
    return MField::fromJson(item);
}

}  // namespace

QString colorText(quint32 color)
{
    char buffer[16] = {'0', 'x'};
    const auto result = std::to_chars(buffer + 2, buffer + sizeof buffer, color, 16);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

WiConfig::WiConfig(quint32 color_, QList<Team> departements_, bool enaFile_, bool enaVoice_, QString lang_,
                   bool nightmode_, QString tabMode_)
    : nightmode(nightmode_), color(color_), lang(std::move(lang_)), tabMode(std::move(tabMode_)),
      departements(std::move(departements_)), enaVoice(enaVoice_), enaFile(enaFile_)
{
}

WiConfig WiConfig::validateFromString(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return validateFromString(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

WiConfig WiConfig::validateFromString(std::string_view text)
{
    const Json map = parseObject(text);
    WiConfig c;
    c.pattern = QStringLiteral("pt4");
    c.rating = false;

    c.whRange = WorkingHRange();
    if (member(map, "whRange")) {
        const Json list = parse(reqString(map, "whRange"), "whRange");
        c.whRange = within("whRange", [&] { return WorkingHRange::fromJson(list); });
    }
    c.departements = readList<Team>(map, "departements", [](const Json &item) {
        requireObject(item, {});
        return Team::fromJson(item);
    });
    if (c.departements.isEmpty())
        c.departements.append(defaultDepartment());
    c.asigns = readList<Asign>(map, "asigns", [](const Json &item) {
        requireObject(item, {});
        return Asign::fromJson(item);
    });

    c.nightmode = flag(map, "nightmode");
    c.landingphotoEn = flag(map, "landingphotoEn");
    c.mail = flag(map, "mail");
    c.enaFile = flag(map, "enaFile");
    c.rating = flag(map, "rating");
    c.enaVoice = flag(map, "enaVoice");

    if (member(map, "color"))
        c.color = readColor(map);
    c.bsShowMessage = flag(map, "bs_showMessage");

    if (member(map, "landingphoto"))
        c.landingphoto = reqString(map, "landingphoto");
    readText(map, "bs_message", c.bsMessage);
    readText(map, "ratingmessage", c.ratingmessage);
    readText(map, "bpid", c.bpid);
    readText(map, "bpuid", c.bpuid);
    readText(map, "tabMode", c.tabMode);
    readText(map, "mail_title", c.mailTitle);
    readText(map, "mail_content", c.mailContent);
    readText(map, "pattern", c.pattern);
    readText(map, "lang", c.lang);
    if (member(map, "picture"))
        c.picture = reqString(map, "picture");

    c.bsFields = readList<MField>(map, "bs_fields", readField);
    c.mAr = QStringList(readList<QString>(map, "mAr", [](const Json &item) {
        if (!item.is_string())
            throw ParseError({}, "expected a text");
        return toQString(item);
    }));
    c.omShowWidget = flag(map, "om_showWidget");
    c.omShowMessage = flag(map, "om_showMessage");
    readText(map, "om_message", c.omMessage);
    c.omFields = readList<MField>(map, "om_fields", readField);

    c.btact = flag(map, "btact");
    if (const Json *value = member(map, "showOperatorsOnLanding"))
        c.showOperatorsOnLanding = value->is_string() && value->get_ref<const std::string &>() == "true";
    c.btactWO = flag(map, "btactWO");
    readText(map, "prompt", c.prompt);
    c.temp = readIntText(map, "temp", 9);
    c.mrph = readIntText(map, "mrph", 6);
    return c;
}

Json WiConfig::toJson()
{
    Json o = Json::object();
    o["nightmode"] = flagText(nightmode);
    // Left out rather than invented: the widget keeps the colour it had.
    if (color)
        o["color"] = str(colorText(*color));
    o["bs_showMessage"] = flagText(bsShowMessage);
    o["bs_message"] = str(bsMessage);
    o["bs_fields"] = objectsOf(bsFields);
    o["om_showWidget"] = flagText(omShowWidget);
    o["om_showMessage"] = flagText(omShowMessage);
    o["mail"] = flagText(mail);
    o["mail_title"] = str(mailTitle);
    o["mail_content"] = str(mailContent);
    o["om_message"] = str(omMessage);
    o["picture"] = str(picture.value_or(QStringLiteral("null")));
    o["pattern"] = str(pattern);
    o["lang"] = str(lang);
    o["bpid"] = str(bpid);
    o["bpuid"] = str(bpuid);
    o["tabMode"] = str(tabMode);
    o["landingphoto"] = str(landingphoto.value_or(QStringLiteral("null")));
    o["ratingmessage"] = str(ratingmessage);
    o["om_fields"] = objectsOf(omFields);
    if (whRange)
        o["whRange"] = dump(whRange->toJson());
    o["departements"] = objectsOf(departements);
    o["mAr"] = textList(mAr);
    o["asigns"] = objectsOf(asigns);
    o["btact"] = flagText(btact);
    o["landingphotoEn"] = flagText(landingphotoEn);
    o["btactWO"] = flagText(btactWO);
    o["enaVoice"] = flagText(enaVoice);
    o["enaFile"] = flagText(enaFile);
    o["showOperatorsOnLanding"] = flagText(showOperatorsOnLanding);
    o["rating"] = flagText(rating);
    o["prompt"] = str(prompt);
    o["temp"] = intText(temp);
    o["mrph"] = intText(mrph);
    // What was written stays as it was; the record itself falls back to
    // the default department.
    if (departements.isEmpty())
        departements.append(defaultDepartment());
    return o;
}

QString WiConfig::toString()
{
    return dumpText(toJson());
}

}  // namespace lumeno
