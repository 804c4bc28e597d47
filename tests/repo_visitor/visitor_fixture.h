#pragma once

// What the visitor-repository tests share: the stand-in service with the
// sample data, a fresh preference file and box folder per test, and readers
// of what the service received, in the order it was sent.

#include "data/box/box.h"
#include "data/box/box_store.h"
#include "data/json.h"
#include "data/message.h"
#include "data/repository/visitor_repository.h"
#include "data/source/preference_store.h"
#include "data/source/widget_hive_data_source.h"
#include "stand_in.h"
#include "wait_for.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>

namespace repotest {

using namespace lumeno;
using json::Json;

inline const QString kShop = QStringLiteral("wishop0001");
inline const QString kBlog = QStringLiteral("wiblog0002");
inline const QString kMaryam = QStringLiteral("visita0001");
inline const QString kEmma = QStringLiteral("visitb0002");
inline const QString kLucas = QStringLiteral("visitc0003");
inline const QString kSara = QStringLiteral("opsara0001");
inline const QString kMaryamChannel = QStringLiteral("visita0001-wishop0001");

class VisitorFixture {
protected:
    test::StandIn m_standIn;
    QTemporaryDir m_dir;
    QString m_boxFolder;
    int m_case = 0;

    VisitorRepository &repo() { return VisitorRepository::instance(); }

    void startStandIn() { QVERIFY(m_standIn.start()); }

    // A clean service, preference file and box folder.
    void freshCase()
    {
        m_standIn.reset();
        ++m_case;
        usePreferenceFile(m_dir.filePath(QStringLiteral("prefs-%1.json").arg(m_case)));
        preferences().setString(QStringLiteral("mode"), QStringLiteral("op"));
        m_boxFolder = m_dir.filePath(QStringLiteral("boxes-%1").arg(m_case));
        initBoxStore(m_boxFolder);
    }

    QByteArray control(const QString &path, const QByteArray &postBody = {}) const
    {
        QNetworkAccessManager nam;
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/__stand-in/").arg(m_standIn.port()) + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        QNetworkReply *reply = postBody.isNull() ? nam.get(request) : nam.post(request, postBody);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        return body;
    }

    // Parts of the service's state replaced, for cases the sample data lacks.
    void patchState(const char *patch) { control(QStringLiteral("state-patch"), QByteArray(patch)); }

    // Everything received since the reset, keys in the order they came.
    Json received() const { return json::parse(control(QStringLiteral("received")).toStdString()); }
    int receivedCount() const { return int(received().size()); }
    Json lastEnvelope() const
    {
        const Json all = received();
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if ((*it)["kind"] == "envelope")
                return *it;
        }
        return Json();
    }
    // The expected payload text with BROWSER standing for the installation id.
    QString expectedPayload(QString text) { return text.replace(QStringLiteral("BROWSER"), repo().broswerId()); }

    // One field of the service's record of a visitor, as a text ("" when
    // the visitor or the field is missing; a non-text in its JSON form).
    QString serverField(const QString &au, const char *key) const
    {
        const nlohmann::json state = m_standIn.state();
        for (const auto &v : state.value("visitors", nlohmann::json::array())) {
            if (v.value("au", std::string()) != au.toStdString() || !v.contains(key))
                continue;
            return v[key].is_string() ? QString::fromStdString(v[key].get<std::string>())
                                      : QString::fromStdString(v[key].dump());
        }
        return QString();
    }

    std::shared_ptr<Box> visitorsBox() { return boxStore().open(QLatin1String(kVisitorsBoxName)); }
    std::vector<VisitorPtr> storedVisitors() { return visitorsBox()->records<Visitor>(); }

    static VisitorPtr visitor(const QString &au, const QString &widgetAu, const QString &activeOp = QStringLiteral("[]"))
    {
        auto v = std::make_shared<Visitor>();
        v->id = QStringLiteral("1");
        v->au = au;
        v->widgetAu = widgetAu;
        v->name = QStringLiteral("stored");
        v->descr = QStringLiteral("note");
        v->tags = QStringLiteral("[]");
        v->activeOp = activeOp;
        v->lastAction = QStringLiteral("2024-05-01 08:00:00");
        return v;
    }
    VisitorPtr storeVisitor(const QString &au, const QString &widgetAu)
    {
        VisitorPtr v = visitor(au, widgetAu);
        visitorsBox()->add(v);
        return v;
    }

    // The box folder read again from its files: what a restart would find.
    QStringList idsOnDisk(const QString &boxName)
    {
        initBoxStore(m_boxFolder);
        QStringList ids;
        for (const MessagePtr &m : boxStore().open(boxName)->records<Message>())
            ids << m->id;
        return ids;
    }
    std::vector<VisitorPtr> visitorsOnDisk()
    {
        initBoxStore(m_boxFolder);
        return storedVisitors();
    }

    static QStringList idsOf(const std::shared_ptr<Box> &box)
    {
        QStringList ids;
        for (const MessagePtr &m : box->records<Message>())
            ids << m->id;
        return ids;
    }
};

}  // namespace repotest
