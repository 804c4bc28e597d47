/*
 * Turns two kinds of statistics record into structs and back into JSON objects. Each kind handles
 * its own keys and leaves the shared measures to its base, which reads from and writes into the
 * same object, so the totals lie flat beside the other keys.
 */
#include "data/analytics.h"

namespace lumeno {

using namespace json;

void ConversationTotals::readTotals(const Json &map)
{
    ac = reqInt(map, "ac");
    mtr = reqInt(map, "mtr");
    mtc = reqInt(map, "mtc");
    cs = reqInt(map, "cs");
    cr = reqInt(map, "cr");
    am = reqInt(map, "am");
}

// Adds its six keys to the object it is handed and leaves the others there alone, so both toJson
// methods fill in their own first.
void ConversationTotals::writeTotals(Json &out) const
{
    out["ac"] = ac;
    out["mtr"] = mtr;
    out["mtc"] = mtc;
    out["cs"] = cs;
    out["cr"] = cr;
    out["am"] = am;
}

OpAnalyticsModel OpAnalyticsModel::fromJson(const Json &map)
{
    OpAnalyticsModel m;
    m.startTime = reqString(map, "startTime");
    m.endTime = reqString(map, "endTime");
    m.ppr = reqInt(map, "ppr");
    m.at = reqInt(map, "at");
    m.mtpd = reqInt(map, "mtpd");
    m.ps = reqString(map, "ps");
    m.readTotals(map);
    return m;
}

Json OpAnalyticsModel::toJson() const
{
    Json out = Json::object();
    out["startTime"] = str(startTime);
    out["endTime"] = str(endTime);
    out["ppr"] = ppr;
    out["at"] = at;
    out["mtpd"] = mtpd;
    out["ps"] = str(ps);
    writeTotals(out);
    return out;
}

// Not interchangeable with the other kind: mnv, vc, vnc and anv are read here, while ppr, at and
// mtpd are not.
WidgetAnalyticsModel WidgetAnalyticsModel::fromJson(const Json &map)
{
    WidgetAnalyticsModel m;
    m.startTime = reqString(map, "startTime");
    m.endTime = reqString(map, "endTime");
    m.ps = reqString(map, "ps");
    m.mnv = reqInt(map, "mnv");
    m.vc = reqInt(map, "vc");
    m.vnc = reqInt(map, "vnc");
    m.anv = reqInt(map, "anv");
    m.readTotals(map);
    return m;
}

Json WidgetAnalyticsModel::toJson() const
{
    Json out = Json::object();
    out["startTime"] = str(startTime);
    out["endTime"] = str(endTime);
    out["ps"] = str(ps);
    out["mnv"] = mnv;
    out["vc"] = vc;
    out["vnc"] = vnc;
    out["anv"] = anv;
    writeTotals(out);
    return out;
}

}  // namespace lumeno
