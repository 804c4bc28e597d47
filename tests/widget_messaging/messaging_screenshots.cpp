// Saves pictures of the mail, group-messaging and quick-reply screens with
// their alerts, Persian, light and dark, against the stand-in with its sample
// data. The folder to write to is its one argument.

#include "support/screenshot.h"
#include "messaging_fixture.h"

#include "panel.h"
#include "screenshot.h"
#include "ui/utils/widgets/light_input.h"
#include "ui/widget_group_mess/group_mess_screen.h"
#include "ui/utils/widgets/form_switch.h"
#include "ui/widget_mail/mail_screen.h"
#include "ui/widget_mail/mail_screen_bloc.h"
#include "ui/widget_quick_reply/quick_reply_bloc.h"
#include "ui/widget_quick_reply/quick_reply_screen.h"
#include "ui/utils/widgets/setting_rows.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <cstdio>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// Set once in main before the first save; save() and the group-sending picture build their paths
// from it.
QDir g_out;
// Starts true and is only ever lowered, so one picture that fails, or one alert that never opens,
// makes the run exit with 1 while the remaining pictures are still taken.
bool g_ok = true;

// Writes the window as name.png in g_out. A caller with an alert open passes it, so that it is in
// the picture too.
void save(QWidget *window, const QString &name, QWidget *alert = nullptr)
{
    // The call stands to the right of &=, so it runs even when g_ok is already false; with a
    // short-circuit the first failure would stop all later pictures.
    g_ok &= saveWindowWithPanel(window, g_out.filePath(name + QStringLiteral(".png")), alert);
}

// Saves the alert that opens, then closes it.
void saveAlert(QWidget *window, const QString &name)
{
    // The answer comes through the event loop, so the alert is waited for, up to five seconds. The
    // result is not needed here, because current() is read again below.
    QTest::qWaitFor([] { return AlertDialog::current() != nullptr; }, 5000);
    if (AlertDialog *alert = AlertDialog::current()) {
        save(window, name, alert);
        alert->action(0)->click();
        // The alert has to be gone before the next step, or the next saveAlert() would find this
        // one still open and save it under the wrong name.
        QTest::qWaitFor([] { return AlertDialog::current() == nullptr; }, 2000);
    } else {
        // An expected alert that did not open counts as a failed picture.
        g_ok = false;
    }
}

}  // namespace

LUMENO_PICTURE_MAIN(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Without a folder the run ends with 2; a fixture that does not start, or a picture that
    // fails, ends it with 1.
    const std::optional<QDir> folder = lumeno::test::startScreenshots(argc, argv);
    if (!folder)
        return 2;
    g_out = *folder;
    Panel::applyShell();
    MessagingFixture fixture;
    if (!fixture.start())
        return 1;

    // One full round per mode. The mode ends each name, so the mail screen gives mail-light.png
    // and then mail-dark.png, and neither round overwrites the other.
    for (const bool dark : {false, true}) {
        const QString mode = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        fixture.reset();
        // Has to come before widget() below, since shop is a value read at that moment and would
        // otherwise carry the mail settings from before the patch.
        fixture.patchConfig(kShopWidget, {{"mail", "false"}, {"mail_title", ""}, {"mail_content", ""}});
        const MWidget shop = fixture.widget(kShopWidget);
        const MWidget blog = fixture.widget(kBlogWidget);

        {
            // Each block has its own window, which goes at the closing brace, so no screen is left
            // over from the block before.
            StackWindow window;
            auto *mail = new MailScreen(shop, dark);
            window.stack()->show(mail);
            QTest::qWaitFor([&] { return std::holds_alternative<MailScreenLoaded>(mail->bloc()->state()); });
            save(window.window(), QStringLiteral("mail") + mode);
            // The fault is set before OK is pressed and lifted with an empty string after the
            // alert, so that later saves on this path are answered normally.
            fixture.standIn().fault(QStringLiteral("wi/edit.php"), QStringLiteral("refuse"));
            Q_EMIT mail->mailSwitch()->toggled(true);
            mail->okButton()->click();
            saveAlert(window.window(), QStringLiteral("mail-refused") + mode);
            fixture.standIn().fault(QStringLiteral("wi/edit.php"), QString());
        }
        {
            StackWindow window;
            auto *group = new GroupMessScreen(shop, dark);
            window.stack()->show(group);
            save(window.window(), QStringLiteral("group-empty") + mode);
            group->messageField()->setPlainText(QStringLiteral("کتاب‌های تازه رسید! تا پایان هفته ارسال رایگان است."));
            Q_EMIT group->countSwitch()->toggled(true);
            group->countField()->setText(QStringLiteral("3"));
            Q_EMIT group->phoneOrMailSwitch()->toggled(true);
            save(window.window(), QStringLiteral("group-filled") + mode);
            // No wait may come between this click and the grab below: the answer is handled only
            // when events run, and the alert could then take the place of the sending state.
            group->sendButton()->click();
            // On its way: the indicator in place of the button, before the answer.
            g_ok &= savePicture(window.window()->grab(), g_out.filePath(QStringLiteral("group-sending") + mode + ".png"));
            saveAlert(window.window(), QStringLiteral("group-sent") + mode);
            fixture.standIn().fault(QStringLiteral("chat/send-to-all.php"), QStringLiteral("refuse"));
            // The message and filters are still in the form after a send, so the button can be
            // pressed again without filling anything in.
            group->sendButton()->click();
            saveAlert(window.window(), QStringLiteral("group-error") + mode);
            fixture.standIn().fault(QStringLiteral("chat/send-to-all.php"), QStringLiteral("drop"));
            group->sendButton()->click();
            saveAlert(window.window(), QStringLiteral("group-unreachable") + mode);
            fixture.standIn().fault(QStringLiteral("chat/send-to-all.php"), QString());
        }
        {
            StackWindow window;
            auto *replies = new QuickReplyScreen(shop, dark);
            window.stack()->show(replies);
            const auto onPage = [&](int page) {
                QTest::qWaitFor([&] { return replies->pages()->currentIndex() == page; }, 5000);
            };
            onPage(QuickReplyScreen::List);
            save(window.window(), QStringLiteral("quick-list") + mode);
            // front() needs at least one reply, so this has to follow the wait for the List page.
            replies->bloc()->add(QuickReplyEdit{replies->bloc()->replies().front()});
            onPage(QuickReplyScreen::Form);
            save(window.window(), QStringLiteral("quick-edit") + mode);
            fixture.standIn().fault(QStringLiteral("quick-reply/update.php"), QStringLiteral("refuse"));
            replies->contentField()->setPlainText(QStringLiteral("سلام! خوش آمدید."));
            replies->confirm();
            saveAlert(window.window(), QStringLiteral("quick-refused") + mode);
            replies->bloc()->add(QuickReplyAdd{});
            onPage(QuickReplyScreen::Form);
            save(window.window(), QStringLiteral("quick-new") + mode);
        }
        {
            StackWindow window;
            auto *replies = new QuickReplyScreen(blog, dark);
            window.stack()->show(replies);
            QTest::qWaitFor([&] { return replies->pages()->currentIndex() == QuickReplyScreen::Empty; }, 5000);
            save(window.window(), QStringLiteral("quick-empty") + mode);
        }
        {
            // Set before the screen exists, because the list is asked for as the screen opens.
            fixture.standIn().fault(QStringLiteral("quick-reply/get.php"), QStringLiteral("refuse"));
            StackWindow window;
            auto *replies = new QuickReplyScreen(shop, dark);
            window.stack()->show(replies);
            QTest::qWaitFor([&] { return replies->pages()->currentIndex() == QuickReplyScreen::LoadFailure; }, 5000);
            save(window.window(), QStringLiteral("quick-load-failed") + mode);
            fixture.standIn().fault(QStringLiteral("quick-reply/get.php"), QString());
        }
    }
    // Reached even after failures, so the exit code sums up both rounds.
    return g_ok ? 0 : 1;
}
