#pragma once

#include "stand_in.h"
#include "support/stack_window.h"
#include "wait_for.h"

#include "data/json.h"
#include "data/source/preference_store.h"
#include "data/source/sp_data_sources.h"
#include "ui/utils/core/page_stack.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

namespace lumeno::test {

inline const QString kSara = QStringLiteral("opsara0001");  // creator of both sample widgets
inline const QString kShopWidget = QStringLiteral("wishop0001");
inline const QString kBlogWidget = QStringLiteral("wiblog0002");

// The stand-in with the sample data, preferences in a temporary file and
// Sara signed in, for the widget settings screens and their controllers.
class SettingsFixture {
public:
    bool start()
    {
        if (!m_dir.isValid())
            return false;
        usePreferenceFile(m_dir.filePath(QStringLiteral("preferences.json")));
        preferences().setString(QStringLiteral("mode"), QStringLiteral("op"));
        signIn(kSara);
        return m_standIn.start();
    }
    void signIn(const QString &au) { preferences().setString(modeKey(QStringLiteral("myAu")), au); }
    void reset() { m_standIn.reset(); }
    StandIn &standIn() { return m_standIn; }

    // What the service received since the last reset, keys in arrival order.
    nlohmann::ordered_json received() const { return m_standIn.receivedInOrder(); }
    // The requests of one operation path ("wi/edit.php"), in order.
    nlohmann::ordered_json requestsTo(const QString &path) const
    {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const auto &entry : received())
            if (pathOf(entry) == path)
                out.push_back(entry);
        return out;
    }
    static QString pathOf(const nlohmann::ordered_json &entry)
    {
        if (entry.contains("path"))
            return QString::fromStdString(entry["path"].get<std::string>());
        if (entry.contains("operation"))
            return QString::fromStdString(entry["operation"].get<std::string>()).section(QLatin1Char('?'), 0, 0);
        return {};
    }
    // The stored widget as the service holds it.
    nlohmann::json storedWidget(const QString &au) const
    {
        const nlohmann::json state = m_standIn.state();
        for (const auto &w : state["widgets"])
            if (w["au"] == au.toStdString())
                return w;
        return nullptr;
    }
    // Its configuration text as the service holds it.
    QString storedConfigText(const QString &au) const
    {
        const nlohmann::json w = storedWidget(au);
        return w["config"].is_string() ? QString::fromStdString(w["config"].get<std::string>()) : QString();
    }
    // Changes keys of a sample widget's configuration before a test loads it.
    void patchConfig(const QString &au, const nlohmann::ordered_json &changes)
    {
        nlohmann::ordered_json widgets = nlohmann::ordered_json::parse(m_standIn.state()["widgets"].dump());
        for (auto &w : widgets) {
            if (w["au"] != au.toStdString())
                continue;
            nlohmann::ordered_json config = w["config"].is_string()
                                                ? nlohmann::ordered_json::parse(w["config"].get<std::string>())
                                                : w["config"];
            for (auto it = changes.begin(); it != changes.end(); ++it)
                config[it.key()] = it.value();
            w["config"] = config.dump();
        }
        m_standIn.patchState({{"widgets", widgets}});
    }

private:
    StandIn m_standIn;
    QTemporaryDir m_dir;
};

// A picture of this size, encoded.
inline QByteArray imageBytes(int width, int height, const char *format = "PNG")
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return out;
}

inline QString str(const nlohmann::ordered_json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString::fromStdString(value.dump());
}

}  // namespace lumeno::test
