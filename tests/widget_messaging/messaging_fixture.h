#pragma once

// The stand-in, Sara signed in and a box folder of the test's own, for the
// mail, group-messaging and quick-reply screens.

#include "dialogs/alert_helpers.h"
#include "widget_info/settings_fixture.h"

#include "data/box/box_store.h"
#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"

#include <QTemporaryDir>

namespace lumeno::test {

class MessagingFixture : public SettingsFixture {
public:
    bool start()
    {
        if (!m_boxes.isValid() || !SettingsFixture::start())
            return false;
        initBoxStore(m_boxes.path());
        return true;
    }
    // The widget as the service holds it now.
    MWidget widget(const QString &au)
    {
        auto w = waitForResult(
            WidgetRepository::instance().getWidget(OperatorRepository::instance().broswerId(), au));
        return w ? *w : MWidget();
    }
    // The payload of each request of that path, keys in arrival order.
    QList<nlohmann::ordered_json> payloads(const QString &path) const
    {
        QList<nlohmann::ordered_json> out;
        for (const auto &r : requestsTo(path))
            out << r["payload"];
        return out;
    }
    static QStringList keysOf(const nlohmann::ordered_json &object)
    {
        QStringList keys;
        for (const auto &entry : object.items())
            keys << QString::fromStdString(entry.key());
        return keys;
    }

private:
    QTemporaryDir m_boxes;
};

// Closes the alert now open, after checking its title and text.
inline bool closeAlert(const QString &title, const QString &text)
{
    AlertDialog *alert = waitForAlert();
    if (!alert) {
        qWarning() << "no alert";
        return false;
    }
    const bool same = alert->title() == title && alert->text() == text;
    if (!same)
        qWarning() << "alert:" << alert->title() << alert->text();
    pressAction(alert, QStringLiteral("تائید"));
    QTest::qWaitFor([] { return AlertDialog::current() == nullptr; }, 2000);
    return same;
}

}  // namespace lumeno::test
