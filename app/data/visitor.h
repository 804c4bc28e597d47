#pragma once

#include "data/box_record.h"
#include "data/json.h"
#include "data/json_shared.h"
#include "data/opt_text.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace lumeno {

// One page visit of a visitor. Not stored.
struct Visit {
    QString page;
    QString time;

    // "id" must be a text and is not kept; "page" and "time" texts.
    static Visit fromJson(const json::Json &map);
};

// One website visitor and the head of his conversation. Shared and live.
class Visitor : public BoxRecord {
public:
    Visitor() = default;
    Visitor(QString id, QString au, QString widgetAu, std::optional<QString> name, std::optional<QString> phone,
            std::optional<QString> mail, QString descr, QString tags, QString ip, QString os, QString browser,
            QString activeOp, std::optional<QString> lastMessageTs, std::optional<QString> lastMessage,
            QString lastAction, bool isTyping, QString isTypingVal);

    QString id;                  // "operator" marks an operator-to-operator chat
    QString au;
    QString widgetAu;
    OptText name;
    OptText phone;
    OptText mail;
    QString descr;
    QString tags;                // JSON text of a list of texts
    QString ip;
    QString os;
    QString browser;
    QString activeOp;            // the conversation's ownership text
    OptText lastMessageTs;
    OptText lastMessage;  // sender, separator, data
    QString lastAction;          // may end in spaces: readers trim it
    // Stored, but never in JSON.
    bool isTyping = false;
    QString isTypingVal;
    OptText pageInfo;     // address, separator, title
    // Neither stored nor read from a box.
    std::optional<QList<Visit>> visits;  // unset unless the visits operation read them
    bool unread = true;

    // "name", "phone" and "mail" give none when absent, null or empty.
    static std::shared_ptr<Visitor> fromJson(const json::Json &map);
    // The keys fromFlat reads, in the order of its members.
    static const std::vector<std::string_view> &flatKeys();
    // The visitor fromJson makes of an object with those members; null when
    // one of them has a form only fromJson can judge (it says what is wrong).
    static std::shared_ptr<Visitor> fromFlat(json::FlatMembers &members);
    // A visitor of the visits operation: as fromJson, plus the required
    // list "visits" (null entries skipped).
    static std::shared_ptr<Visitor> fromJsonWithVisits(const json::Json &map);
};

using VisitorPtr = std::shared_ptr<Visitor>;

inline constexpr char kLastMessageSeparator[] = "&^:-spli-ter&^:-";
inline constexpr char kPageInfoSeparator[] = "kja:hd";

}  // namespace lumeno
