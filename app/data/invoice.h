#pragma once

#include "data/json.h"

#include <QString>

#include <optional>

namespace lumeno {

// A purchase of plan or AI-bot credit. On the wire {"code", "account",
// "data"}, where "data" holds the other values, each as a text.
struct Invoice {
    QString code;     // 10 digits; "-aibot" suffix for AI-bot credit
    QString account;  // operator id for plans, widget id for AI-bot credit
    double conversations = 0;
    qint64 operators = 0;
    qint64 archive = 0;
    qint64 upload = 0;
    qint64 modifyDate = 0;  // ms since the epoch
    qint64 buyDate = 0;     // 0 until bought
    qint64 expDate = 0;
    qint64 price = 0;
    QString status;  // "wait" for a new, unpaid invoice
    bool noBrand = false;

    // "data" as a JSON text of an object.
    static Invoice fromJson(const json::Json &map);
    // "data" as an object.
    static Invoice fromJson2(const json::Json &map);
    json::Json toJson() const;
    // The "data" part alone, as the add-invoice operation sends it.
    json::Json dataJson() const;
};

// An object reads with Invoice::fromJson, a text holding one with
// Invoice::fromJson2; any other value gives none.
std::optional<Invoice> createInvoiceFromData(const json::Json &value);

}  // namespace lumeno
