#include "data/analytics.h"

namespace lumeno {

using namespace json;

OpAnalyticsModel OpAnalyticsModel::fromJson(const Json &map)
{
    OpAnalyticsModel m;
    m.startTime = reqString(map, "startTime");
    m.endTime = reqString(map, "endTime");
    m.ppr = reqInt(map, "ppr");
    m.at = reqInt(map, "at");
    m.mtpd = reqInt(map, "mtpd");
    m.ps = reqString(map, "ps");
    m.ac = reqInt(map, "ac");
    m.mtr = reqInt(map, "mtr");
    m.mtc = reqInt(map, "mtc");
    m.cs = reqInt(map, "cs");
    m.cr = reqInt(map, "cr");
    m.am = reqInt(map, "am");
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
    out["ac"] = ac;
    out["mtr"] = mtr;
    out["mtc"] = mtc;
    out["cs"] = cs;
    out["cr"] = cr;
    out["am"] = am;
    return out;
}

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
    m.ac = reqInt(map, "ac");
    m.mtr = reqInt(map, "mtr");
    m.mtc = reqInt(map, "mtc");
    m.cs = reqInt(map, "cs");
    m.cr = reqInt(map, "cr");
    m.am = reqInt(map, "am");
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
    out["ac"] = ac;
    out["mtr"] = mtr;
    out["mtc"] = mtc;
    out["cs"] = cs;
    out["cr"] = cr;
    out["am"] = am;
    return out;
}

}  // namespace lumeno
