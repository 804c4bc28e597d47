/*
 * Builds one shop's conversation in memory for the chat screen. The people, widget, team and
 * article refer to each other by plain string ids, some shared as constants, others ("sales",
 * "art0000001") repeated as literals that must stay equal. message() makes single rows,
 * everyKind() lines them up, showing() wraps a list into a state, and makeScreen() builds a screen
 * around the same ids. rowOfId() then finds a message again in that screen's list model.
 */
#pragma once

// Messages, people and states of a conversation as the chat controller
// publishes them, for the chat screen's tests, pictures and benchmark.

#include "data/help_center.h"
#include "data/message.h"
#include "data/operator.h"
#include "data/visitor.h"
#include "data/widget.h"
#include "ui/chat/chat_screen.h"
#include "ui/chat/chat_screen_states.h"
#include "ui/chat/message_list_model.h"

#include <QList>
#include <QString>

#include <memory>

namespace chatscreen {

using namespace lumeno;

inline const QString kShop = QStringLiteral("wishop0001");
inline const QString kMaryam = QStringLiteral("visita0001");
inline const QString kSara = QStringLiteral("opsara0001");
inline const QString kJohn = QStringLiteral("opjohn0002");

// The defaults put a message in the department of sales() and give it "0" as reply; m03 in
// everyKind() passes the id "m02" there instead.
inline MessagePtr message(const QString &id, const QString &type, const QString &data, const QString &from,
                          const QString &time, const QString &department = QStringLiteral("sales"),
                          const QString &reply = QStringLiteral("0"))
{
    // The constructor takes reply before from, the reverse of this function's order, and as both
    // are strings a swap would still compile. kMaryam is passed for messages from operators too,
    // so only from tells who wrote one.
    return std::make_shared<Message>(id, type, data, reply, from, kMaryam, time, department);
}

inline VisitorPtr maryam()
{
    auto v = std::make_shared<Visitor>();
    v->id = QStringLiteral("17");
    v->au = kMaryam;
    v->widgetAu = kShop;
    v->name = QStringLiteral("مریم");
    // Empty lists are written as JSON text, "[]", not as empty strings.
    v->activeOp = QStringLiteral("[]");
    v->tags = QStringLiteral("[]");
    v->lastAction = QStringLiteral("2026-12-15 10:00:00");
    return v;
}

inline Operator sara()
{
    Operator op;
    op.au = kSara;
    op.picture = QStringLiteral("sara");
    op.name = QStringLiteral("سارا");
    return op;
}

inline QList<Di> shopOperators()
{
    // This local hides the function sara() for the rest of the body.
    Di sara;
    sara.au = kShop;
    sara.grade = QStringLiteral("creator");
    sara.opAu = kSara;
    Di john;
    john.au = kShop;
    john.grade = QStringLiteral("op");
    john.opAu = kJohn;
    // Only John's entry gets an opObj, and without a name; Sara's keeps its default, so readers of
    // the list meet both forms.
    Operator johnOp;
    johnOp.au = kJohn;
    johnOp.picture = QStringLiteral("john");
    john.opObj = johnOp;
    return {sara, john};
}

inline Team sales()
{
    Team t;
    // Must equal the default department of message(), or the rows made with that default would
    // belong to another team than the one showing() opens.
    t.code = QStringLiteral("sales");
    t.title = QStringLiteral("فروش");
    return t;
}

inline std::shared_ptr<QList<MWidget>> shopWidgets()
{
    MWidget w;
    w.au = kShop;
    w.name = QStringLiteral("فروشگاه");
    w.config.color = 0xFF8E24AA;
    return std::make_shared<QList<MWidget>>(QList<MWidget>{w});
}

inline HelpQustion returnsArticle()
{
    HelpQustion q;
    q.code = QStringLiteral("art0000001");
    q.title = QStringLiteral("شرایط بازگرداندن کالا");
    q.widgetAu = kShop;
    // The first paragraph sets a web and a mail address inside right-to-left text; the last two
    // elements, a picture and a paragraph, have null content.
    q.elements = {
        {QStringLiteral("e1"), QStringLiteral("title"), QStringLiteral("شرایط بازگرداندن کالا")},
        {QStringLiteral("e2"), QStringLiteral("paragraph"),
         QStringLiteral("تا هفت روز پس از خرید می‌توانید کالا را بازگردانید. جزئیات در www.example.com/returns "
                        "یا با نامه به help@example.com.")},
        {QStringLiteral("e3"), QStringLiteral("video"), QStringLiteral("https://example.com/v.mp4")},
        {QStringLiteral("e4"), QStringLiteral("picture"), QString()},
        {QStringLiteral("e5"), QStringLiteral("paragraph"), QString()},
    };
    return q;
}

inline QString fileData(const QString &name, const QString &url, qint64 size)
{
    // Nothing is escaped, so name and url must hold no quotes or backslashes. The size goes in by
    // a second pass that fills the lowest-numbered marker left, so a url containing "%2F" would
    // receive it in place of %3.
    return QStringLiteral(R"({"name":"%1","url":"%2","size":%3})").arg(name, url).arg(size);
}

// A conversation holding every kind of row, in box order.
inline QList<MessagePtr> everyKind(const QString &pictureUrl = QStringLiteral("http://127.0.0.1:9/u/box.png"))
{
    const QString m = kMaryam;
    // Times rise from row to row: m01 to m03 fall on one day, m04 to m11 on the next, and the year
    // 3023 keeps m12 last. m07 carries the code of returnsArticle(), which makeScreen() hands to
    // the screen; change both together. m09 comes from "BOT", which is not among shopOperators().
    return {
        message(QStringLiteral("m01"), QStringLiteral("fields"),
                QStringLiteral(R"([{"name":"نام","value":"مریم"},{"name":"ایمیل","value":"maryam@example.com"}])"),
                m, QStringLiteral("2026-12-14 09:00:00"), QStringLiteral("all")),
        message(QStringLiteral("m02"), QStringLiteral("TEXT"), QStringLiteral("سلام، سفارشم هنوز نرسیده."), m,
                QStringLiteral("2026-12-14 09:01:00")),
        message(QStringLiteral("m03"), QStringLiteral("TEXT"),
                QStringLiteral("سلام مریم جان، شماره سفارش را بفرمایید تا پیگیری کنم."), kSara,
                QStringLiteral("2026-12-14 09:02:00"), QStringLiteral("sales"), QStringLiteral("m02")),
        message(QStringLiteral("m04"), QStringLiteral("FILE"),
                fileData(QStringLiteral("invoice-1405.pdf"), QStringLiteral("https://files.example.com/u/invoice-1405.pdf"),
                         183500),
                m, QStringLiteral("2026-12-15 10:00:00")),
        message(QStringLiteral("m05"), QStringLiteral("FILE"),
                fileData(QStringLiteral("box.png"), pictureUrl, 52000), m,
                QStringLiteral("2026-12-15 10:01:00")),
        message(QStringLiteral("m06"), QStringLiteral("VOICE"), QStringLiteral("https://files.example.com/v/1.ogg"),
                m, QStringLiteral("2026-12-15 10:02:00")),
        message(QStringLiteral("m07"), QStringLiteral("article"), QStringLiteral("art0000001"), kSara,
                QStringLiteral("2026-12-15 10:03:00")),
        message(QStringLiteral("m08"), QStringLiteral("TEXT"), QStringLiteral("پیگیری شد، امروز ارسال می‌شود."),
                kJohn, QStringLiteral("2026-12-15 10:04:00")),
        message(QStringLiteral("m09"), QStringLiteral("TEXT"), QStringLiteral("به پرسش‌های متداول سر بزنید."),
                QStringLiteral("BOT"), QStringLiteral("2026-12-15 10:05:00")),
        message(QStringLiteral("m10"), QStringLiteral("seen"), QStringLiteral(""), m,
                QStringLiteral("2026-12-15 10:06:00"), QStringLiteral("all")),
        message(QStringLiteral("m11"), QStringLiteral("EDIT"), QStringLiteral("x"), kSara,
                QStringLiteral("2026-12-15 10:07:00")),
        message(QStringLiteral("sendingm12"), QStringLiteral("TEXT"), QStringLiteral("ممنون از صبرتان"), kSara,
                QStringLiteral("3023-06-04 10:03:00")),
    };
}

// The default visitor is a new object on each call, not the one makeScreen() gave its screen: the
// two share ids, but a change to one does not reach the other.
inline ChatScreenShowMessages showing(QList<MessagePtr> messages, VisitorPtr visitor = maryam())
{
    ChatScreenShowMessages s;
    s.messages = std::move(messages);
    s.visitor = std::move(visitor);
    s.wiOperators = shopOperators();
    s.team = sales();
    return s;
}

inline std::unique_ptr<ChatScreen> makeScreen(bool dark = false, ChatScreen::OnAction onAction = {})
{
    // No messages are passed here; they come with a state such as showing() returns.
    return std::make_unique<ChatScreen>(maryam(), std::move(onAction), sara(), dark, shopWidgets(),
                                        QList<HelpQustion>{returnsArticle()}, QList<PartnerWidget>{});
}

// The list row showing the message of that id, or -1.
inline int rowOfId(const ChatScreen &screen, const QString &id)
{
    // Stops at the first match, so with duplicate ids the topmost row wins; an empty model gives
    // -1. Each row visited must have a message, as it is dereferenced unchecked.
    for (int i = 0; i < screen.listModel()->rowCount(); ++i) {
        if (screen.listModel()->message(i)->id == id)
            return i;
    }
    return -1;
}

}  // namespace chatscreen
