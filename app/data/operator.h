#pragma once

#include "data/json.h"

#include <QString>

#include <optional>

namespace lumeno {

// An operator's application settings, travelling as a JSON text whose
// values are all texts. Reading never fails: each bad value keeps its default.
struct OperatorSettings {
    // Sound numbers: 0 to 25 name a sound file, 100 is silent.
    int newMessageSound = 9;
    int newMessageFromVisitorSound = 11;
    int newMessageInConversation = 17;
    bool notifWaiting = true;
    bool notifForMe = true;
    json::Json tokens = json::Json::array();  // push-messaging device tokens

    static OperatorSettings fromJson(const QString &text);
    json::Json toJson() const;
};

// An operator of the service, as the server answers it. Never stored.
struct Operator {
    QString au;
    QString picture = QStringLiteral("none");  // picture name on the web server
    std::optional<QString> name;
    QString mail;
    std::optional<QString> post;
    QString firstStep;  // "1" sends him through the first-step flow
    OperatorSettings settings;

    // The reply's "id", "pass" and "connection-status" must be texts; none
    // of them is kept.
    static Operator fromJson(const json::Json &map);
    Operator &addNewFCMToken(const QString &token);
};

// One operator's membership in one widget.
struct Di {
    QString au;     // the widget's au
    QString grade;  // "creator" for the owner
    QString opAu;
    std::optional<Operator> opObj;

    static Di fromJson(const json::Json &map);

    // What a list of members shows of him: his name, his mail while he has
    // none, his op-au without his record; and his post, or nothing.
    QString shownName() const;
    QString shownPost() const;
};

}  // namespace lumeno
