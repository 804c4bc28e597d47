#pragma once

#include "data/json.h"
#include "data/source/credential_store.h"
#include "data/source/preference_store.h"
#include "platform/services.h"
#include "support/memory_credential_store.h"
#include "support/recording_launcher.h"
#include "support/stand_in.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/centred_panel.h"

#include <QApplication>
#include <QList>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

namespace lumeno::test {

inline const QString kSara = QStringLiteral("opsara0001");
inline const QString kJohn = QStringLiteral("opjohn0002");  // has no plan yet
inline const QString kShop = QStringLiteral("wishop0001");
inline const QString kBlog = QStringLiteral("wiblog0002");  // has no AI credit

// The stand-in with the sample data, preferences of the test's own and the
// browser recorded.
class BillingFixture {
public:
    bool start()
    {
        usePreferenceFile(m_dir.filePath(QStringLiteral("preferences.json")));
        preferences().setString(QStringLiteral("mode"), QStringLiteral("op"));
        setCredentialStore(std::make_unique<MemoryCredentialStore>());
        platform::services().urlLauncher = launcher;
        return standIn.start();
    }
    void reset()
    {
        standIn.reset();
        launcher->opened.clear();
    }
    // The envelope and plain requests received since the last reset, by path.
    QStringList paths() const
    {
        QStringList out;
        for (const auto &r : standIn.received())
            out << QString::fromStdString(r.value("path", ""));
        return out;
    }
    // The last request to a path, keys in the order they came; null when none.
    nlohmann::ordered_json last(const QString &path) const
    {
        nlohmann::ordered_json found;
        for (const auto &r : standIn.receivedInOrder()) {
            if (QString::fromStdString(r.value("path", "")) == path)
                found = r;
        }
        return found;
    }

    StandIn standIn;
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();

private:
    QTemporaryDir m_dir;
};

// The open panel of a kind, if any.
template <class Panel>
Panel *openPanel()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *panel = qobject_cast<Panel *>(w); panel && panel->isVisible())
            return panel;
    }
    return nullptr;
}

// Closes what a test left open: panels, then alerts.
inline void closeDialogs()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<CentredPanel *>(w) && w->isVisible())
            w->close();
    }
    while (AlertDialog *alert = AlertDialog::current()) {
        alert->action(0)->click();
        QTest::qWait(10);
    }
}

// An invoice as the service keeps it.
inline nlohmann::ordered_json storedInvoice(const char *code, const QString &account, const char *price,
                                            const char *status, const char *conversations = "400.0")
{
    return {{"code", code},
            {"account", account.toStdString()},
            {"data",
             {{"conversations", conversations}, {"operators", "1"}, {"archive", "1"}, {"upload", "4"},
              {"modifyDate", "1716000000000"}, {"buyDate", "0"}, {"expDate", "0"}, {"price", price},
              {"status", status}, {"noBrand", "false"}}}};
}

}  // namespace lumeno::test
