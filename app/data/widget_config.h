#pragma once

#include "data/json.h"
#include "data/widget_parts.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

namespace lumeno {

// Accent colours that a stored configuration may name instead of a number.
inline constexpr quint32 kRedAccent = 0xFFFF5252;
inline constexpr quint32 kBlueAccent = 0xFF448AFF;

// All settings of one chat widget. Travels as one JSON text under "config",
// flags as the texts "true"/"false", integers as decimal texts. The defaults
// below are those of a new configuration.
struct WiConfig {
    WiConfig() = default;
    // A configuration for a new widget.
    WiConfig(quint32 color, QList<Team> departements, bool enaFile, bool enaVoice, QString lang, bool nightmode,
             QString tabMode);

    bool nightmode = false;
    std::optional<quint32> color;  // ARGB
    bool bsShowMessage = false;
    QString bsMessage;
    QList<MField> bsFields;
    bool omShowWidget = false;  // passed through unchanged
    bool omShowMessage = false;
    bool mail = false;
    QString mailTitle;
    QString mailContent;
    QString omMessage;
    std::optional<QString> picture;       // written as "null" when none
    QString pattern = QStringLiteral("pt5");  // "none", "pt1" to "pt9"
    QString lang = QStringLiteral("fa");
    QString bpid;
    QString bpuid;
    QString tabMode = QStringLiteral("1");  // "1" single page, "0" landing page
    std::optional<QString> landingphoto;  // written as "null" when none
    QString ratingmessage;
    QList<MField> omFields;
    std::optional<WorkingHRange> whRange;  // written only when set
    QList<Team> departements;
    QStringList mAr;  // featured help articles
    QList<Asign> asigns;
    bool btact = false;
    bool landingphotoEn = false;
    bool btactWO = false;
    bool enaVoice = false;
    bool enaFile = false;
    bool showOperatorsOnLanding = true;
    bool rating = true;
    QString prompt;
    int temp = 9;  // the bot's creativity, 0 to 10
    int mrph = 6;  // the bot's replies to one visitor per 24 hours

    // Strict: one value of the wrong form fails the whole configuration.
    static WiConfig validateFromString(std::string_view text);
    static WiConfig validateFromString(const QString &text);

    // The JSON text of the keys in their fixed order. An emptied department
    // list is written empty and then becomes the default department. A
    // configuration without a colour is written without "color".
    QString toString();
    json::Json toJson();
};

// "0x" and lower-case hexadecimal digits, no leading zeros.
QString colorText(quint32 color);

}  // namespace lumeno
