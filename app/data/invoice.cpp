/*
 * Reads and writes invoices, whose "data" part arrives either as an object or as a JSON text.
 * createInvoiceFromData picks the reader from the kind of the outer value, and both readers end in
 * readInvoice, so they differ only in how they unpack "data". dataJson is the counterpart of
 * readInvoice and has to keep the same keys and text forms.
 */
#include "data/invoice.h"

namespace lumeno {

using namespace json;

namespace {

// The code and account come from the outer map, everything else from data, which the caller has
// already unpacked.
Invoice readInvoice(const Json &map, const Json &data)
{
    Invoice invoice;
    invoice.code = reqString(map, "code");
    invoice.account = reqString(map, "account");
    within("data", [&] {
        requireObject(data, {});
        // The one number read as a real, as conversations is a double; realText writes it back.
        invoice.conversations = reqRealText(data, "conversations");
        invoice.operators = reqIntText(data, "operators");
        invoice.archive = reqIntText(data, "archive");
        invoice.upload = reqIntText(data, "upload");
        invoice.modifyDate = reqIntText(data, "modifyDate");
        invoice.buyDate = reqIntText(data, "buyDate");
        invoice.expDate = reqIntText(data, "expDate");
        invoice.price = reqIntText(data, "price");
        invoice.status = reqString(data, "status");
        invoice.noBrand = flag(data, "noBrand");
    });
    return invoice;
}

}  // namespace

Invoice Invoice::fromJson(const Json &map)
{
    const QString text = reqString(map, "data");
    // Here "data" is JSON inside JSON, as in {"data": "{\"price\": \"5\"}"}, so it needs a second
    // parse.
    const Json data = parseObject(text, "data");
    return readInvoice(map, data);
}

Invoice Invoice::fromJson2(const Json &map)
{
    return readInvoice(map, reqObject(map, "data"));
}

Json Invoice::dataJson() const
{
    Json data = Json::object();
    data["conversations"] = realText(conversations);
    data["operators"] = intText(operators);
    data["archive"] = intText(archive);
    data["upload"] = intText(upload);
    data["modifyDate"] = intText(modifyDate);
    data["buyDate"] = intText(buyDate);
    data["expDate"] = intText(expDate);
    data["price"] = intText(price);
    data["status"] = str(status);
    data["noBrand"] = flagText(noBrand);
    return data;
}

Json Invoice::toJson() const
{
    Json out = Json::object();
    out["code"] = str(code);
    out["account"] = str(account);
    // Nested as an object, the form fromJson2 reads; fromJson needs a text here.
    out["data"] = dataJson();
    return out;
}

std::optional<Invoice> createInvoiceFromData(const Json &value)
{
    if (value.is_object())
        return Invoice::fromJson(value);
    if (value.is_string())
        return Invoice::fromJson2(parseObject(std::string_view(value.get_ref<const std::string &>())));
    return std::nullopt;
}

}  // namespace lumeno
