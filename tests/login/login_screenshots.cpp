// Saves pictures of the sign-in pages as the console shows them: Persian,
// right to left, in the light and the dark mode, worked as the operator does
// against the stand-in: the three forms, the alerts a refused or unanswered sign-in raises and the
// new-password form a recovery link opens. Run by scripts/screenshots.sh on a
// virtual screen; the folder to write to is its one argument.

#include "data/source/credential_store.h"
#include "data/source/preference_store.h"
#include "dialogs/alert_helpers.h"
#include "panel.h"
#include "support/memory_credential_store.h"
#include "support/screenshot.h"
#include "support/stand_in.h"
#include "ui/login/login.h"
#include "ui/login/login_parts.h"
#include "ui/utils/widgets/input_rows.h"
#include "ui/utils/core/page_stack.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace lumeno;
using namespace lumeno::test;

namespace {

Login *shownLogin(RestartWrapper &window)
{
    return window.panel() ? qobject_cast<Login *>(window.panel()->pages()->top()) : nullptr;
}

bool showsPart(RestartWrapper &window, const char *name)
{
    Login *login = shownLogin(window);
    return login && login->part() && login->part()->objectName() == QLatin1String(name);
}

void typeInto(Login *login, const char *field, const QString &text)
{
    if (auto *f = login->part()->findChild<QLineEdit *>(QLatin1String(field))) {
        f->clear();
        f->setFocus();
        QTest::keyClicks(f, text);
    }
}

void press(Login *login, const char *link)
{
    if (auto *button = login->part()->findChild<QPushButton *>(QLatin1String(link)))
        QTest::mouseClick(button, Qt::LeftButton);
}

void pressMain(Login *login)
{
    QTest::mouseClick(login->part()->mainButton(), Qt::LeftButton);
}

// The alert the last press raised, over the page, then closed with its last action.
bool saveAlert(RestartWrapper &window, const QString &path)
{
    AlertDialog *alert = waitForAlert(10000);
    if (!alert) {
        std::printf("no alert for %s\n", qPrintable(path));
        return false;
    }
    const bool ok = saveWindowWith(&window, {alert}, path);
    QTest::mouseClick(alert->action(int(alert->actionCount()) - 1), Qt::LeftButton);
    QTest::qWaitFor([] { return !AlertDialog::current(); });
    return ok;
}

}  // namespace

LUMENO_PICTURE_MAIN(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::optional<QDir> folder = lumeno::test::startScreenshots(argc, argv);
    if (!folder)
        return 2;
    const QDir &out = *folder;
    QTemporaryDir scratch;
    usePreferenceFile(scratch.filePath(QStringLiteral("preferences.json")));
    preferences().setString(QStringLiteral("mode"), QStringLiteral("op"));
    setCredentialStore(std::make_unique<test::MemoryCredentialStore>());
    StandIn standIn;
    if (!standIn.start()) {
        std::fprintf(stderr, "the stand-in did not start\n");
        return 1;
    }

    RestartWrapper window;
    window.resize(1280, 800);
    window.show();
    bool ok = true;
    for (const bool dark : {false, true}) {
        preferences().setBool(QStringLiteral("darkMode"), dark);
        const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
        const auto name = [&](const char *what) { return out.filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(what), mode)); };
        window.build(PanelArgs{std::nullopt, false});
        Login *login = shownLogin(window);
        if (!login)
            return 1;
        typeInto(login, "mailField", QStringLiteral("sara@example.test"));
        ok &= saveWindow(&window, name("sign-in"));
        // A wrong password: the server refuses, the alert offers the recovery.
        typeInto(login, "passField", QStringLiteral("wrong-pass"));
        pressMain(login);
        ok &= saveAlert(window, name("sign-in-refused-alert"));
        ok &= waitUntil([&] { return !login->part()->mainButton()->isWaiting(); });
        // The server out of reach.
        standIn.fault(QStringLiteral("sign/in.php"), QStringLiteral("drop"));
        pressMain(login);
        ok &= saveAlert(window, name("sign-in-no-server-alert"));
        standIn.fault(QStringLiteral("sign/in.php"), QString());
        ok &= waitUntil([&] { return showsPart(window, "SignInPart"); });
        press(login, "signUpLink");
        ok &= waitUntil([&] { return showsPart(window, "SignUpPart"); });
        ok &= saveWindow(&window, name("sign-up"));
        press(login, "loginLink");
        ok &= waitUntil([&] { return showsPart(window, "SignInPart"); });
        press(login, "forgetLink");
        ok &= waitUntil([&] { return showsPart(window, "ForgetPassPart"); });
        ok &= saveWindow(&window, name("recovery"));

        // The recovery link brings its code: the new-password form, and the
        // alert when the repetition differs.
        window.build(PanelArgs{QStringLiteral("code0001"), false});
        ok &= waitUntil([&] { return showsPart(window, "Forget2Part"); });
        login = shownLogin(window);
        if (!login)
            return 1;
        ok &= saveWindow(&window, name("new-password"));
        typeInto(login, "newPassField", QStringLiteral("sara-new-44"));
        typeInto(login, "repeatField", QStringLiteral("sara-new-45"));
        pressMain(login);
        ok &= saveAlert(window, name("new-password-differs-alert"));
    }
    return ok ? 0 : 1;
}
