// Saves pictures of the sign-in pages as the console shows them: Persian,
// right to left, in the light and the dark mode. Run by scripts/screenshots.sh
// on a virtual screen; the folder to write to is its one argument.

#include "data/source/credential_store.h"
#include "data/source/preference_store.h"
#include "panel.h"
#include "support/memory_credential_store.h"
#include "support/screenshot.h"
#include "ui/login/login.h"
#include "ui/login/login_bloc.h"
#include "ui/utils/core/page_stack.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace lumeno;

namespace {

bool save(QWidget *window, const QString &path)
{
    QTest::qWait(300);  // layout, fonts and the first paint settle
    const bool ok = window->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

}  // namespace

int main(int argc, char **argv)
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

    RestartWrapper window;
    window.resize(1280, 800);
    window.show();
    bool ok = true;
    for (const bool dark : {false, true}) {
        preferences().setBool(QStringLiteral("darkMode"), dark);
        window.build(PanelArgs{std::nullopt, false});
        auto *login = qobject_cast<Login *>(window.panel()->pages()->top());
        if (!login)
            return 1;
        const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
        if (auto *mail = login->part()->findChild<QLineEdit *>(QStringLiteral("mailField")))
            mail->setText(QStringLiteral("sara@example.test"));
        ok &= save(&window, out.filePath(QStringLiteral("sign-in-%1.png").arg(mode)));
        login->bloc()->add(LoginSignupClicked{});
        ok &= save(&window, out.filePath(QStringLiteral("sign-up-%1.png").arg(mode)));
        login->bloc()->add(LoginForgetPasswordClicked{});
        ok &= save(&window, out.filePath(QStringLiteral("recovery-%1.png").arg(mode)));
    }
    return ok ? 0 : 1;
}
