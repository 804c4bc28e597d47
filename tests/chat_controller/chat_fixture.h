#pragma once

// What the chat controller's tests share: the stand-in service with the
// sample data, one box folder for the program (the visitors-box listener is
// set up once per process), a fresh preference file per case, and the states
// a controller published, in order.

#include "data/box/box.h"
#include "data/box/box_store.h"
#include "data/json.h"
#include "data/repository/operator_repository.h"
#include "data/repository/visitor_repository.h"
#include "data/repository/widget_repository.h"
#include "data/source/preference_store.h"
#include "stand_in.h"
#include "ui/chat/chat_screen_bloc.h"
#include "data/channels.h"
#include "ui/utils/core/listerners_manager.h"
#include "wait_for.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace chattest {

using namespace lumeno;
using json::Json;

inline const QString kShop = QStringLiteral("wishop0001");
inline const QString kBlog = QStringLiteral("wiblog0002");
inline const QString kMaryam = QStringLiteral("visita0001");
inline const QString kEmma = QStringLiteral("visitb0002");
inline const QString kSara = QStringLiteral("opsara0001");
inline const QString kJohn = QStringLiteral("opjohn0002");
inline const QString kMaryamChannel = QStringLiteral("visita0001-wishop0001");
inline const QString kEmmaChannel = QStringLiteral("visitb0002-wishop0001");

inline QString text(const Json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString::fromStdString(value.dump());
}

inline QStringList keysOf(const Json &object)
{
    QStringList keys;
    for (const auto &entry : object.items())
        keys << QString::fromStdString(entry.key());
    return keys;
}

class ChatFixture {
protected:
    test::StandIn m_standIn;
    QTemporaryDir m_dir;
    int m_case = 0;
    QList<MWidget> m_sampleWidgets;
    std::shared_ptr<QList<MWidget>> m_widgets;
    std::unique_ptr<ChatScreenBloc> m_bloc;
    QList<ChatScreenState> m_states;

    OperatorRepository &operators() { return OperatorRepository::instance(); }
    WidgetRepository &widgetRepo() { return WidgetRepository::instance(); }
    VisitorRepository &visitorRepo() { return VisitorRepository::instance(); }

    void setUpProgram()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_standIn.start());
        usePreferenceFile(m_dir.filePath(QStringLiteral("prefs-0.json")));
        preferences().setString(QStringLiteral("mode"), QStringLiteral("op"));
        initBoxStore(m_dir.filePath(QStringLiteral("boxes")));
        initViListBox([] { return WidgetRepository::instance().getVisitorsBox(); });
        for (const QString &au : {kShop, kBlog}) {
            const auto w = waitForResult(widgetRepo().getWidget(operators().broswerId(), au));
            QVERIFY(w);
            m_sampleWidgets << *w;
        }
    }

    // A clean service, preferences, boxes and registry; "appStarted" as given
    // (0: every load fetches from the server).
    void freshCase(qint64 appStarted = 0)
    {
        m_bloc.reset();
        m_states.clear();
        m_standIn.reset();
        ++m_case;
        usePreferenceFile(m_dir.filePath(QStringLiteral("prefs-%1.json").arg(m_case)));
        preferences().setString(QStringLiteral("mode"), QStringLiteral("op"));
        if (appStarted)
            preferences().setString(QStringLiteral("appStarted"), QString::number(appStarted));
        setViListPaused(false);
        for (const ViListJob &j : QList<ViListJob>(listOfJobs()))
            deleteViListListener(j.tag);
        widgetRepo().getVisitorsBox()->clear();
        for (const QString &channel : {kMaryamChannel, kEmmaChannel, opChannel()})
            boxStore().open(channel)->clear();
        // Just after a reset the service may answer before its sample data is in.
        nlohmann::json state = m_standIn.state();
        for (int tries = 0; tries < 20 && state.value("visitors", nlohmann::json::array()).empty(); ++tries) {
            QTest::qWait(50);
            state = m_standIn.state();
        }
        for (const auto &v : state["visitors"])
            widgetRepo().getVisitorsBox()->add(Visitor::fromJson(json::parse(QString::fromStdString(v.dump()))));
        m_widgets = std::make_shared<QList<MWidget>>(m_sampleWidgets);
        QCoreApplication::processEvents();
    }

    Operator sara() const
    {
        Operator op;
        op.au = kSara;
        op.name = QStringLiteral("سارا رضایی");
        return op;
    }
    VisitorPtr storedVisitor(const QString &au) { return widgetRepo().getVisitor(au); }

    // The pseudo-visitor of Sara's chat with John, as the session builds it.
    static QString opChatAu() { return channelIdMaker2(kJohn, kSara); }
    static QString opChannel() { return channelIdMaker(opChatAu(), QStringLiteral("operatorsChat")); }
    static VisitorPtr opChatVisitor()
    {
        auto v = std::make_shared<Visitor>();
        v->id = QStringLiteral("operator");
        v->au = opChatAu();
        v->widgetAu = QStringLiteral("operatorsChat");
        v->name = QStringLiteral("John Smith");
        v->tags = QStringLiteral("[]");
        v->ip = QStringLiteral("NaN");
        v->activeOp = QStringLiteral("[]");
        v->lastAction = QStringLiteral("2024-05-12 08:00:00");
        return v;
    }

    std::unique_ptr<ChatScreenBloc> makeBloc(QList<ChatScreenState> *states)
    {
        auto bloc = std::make_unique<ChatScreenBloc>(operators(), widgetRepo(), visitorRepo(), m_widgets);
        ChatScreenBloc *raw = bloc.get();
        QObject::connect(raw, &BlocBase::stateChanged, raw, [raw, states] { states->append(raw->state()); });
        return bloc;
    }
    void open(const VisitorPtr &visitor)
    {
        m_bloc = makeBloc(&m_states);
        m_bloc->add(ChatScreenLoad{visitor, sara()});
        QTRY_VERIFY(shown());
    }

    const ChatScreenShowMessages *shown() const
    {
        for (auto it = m_states.crbegin(); it != m_states.crend(); ++it) {
            if (auto *s = std::get_if<ChatScreenShowMessages>(&*it))
                return s;
        }
        return nullptr;
    }
    template <class S>
    int count() const
    {
        return int(std::count_if(m_states.cbegin(), m_states.cend(),
                                 [](const ChatScreenState &s) { return std::holds_alternative<S>(s); }));
    }
    template <class List>
    static QStringList idsOf(const List &messages)
    {
        QStringList ids;
        for (const MessagePtr &m : messages)
            ids << m->id;
        return ids;
    }

    // What the service received in this case, in order, keys as they came. A
    // request a screen of the case before had out can reach the service after
    // its reset; each case has preferences, and so a browser id, of its own.
    Json received() const
    {
        const QString browser = OperatorRepository::instance().broswerId();
        Json out = Json::array();
        for (const auto &r : m_standIn.receivedInOrder()) {
            const auto payload = r.find("payload");
            if (payload != r.end() && payload->is_object() && payload->contains("browser")
                && text((*payload)["browser"]) != browser)
                continue;
            out.push_back(r);
        }
        return out;
    }
    // The paths the service received, in order ("GET php/..." for a plain request).
    QStringList paths() const
    {
        QStringList out;
        for (const auto &r : received())
            out << text(r["path"]);
        return out;
    }
    // The payload of the last request of that path, keys in the order they came.
    Json payloadOf(const QString &path) const
    {
        const Json all = received();
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (text((*it)["path"]) == path)
                return (*it).contains("payload") && (*it)["payload"].is_object() ? (*it)["payload"] : (*it)["query"];
        }
        return Json();
    }
    QList<Json> payloadsOf(const QString &path) const
    {
        QList<Json> out;
        for (const auto &r : received()) {
            if (text(r["path"]) == path)
                out << r["payload"];
        }
        return out;
    }

    static QString pref(const QString &key) { return preferences().getString(key).value_or(QString()); }
};

}  // namespace chattest
