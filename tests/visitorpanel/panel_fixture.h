#pragma once

// What the visitor-panel and settings tests share: the stand-in service with
// its sample data, a fresh preference file and box folder per case, the
// visitors loaded from the service into the box, and a browser that only
// records what it was asked to open.

#include "data/box/box.h"
#include "data/box/box_store.h"
#include "data/json.h"
#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "data/source/preference_store.h"
#include "data/source/visitore_hive_data_source.h"
#include "platform/services.h"
#include "support/recording_launcher.h"
#include "support/stand_in.h"
#include "support/wait_for.h"
#include "dialogs/alert_helpers.h"
#include "ui/utils/widgets/dialogs.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace paneltest {

using namespace lumeno;
using lumeno::test::waitForAlert;

inline const QString kShop = QStringLiteral("wishop0001");
inline const QString kBlog = QStringLiteral("wiblog0002");
inline const QString kMaryam = QStringLiteral("visita0001");
inline const QString kEmma = QStringLiteral("visitb0002");
inline const QString kLucas = QStringLiteral("visitc0003");
inline const QString kSara = QStringLiteral("opsara0001");

class PanelFixture {
protected:
    test::StandIn m_standIn;
    QTemporaryDir m_dir;
    int m_case = 0;
    QString m_boxFolder;
    std::shared_ptr<lumeno::test::RecordingLauncher> m_browser = std::make_shared<lumeno::test::RecordingLauncher>();

    void startStandIn()
    {
        QVERIFY(m_standIn.start());
        platform::services().urlLauncher = m_browser;
    }

    void freshCase()
    {
        m_standIn.reset();
        ++m_case;
        usePreferenceFile(m_dir.filePath(QStringLiteral("prefs-%1.json").arg(m_case)));
        preferences().setString(QStringLiteral("mode"), QStringLiteral("op"));
        m_boxFolder = m_dir.filePath(QStringLiteral("boxes-%1").arg(m_case));
        initBoxStore(m_boxFolder);
        m_browser->opened.clear();
        closeAlerts();
    }

    static void closeAlerts()
    {
        while (AlertDialog *alert = AlertDialog::current()) {
            alert->action(0)->click();
            QCoreApplication::processEvents();
        }
    }

    // The service's visitors, stored in the box as the session would.
    VisitorPtr loadVisitor(const QString &au)
    {
        const auto visitors = waitForResult(WidgetRepository::instance().updateVisitors(
            OperatorRepository::instance().broswerId(), {kShop, kBlog}));
        if (!visitors)
            return nullptr;
        for (const VisitorPtr &v : *visitors) {
            if (v->au == au)
                return v;
        }
        return nullptr;
    }

    // One visitor of the service's state changed, before it is loaded.
    void patchVisitor(const QString &au, const nlohmann::json &fields)
    {
        nlohmann::json visitors = m_standIn.state()["visitors"];
        for (auto &v : visitors) {
            if (v["au"] == au.toStdString())
                v.update(fields);
        }
        m_standIn.patchState(nlohmann::ordered_json{{"visitors", visitors}});
    }

    nlohmann::json serverVisitor(const QString &au) const
    {
        const nlohmann::json state = m_standIn.state();
        for (const auto &v : state["visitors"]) {
            if (v["au"] == au.toStdString())
                return v;
        }
        return {};
    }

    // The payloads of the envelopes sent to one operation, in order.
    QList<nlohmann::json> payloadsTo(const char *path) const
    {
        QList<nlohmann::json> out;
        const nlohmann::json received = m_standIn.received();
        for (const auto &r : received) {
            if (r.value("kind", "") == "envelope" && r.value("path", "") == path)
                out << (r.value("mode", "") == "1" ? r["payload"] : r["query"]);
        }
        return out;
    }

    // The visitor as a restart would find him: the box read again from its
    // files (the live records of the case are left behind).
    VisitorPtr visitorOnDisk(const QString &au)
    {
        initBoxStore(m_boxFolder);
        for (const VisitorPtr &v : boxStore().open(QLatin1String(kVisitorsBoxName))->records<Visitor>()) {
            if (v->au == au)
                return v;
        }
        return nullptr;
    }
};

}  // namespace paneltest
