#pragma once

#include "data/json.h"

#include <QList>
#include <QString>
#include <QStringList>

// What a widget does by itself on the visitor's page: hooks, the chat menu
// and the dialog flow that trains the bot. Each collection is one document
// per widget, uploaded whole. The records are mutable: editors change them
// in place.
namespace lumeno {

// A condition of a hook or a menu item, or an action of a menu item.
// Conditions: "addressEq", "addressCon", "opOnline", "opOff", "haveConv",
// "noConv"; actions: "showMenu", "openLink", "transferConv", "callJs",
// "nothing".
struct Condition {
    QString c;  // code
    QString t;  // label shown by the editor
    bool hv = false;  // takes a value
    QString v;  // the value; "-" joins several codes or aus

    static Condition fromJson(const json::Json &map);
    json::Json toJson() const;
};

// A message the widget shows when all its conditions hold.
struct Hook {
    QString t;  // id
    QString m;  // message
    bool o = false;  // only once
    QList<Condition> c;

    json::Json toJson() const;
};

Hook jsonToHook(const json::Json &map);

// One button of the chat menu.
struct MenuChat {
    QString code;
    QString title;
    bool itsGroup = false;  // a top-level entry that starts a question-and-answer
    QString message;
    QList<Condition> jobs;
    QList<Condition> conditions;

    json::Json toJson() const;
};

MenuChat jsonToMenuChat(const json::Json &map);
// The list of the items' objects, in order.
json::Json menuChatListToJson(const QList<MenuChat> &list);

// One node of the dialog flow: the questions it answers and its answer.
struct MDialog {
    QString c;   // "main" for the root
    QString t;   // title
    json::Json w = json::Json::array();  // phrases: each a list of texts, kept as read
    QString r;   // the answer; line breaks stand as "--fasele--" in documents
    QString a;   // sent to the visitor as an article
    QString df;  // code of the parent node

    // The root of a new flow.
    static MDialog root();
    static MDialog fromJson(const json::Json &map);
    // An empty title is written as the first phrase joined by blanks.
    json::Json toJson() const;
};

QString dialogFlowToJson(const QList<MDialog> &list);

// What reading a whole per-widget document found. Editors that upload the
// document whole must not replace a stored one they could not read.
enum class DocumentFound {
    Items,    // a list, possibly empty
    Empty,    // an empty file
    Missing,  // the server has no file for the widget
    Failed,   // no answer, or an answer that does not read
};

template <class T>
struct DocumentRead {
    DocumentFound found = DocumentFound::Failed;
    QList<T> items;

    // Whether an upload built on these items keeps what the server holds.
    bool readable() const { return found != DocumentFound::Failed; }
};
// The same nodes, where each node of that code has the phrase added.
QList<MDialog> addDialogFlowModelWithCode(const QList<MDialog> &list, const QString &code,
                                          const QStringList &phrase);

}  // namespace lumeno
