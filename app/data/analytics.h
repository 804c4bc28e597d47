#pragma once

#include "data/json.h"

#include <QString>

// Statistics of one date range, as the statistics operations answer them.
// Times are texts as the server sends them, durations milliseconds. Every
// key is required; integers must be JSON integers.
namespace lumeno {

// The measures both kinds end with, in the writers' order.
struct ConversationTotals {
    qint64 ac = 0;   // accepted conversations
    qint64 mtr = 0;  // average response time
    qint64 mtc = 0;  // average time to close
    qint64 cs = 0;   // sent messages
    qint64 cr = 0;   // received messages
    qint64 am = 0;   // all messages

    void readTotals(const json::Json &map);
    void writeTotals(json::Json &out) const;
};

struct OpAnalyticsModel : ConversationTotals {
    QString startTime;
    QString endTime;
    qint64 ppr = 0;   // participation in the responses, per cent
    qint64 at = 0;    // total activity time
    qint64 mtpd = 0;  // average time per day
    QString ps;       // satisfaction, shown as it comes

    static OpAnalyticsModel fromJson(const json::Json &map);
    json::Json toJson() const;
};

struct WidgetAnalyticsModel : ConversationTotals {
    QString startTime;
    QString endTime;
    QString ps;      // satisfaction, shown as it comes
    qint64 mnv = 0;  // average new users per day
    qint64 vc = 0;   // users with a conversation
    qint64 vnc = 0;  // users without one
    qint64 anv = 0;  // all new users

    static WidgetAnalyticsModel fromJson(const json::Json &map);
    json::Json toJson() const;
};

}  // namespace lumeno
