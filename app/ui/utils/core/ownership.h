#pragma once

#include "data/operator.h"
#include "data/visitor.h"
#include "data/widget.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace lumeno {

// Who answers a visitor: his active-op text, a JSON list of "code:state"
// entries (code a department code or a rule tag; state an operator au,
// "waiting", "theRobot", "theErrorRobot" or "[]"), or one of "[]", "closed",
// "waiting", "blocked" and ["blocked"].
//
// The five visitor tests first rewrite the visitor's text in place: every
// "closed", then every "waiting", becomes "[]". None of them throws: a text
// or entry they cannot read gives false (thisVisitorOnMe skips the entry).

// The text with every entry of `code` replaced by "code:target" at the end;
// with the target "closed" the entries are only dropped. A text that is not
// a JSON list of texts counts as the empty list.
QString putChatOnOp(const QString &code, const QString &activeOp, const QString &target);

bool thisVisitorOnMe(const Operator &me, Visitor &visitor, const MWidget &widget);
bool thisVisitorOnWait(const Operator &me, Visitor &visitor, const MWidget &widget);
bool thisVisitorOnOther(const Operator &me, Visitor &visitor, const MWidget &widget);
bool thisVisitorClosed(Visitor &visitor);
bool thisVisitorBlocked(Visitor &visitor);

// True when one of the memberships is of that operator.
bool diAuCheck(const QList<Di> &memberships, const QString &operatorAu);
// The widget au of each membership, in order, repeats kept.
QStringList getWidgetAuList(const QList<Di> &memberships);
// The visitors in order, the first of each au only.
QList<VisitorPtr> deleteDuplicates(const QList<VisitorPtr> &visitors);

}  // namespace lumeno
