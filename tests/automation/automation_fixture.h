#pragma once

// What the automation editors' tests share: the stand-in with the sample
// data, a fresh preference file per case, and helpers to put documents into
// the service's state and read back what it received and keeps.

#include "data/json.h"
#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "data/source/preference_store.h"
#include "stand_in.h"
#include "wait_for.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

namespace automationtest {

using namespace lumeno;
using json::Json;

inline const QString kShop = QStringLiteral("wishop0001");
inline const QString kBlog = QStringLiteral("wiblog0002");
inline const QString kSara = QStringLiteral("opsara0001");
inline const QString kJohn = QStringLiteral("opjohn0002");

inline QString text(const nlohmann::json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString::fromStdString(value.dump());
}

class AutomationFixture {
public:
    bool start()
    {
        if (!m_dir.isValid() || !m_standIn.start())
            return false;
        fresh();
        return true;
    }

    void fresh()
    {
        m_standIn.reset();
        ++m_case;
        usePreferenceFile(m_dir.filePath(QStringLiteral("prefs-%1.json").arg(m_case)));
        preferences().setString(QStringLiteral("mode"), QStringLiteral("op"));
        // Just after a reset the service may answer before its sample data is in.
        for (int tries = 0; tries < 20 && m_standIn.state().value("widgets", nlohmann::json::array()).empty(); ++tries)
            QTest::qWait(50);
    }

    test::StandIn &standIn() { return m_standIn; }

    // The stored text of a widget's document, or null when it has none.
    nlohmann::json stored(const char *kind, const QString &wi) const
    {
        const nlohmann::json state = m_standIn.state();
        const auto docs = state.value("documents", nlohmann::json::object());
        if (!docs.contains(kind) || !docs[kind].contains(wi.toStdString()))
            return nullptr;
        return docs[kind][wi.toStdString()];
    }
    // The stored document parsed, or null.
    nlohmann::json storedList(const char *kind, const QString &wi) const
    {
        const nlohmann::json doc = stored(kind, wi);
        if (doc.is_string())
            return nlohmann::json::parse(doc.get<std::string>());
        return doc;
    }
    // Replaces (or, with null, removes) a widget's stored document text.
    void store(const char *kind, const QString &wi, const nlohmann::json &textOrNull)
    {
        nlohmann::json docs = m_standIn.state().value("documents", nlohmann::json::object());
        if (textOrNull.is_null())
            docs[kind].erase(wi.toStdString());
        else
            docs[kind][wi.toStdString()] = textOrNull;
        nlohmann::ordered_json parts;
        parts["documents"] = nlohmann::ordered_json::parse(docs.dump());
        m_standIn.patchState(parts);
    }
    // The "json" texts of the uploads received on a path, in order.
    QStringList uploads(const QString &path) const
    {
        QStringList out;
        for (const auto &r : m_standIn.receivedInOrder())
            if (text(r.value("path", nlohmann::ordered_json())) == path && r.contains("payload"))
                out << text(r["payload"]["json"]);
        return out;
    }

private:
    test::StandIn m_standIn;
    QTemporaryDir m_dir;
    int m_case = 0;
};

}  // namespace automationtest
