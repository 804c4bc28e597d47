/*
 * Builds home-screen records in memory with fixed values, so that a test names only what it
 * varies. The builders share their ids: a conversation from visitor() belongs by default to the
 * shop widget that valueUpdate() puts in by default, and its department entry uses the code of the
 * team that widget() makes. valueUpdate() joins conversations and widgets with sara() as the
 * operator in one update.
 */
#pragma once

#include "data/operator.h"
#include "data/visitor.h"
#include "data/widget.h"
#include "ui/conv_screen/conv_screen_states.h"

#include <QString>

#include <memory>

namespace lumeno::test {

inline const QString kMe = QStringLiteral("opsara0001");
inline const QString kJohnAu = QStringLiteral("opjohn0002");
inline const QString kShopAu = QStringLiteral("wishop0001");
inline const QString kBlogAu = QStringLiteral("wiblog0002");

inline Operator sara()
{
    Operator op;
    op.au = kMe;
    op.name = QStringLiteral("سارا رضایی");
    op.mail = QStringLiteral("sara@example.test");
    op.firstStep = QStringLiteral("0");
    return op;
}

// A widget whose one department serves every operator.
inline MWidget widget(const QString &au, const QString &name)
{
    MWidget w;
    w.au = au;
    w.name = name;
    Team team;
    team.code = QStringLiteral("firstDefault");
    w.config.departements = {team};
    return w;
}

inline Di membership(const QString &widgetAu, const QString &opAu, const QString &grade, const QString &name = {})
{
    Di d;
    d.au = widgetAu;
    d.opAu = opAu;
    d.grade = grade;
    Operator op;
    op.au = opAu;
    if (!name.isEmpty())
        op.name = name;
    op.mail = opAu + QStringLiteral("@example.test");
    d.opObj = op;
    return d;
}

// A conversation head; `owner` is the state of its one department entry
// ("opsara0001", "waiting", ...) or a whole active-op text when it does not
// start with an operator or waiting state.
inline VisitorPtr visitor(const QString &au, const QString &activeOp, const QString &time, bool fromVisitor = true,
                          const QString &widgetAu = kShopAu)
{
    auto v = std::make_shared<Visitor>();
    v->id = QStringLiteral("1");
    v->au = au;
    v->widgetAu = widgetAu;
    v->name = QStringLiteral("Visitor ") + au;
    v->ip = QStringLiteral("10.0.0.1");
    // A bare state is wrapped: "waiting" becomes ["firstDefault:waiting"]. The words closed and
    // blocked, and text that starts with a bracket, go in as they are.
    v->activeOp = activeOp.startsWith(u'[') || activeOp == u"closed" || activeOp == u"blocked"
                      ? activeOp
                      : QStringLiteral("[\"firstDefault:%1\"]").arg(activeOp);
    // An empty time leaves both stamps at their default, though the last message below is still
    // set.
    if (!time.isEmpty()) {
        v->lastMessageTs = time;
        v->lastAction = time;
    }
    // The sender's id stands before the separator: the visitor's own, or kMe for an operator's
    // answer.
    v->lastMessage = (fromVisitor ? au : kMe) + QString::fromLatin1(kLastMessageSeparator) + QStringLiteral("سلام");
    v->unread = false;
    return v;
}

inline ConvScreenValueUpdate valueUpdate(QList<VisitorPtr> visitors, QList<MWidget> widgets = {widget(kShopAu, "Shop")})
{
    ConvScreenValueUpdate u;
    u.visitors = std::move(visitors);
    u.op = sara();
    u.widgets = std::move(widgets);
    return u;
}

}  // namespace lumeno::test
