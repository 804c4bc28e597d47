#pragma once

// Every text a visitor controls, or the service sends about a visitor, an
// operator, a department or a widget, made a megabyte long and brought to the
// console the way it comes: live where the record is live (a change of the
// visitor's record, his presence, a file he sends), in the load's replies
// otherwise, while the list, his open conversation and his panel are shown.
// What the event loop went through meanwhile is its longest wait.

#include "home/console_driving.h"

#include "data/json.h"
#include "ui/chat/chat_header.h"
#include "ui/chat/department_chip.h"
#include "ui/chat/department_chips.h"
#include "ui/chat/message_list_model.h"
#include "ui/chat/message_list_view.h"
#include "ui/conv_screen/conv_screen_parts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace lumeno::test::longtexts {

inline const QString kMaryamIp = QStringLiteral("5.160.12.44");

enum class Road { Load, Change, Presence, File };

struct Field {
    const char *name;
    Road road;
};

inline QList<Field> fields()
{
    return {
        {"name", Road::Change},           {"tags", Road::Load},          {"mail", Road::Load},
        {"phone", Road::Load},            {"description", Road::Load},   {"ip", Road::Load},
        {"browser", Road::Load},          {"system", Road::Load},        {"location", Road::Load},
        {"visited page", Road::Load},     {"page title", Road::Presence}, {"page address", Road::Presence},
        {"typing text", Road::Presence},  {"file name", Road::File},      {"department", Road::Load},
        {"operator", Road::Load},         {"widget", Road::Load},           {"file extension", Road::File},
    };
}

inline QList<std::pair<const char *, QString>> letters()
{
    return {{"one letter", QStringLiteral("x").repeated(1 << 20)},
            {"persian letters", QStringLiteral("سلام").repeated(1 << 18)}};
}

inline std::string utf8(const QString &text)
{
    return text.toStdString();
}

// The record's own key of a visitor field.
inline const char *visitorKey(const QString &field)
{
    if (field == u"description")
        return "descr";
    if (field == u"system")
        return "os";
    if (field == u"name" || field == u"tags" || field == u"mail" || field == u"phone" || field == u"ip"
        || field == u"browser")
        return nullptr;  // the field's own name
    return "";
}

// The value the service holds for the field: tags are a JSON list of texts.
inline nlohmann::json heldValue(const QString &field, const QString &text)
{
    if (field == u"tags")
        return json::dump(json::textList({text}));
    return utf8(text);
}

// Puts a field of the load's replies into the stand-in's state.
inline void placeForLoad(StandIn &standIn, const QString &field, const QString &text)
{
    nlohmann::json state = standIn.state();
    nlohmann::ordered_json parts = nlohmann::ordered_json::object();
    const auto maryam = [&]() -> nlohmann::json & {
        for (auto &v : state["visitors"]) {
            if (v["au"] == utf8(kMaryam))
                return v;
        }
        return state["visitors"][0];
    };
    if (const char *key = visitorKey(field); !key || *key) {
        maryam()[key ? key : utf8(field)] = heldValue(field, text);
        parts["visitors"] = state["visitors"];
    } else if (field == u"location") {
        state["ip-information"][utf8(kMaryamIp)] = {
            {"status", "success"}, {"country", utf8(text)}, {"regionName", "Tehran"}, {"city", "Tehran"}};
        parts["ip-information"] = state["ip-information"];
    } else if (field == u"visited page") {
        maryam()["visits"].push_back({{"id", "9999"}, {"page", utf8(text)}, {"time", "2024-05-12 10:01:00"}});
        parts["visitors"] = state["visitors"];
    } else if (field == u"department") {
        state["widgets"][0]["config"]["departements"][0]["title"] = utf8(text);
        parts["widgets"] = state["widgets"];
    } else if (field == u"widget") {
        state["widgets"][0]["name"] = utf8(text);
        parts["widgets"] = state["widgets"];
    } else if (field == u"operator") {
        for (auto &op : state["operators"]) {
            if (op["au"] == "opjohn0002")
                op["name"] = utf8(text);
        }
        parts["operators"] = state["operators"];
    }
    standIn.patchState(parts);
}

// Sends a live field; the id of the message that carries it, if one does.
inline std::optional<QString> sendLive(StandIn &standIn, const QString &field, const QString &text)
{
    if (field == u"name")
        return standIn.changeVisitor(kMaryam, {{utf8(field), heldValue(field, text)}}) ? std::optional<QString>(QString())
                                                                                         : std::nullopt;
    const QString page = QStringLiteral("https://books.example.test/cart");
    if (field == u"page title")
        return standIn.presence(kMaryam, page, text, false) ? std::optional<QString>(QString()) : std::nullopt;
    if (field == u"page address")
        return standIn.presence(kMaryam, QStringLiteral("https://books.example.test/") + text, QStringLiteral("Cart"),
                                false)
                   ? std::optional<QString>(QString())
                   : std::nullopt;
    if (field == u"typing text")
        return standIn.presence(kMaryam, page, QStringLiteral("Cart"), true, text) ? std::optional<QString>(QString())
                                                                                    : std::nullopt;
    if (field == u"file name" || field == u"file extension") {
        const std::string name = field == u"file name" ? utf8(text) + ".zip" : "doc." + utf8(text);
        nlohmann::json file{{"name", name}, {"url", "https://files.example.test/doc.zip"}, {"size", 2048}};
        const auto sent = standIn.visitorMessage(kMaryam, QString::fromStdString(file.dump()), false, QStringLiteral("FILE"));
        return sent ? std::optional<QString>(sent->id) : std::nullopt;
    }
    return std::nullopt;
}

inline QString lineText(QWidget *root, const char *name)
{
    auto *field = root ? root->findChild<QLineEdit *>(QLatin1String(name)) : nullptr;
    return field ? field->text() : QString();
}

inline QString rowValue(ChatInfoScreen *panel, const char *name)
{
    DataText *row = panel ? panel->row(QLatin1String(name)) : nullptr;
    return row ? row->value() : QString();
}

// Whether the console shows the field: its beginning where it is drawn, or
// the whole of it in the record the screens draw from.
inline bool arrived(HomeScreen *home, const QString &field, const QString &text, const QString &messageId)
{
    ChatScreen *chat = wideChat(home);
    ChatInfoScreen *panel = widePanel(home);
    if (!chat || !panel || !panel->showsContent())
        return false;
    const QString start = text.left(40);
    const VisitorPtr head = boxed(kMaryam);
    if (field == u"name") {
        // Live, it is the chat's title and the list's row.
        auto *header = chat->findChild<ChatHeader *>();
        const VisitorListModel *rows = home->convScreen()->visitorModel();
        return header && header->titleButton()->text().startsWith(text.left(2)) && rows->rowCount() > 0
               && rows->visitorAt(0)->name == text;
    }
    if (field == u"tags")
        return !panel->shownTags().isEmpty() && panel->shownTags().constFirst().startsWith(start.left(10));
    if (field == u"mail")
        return lineText(panel, "infoMail").startsWith(start);
    if (field == u"phone")
        return lineText(panel, "infoPhone").startsWith(start);
    if (field == u"description")
        return head && head->descr == text;
    if (field == u"ip")
        return rowValue(panel, "infoIp").startsWith(start);
    if (field == u"browser")
        return rowValue(panel, "infoBrowser").startsWith(start);
    if (field == u"system")
        return rowValue(panel, "infoOs").startsWith(start);
    if (field == u"location")
        return rowValue(panel, "infoLocation").startsWith(start);
    if (field == u"visited page") {
        auto *page = panel->findChild<QLabel *>(QStringLiteral("activeOnPage"));
        return page && page->isVisible() && page->text().contains(start);
    }
    if (field == u"page title" || field == u"page address")
        return head && head->pageInfo && head->pageInfo->contains(text);
    if (field == u"typing text") {
        auto *typing = chat->findChild<QLabel *>(QStringLiteral("typingText"));
        return typing && typing->isVisible() && typing->text().startsWith(start);
    }
    if (field == u"file name" || field == u"file extension") {
        MessageListView *view = chat->listView();
        return view->model()->rowOf(QStringLiteral("m:") + messageId) >= 0 && !view->model()->animating();
    }
    if (field == u"department") {
        for (DepartmentChip *chip : chat->findChildren<DepartmentChip *>()) {
            if (chip->isVisible() && chip->team().title == text)
                return true;
        }
        return false;
    }
    if (field == u"widget")
        return chat->widgets() && !chat->widgets()->isEmpty() && chat->widgets()->constFirst().name == text;
    if (field == u"operator") {
        PartnerListModel *partners = home->convScreen()->partnerModel();
        for (int i = 0; i < partners->rowCount(); ++i) {
            if (partners->partnerAt(i).opObj && partners->partnerAt(i).opObj->name == text)
                return true;
        }
        return false;
    }
    return false;
}

// The console opens on 1300 pixels, the list shows Maryam's conversation and
// a click opens it with her panel; the field arrives on its road. The event
// loop's longest wait until the console shows it, from the load on (fields of
// the load) or from the live record on; and while it is drawn: from the click
// that opens her conversation, whose chat and panel lay out what the load
// brought, or from the live record on, until it is shown and the operator has
// dragged the window's edge, so that all three lay it out and paint it again.
// Nothing when the console never showed it.
struct Outcome {
    std::optional<qint64> longestMs;
    std::optional<qint64> drawingMs;
    QString failure;
};

inline Outcome bringLongField(StandIn &standIn, const Field &field, const QString &text, int width = 1300)
{
    const QString name = QLatin1String(field.name);
    std::optional<Heartbeat> heartbeat;
    std::optional<Heartbeat> drawing;
    if (field.road == Road::Load) {
        placeForLoad(standIn, name, text);
        heartbeat.emplace();
    }
    auto window = openConsole(width);
    ConvScreen *list = loadedList(*window);
    if (!list)
        return {std::nullopt, std::nullopt, QStringLiteral("the list never loaded")};
    HomeScreen *home = homeOf(*window);
    if (field.road == Road::Load)
        drawing.emplace();
    if (!opensWide(list, home, kMaryam))
        return {std::nullopt, std::nullopt, QStringLiteral("the conversation never opened")};
    if (!QTest::qWaitFor([&] { return wideChat(home)->shown() && widePanel(home) && widePanel(home)->showsContent(); },
                         15000))
        return {std::nullopt, std::nullopt, QStringLiteral("the chat or the panel never showed")};
    if (name == u"operator") {
        // The operators are the list's last tab.
        ConvTabBar *tabs = list->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->itemRect(ConvScreen::PartnersTab).center());
    }
    if (name == u"location" || name == u"visited page") {
        auto *statistics = widePanel(home)->findChild<QPushButton *>(QStringLiteral("infoStatistics"));
        if (!statistics)
            return {std::nullopt, std::nullopt, QStringLiteral("no statistics button")};
        QTest::mouseClick(statistics, Qt::LeftButton);
    }
    QString messageId;
    if (field.road != Road::Load) {
        if (!liveAndQuiet(standIn))
            return {std::nullopt, std::nullopt, QStringLiteral("the socket never joined")};
        heartbeat.emplace();
        drawing.emplace();
        const auto sent = sendLive(standIn, name, text);
        if (!sent)
            return {std::nullopt, std::nullopt, QStringLiteral("the stand-in refused the record")};
        messageId = *sent;
    }
    if (!QTest::qWaitFor([&] { return arrived(home, name, text, messageId); }, 30000))
        return {std::nullopt, std::nullopt, QStringLiteral("the console never showed it")};
    window->repaint();
    QCoreApplication::processEvents();
    const qint64 arrival = heartbeat->longestMs();
    for (const int w : {width - 120, width}) {
        window->resize(w, window->height());
        if (!QTest::qWaitFor([&] { return window->width() == w; }, 10000))
            return {std::nullopt, std::nullopt, QStringLiteral("the window never took %1 pixels").arg(w)};
        QCoreApplication::processEvents();
        window->repaint();
    }
    QCoreApplication::processEvents();
    return {arrival, drawing->longestMs(), {}};
}

}  // namespace lumeno::test::longtexts
