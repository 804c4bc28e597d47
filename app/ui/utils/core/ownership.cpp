#include "ui/utils/core/ownership.h"

#include "data/quick_text.h"

#include <QSet>

#include <algorithm>

#include <optional>

namespace lumeno {

namespace {

using json::Json;

// One entry as the tests read it: the code before the first ":", the state
// between the first and the second.
struct Entry {
    bool isText = false;
    QString code;
    std::optional<QString> state;
};

Entry readEntry(const Json &value)
{
    if (!value.is_string())
        return {};
    const QString text = QString::fromStdString(value.get<std::string>());
    const QStringList parts = text.split(QLatin1Char(':'));
    Entry e{true, parts.first(), std::nullopt};
    if (parts.size() > 1)
        e.state = parts[1];
    return e;
}

// Every occurrence of `what` by "[]". Looked for first with a quick search:
// lists test thousands of texts per refresh and nearly none holds either word.
void replaceWithEmptyList(QString &text, QStringView what)
{
    if (quickIndexOf(text, what) < 0)
        return;
    text.replace(what.toString(), QStringLiteral("[]"));
}

void normalise(Visitor &visitor)
{
    static constexpr QStringView kClosed = u"closed";
    static constexpr QStringView kWaiting = u"waiting";
    if (!quickHoldsEither(visitor.activeOp, kClosed[0].unicode(), kWaiting[0].unicode()))
        return;
    replaceWithEmptyList(visitor.activeOp, kClosed);
    replaceWithEmptyList(visitor.activeOp, kWaiting);
}

// The entries of a normalised text: its JSON list, or the whole text as the
// one entry when it is not a list.
QList<Entry> entriesOf(const QString &activeOp)
{
    const std::string text = activeOp.toStdString();
    const Json parsed = Json::parse(text, nullptr, false);
    QList<Entry> entries;
    if (parsed.is_array()) {
        for (const Json &item : parsed)
            entries << readEntry(item);
    } else {
        entries << readEntry(Json(text));
    }
    return entries;
}

bool contains(const Json &aus, const QString &au)
{
    const std::string wanted = au.toStdString();
    return std::any_of(aus.begin(), aus.end(), [&](const Json &v) {
        return v.is_string() && v.get_ref<const std::string &>() == wanted;
    });
}

// An empty list of operators stands for every operator.
bool serves(const Json &aus, const QString &au)
{
    return aus.empty() || contains(aus, au);
}

bool isUnheld(const QString &state)
{
    static const QSet<QString> unheld{QStringLiteral("waiting"), QStringLiteral("theRobot"),
                                      QStringLiteral("theErrorRobot"), QStringLiteral("[]")};
    return unheld.contains(state);
}

enum class Walk { None, Found, Unreadable };

// Looks at the entries of each department that `me` serves, in order: the
// first entry of a department's code whose state `decides` is found. An
// entry that cannot be read where it is looked at ends the walk; callers
// answer false then, as for any failure.
template <class Decides>
Walk walkServedDepartments(const Operator &me, const QList<Entry> &entries, const MWidget &widget, Decides decides)
{
    for (const Team &team : widget.config.departements) {
        if (!serves(team.partners, me.au))
            continue;
        for (const Entry &e : entries) {
            if (!e.isText)
                return Walk::Unreadable;
            if (e.code != team.code)
                continue;
            if (!e.state)
                return Walk::Unreadable;
            if (decides(*e.state))
                return Walk::Found;
        }
    }
    return Walk::None;
}

}  // namespace

QString putChatOnOp(const QString &code, const QString &activeOp, const QString &target)
{
    Json list = Json::parse(activeOp.toStdString(), nullptr, false);
    const bool listOfTexts =
        list.is_array() && std::all_of(list.begin(), list.end(), [](const Json &v) { return v.is_string(); });
    if (!listOfTexts)
        list = Json::array();
    Json kept = Json::array();
    for (const Json &item : list) {
        if (readEntry(item).code != code)
            kept.push_back(item);
    }
    if (target != QLatin1String("closed"))
        kept.push_back((code + QLatin1Char(':') + target).toStdString());
    return QString::fromStdString(kept.dump());
}

bool thisVisitorOnMe(const Operator &me, Visitor &visitor, const MWidget &widget)
{
    normalise(visitor);
    const QList<Entry> entries = entriesOf(visitor.activeOp);
    for (const Team &team : widget.config.departements) {
        for (const Entry &e : entries) {
            if (e.isText && e.code == team.code && e.state && *e.state == me.au)
                return true;
        }
    }
    for (const Asign &rule : widget.config.asigns) {
        for (const Entry &e : entries) {
            if (e.isText && e.code == rule.tag && serves(rule.operators, me.au))
                return true;
        }
    }
    return false;
}

bool thisVisitorOnWait(const Operator &me, Visitor &visitor, const MWidget &widget)
{
    normalise(visitor);
    return walkServedDepartments(me, entriesOf(visitor.activeOp), widget, isUnheld) == Walk::Found;
}

bool thisVisitorOnOther(const Operator &me, Visitor &visitor, const MWidget &widget)
{
    normalise(visitor);
    const QList<Entry> entries = entriesOf(visitor.activeOp);
    const Walk departments = walkServedDepartments(me, entries, widget, [&](const QString &state) {
        return !isUnheld(state) && state != me.au;
    });
    if (departments != Walk::None)
        return departments == Walk::Found;
    for (const Asign &rule : widget.config.asigns) {
        for (const Entry &e : entries) {
            if (!e.isText)
                return false;
            if (e.code == rule.tag && !serves(rule.operators, me.au))
                return true;
        }
    }
    return false;
}

bool thisVisitorClosed(Visitor &visitor)
{
    normalise(visitor);
    return visitor.activeOp == QLatin1String("[]");
}

bool thisVisitorBlocked(Visitor &visitor)
{
    normalise(visitor);
    return visitor.activeOp == QLatin1String("[\"blocked\"]") || visitor.activeOp == QLatin1String("blocked");
}

bool diAuCheck(const QList<Di> &memberships, const QString &operatorAu)
{
    return std::any_of(memberships.begin(), memberships.end(),
                       [&](const Di &d) { return d.opAu == operatorAu; });
}

QStringList getWidgetAuList(const QList<Di> &memberships)
{
    QStringList aus;
    aus.reserve(memberships.size());
    for (const Di &d : memberships)
        aus << d.au;
    return aus;
}

QList<VisitorPtr> deleteDuplicates(const QList<VisitorPtr> &visitors)
{
    QList<VisitorPtr> out;
    out.reserve(visitors.size());
    // Views of the aus of `visitors`, which outlive the walk.
    QuickTextSet seen(visitors.size());
    for (const VisitorPtr &v : visitors) {
        if (v && seen.insert(v->au))
            out << v;
    }
    return out;
}

}  // namespace lumeno
