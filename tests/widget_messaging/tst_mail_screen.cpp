#include "messaging_fixture.h"
#include "drawn_ink.h"
#include "upload_end_data.h"
#include "ui/utils/widgets/theme.h"

#include "ui/utils/widgets/light_input.h"
#include "ui/utils/widgets/form_switch.h"
#include "ui/widget_mail/mail_screen.h"
#include "ui/widget_mail/mail_screen_bloc.h"
#include "ui/utils/widgets/setting_rows.h"
#include "ui/widget_settings/wi_settings_bloc.h"
#include "ui/widget_settings/widget_settings.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// Both default texts contain the sample shop's name, so they have to change along with it.
const QString kDefaultTitle = QStringLiteral("پیام جدید در فروشگاه کتاب");
const QString kDefaultContent =
    QStringLiteral("شما پیام جدید در فروشگاه کتاب دارید، برای مشاهده بر روی دکمه زیر کلیک کنید.");

// The mail screen on a stack, with every configuration it handed back.
struct Mail {
    StackWindow window;
    MailScreen *screen = nullptr;
    // Gets one entry for each save that went through and none for a failed one, so its size counts
    // the successful saves.
    QList<WiConfig> saved;

    explicit Mail(const MWidget &widget)
    {
        screen = new MailScreen(widget, false);
        // Captures this, so a Mail has to stay where it was built. It is set before the screen is
        // shown, ahead of any possible save.
        screen->setOnSaved([this](const MWidget &w) { saved << w.config; });
        window.stack()->show(screen);
    }
    // Null until the bloc is loaded. It points into the bloc's current state, so ask again after
    // each step and don't keep the pointer across a change of state.
    const MailScreenLoaded *loaded() const { return std::get_if<MailScreenLoaded>(&screen->bloc()->state()); }
    QString title() const { return screen->titleRow()->text(); }
    QString content() const { return screen->contentField()->toPlainText(); }
    bool okShown() const { return screen->okButton()->isVisibleTo(screen); }
    // Takes the opposite of the screen's flag, not of the switch's own value, and emits the signal
    // as a user's toggle would.
    void flip() const { Q_EMIT screen->mailSwitch()->toggled(!screen->flag()); }
    // Sets the title first and the content second. With the switch off, emptying both this way
    // would make the screen fill them again, so that case needs the switch on first.
    void edit(const QString &title, const QString &content) const
    {
        screen->titleRow()->editor()->setText(title);
        screen->contentField()->setPlainText(content);
    }
    void pressOk() const { QTest::mouseClick(screen->okButton(), Qt::LeftButton); }
};

}  // namespace

class TestMailScreen : public QObject {
    Q_OBJECT
    MessagingFixture m_fixture;

private slots:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    // The sample shop mails already; each case starts from a widget that does not.
    void init()
    {
        m_fixture.reset();
        // Comes after the reset, which would otherwise bring back the sample's mail settings.
        m_fixture.patchConfig(kShopWidget, {{"mail", "false"}, {"mail_title", ""}, {"mail_content", ""}});
    }

    // Nothing stored yet: the default texts name the widget, and they differ
    // from the stored empty ones.
    void anUnconfiguredWidgetOpensWithTheDefaultTexts()
    {
        Mail mail(m_fixture.widget(kShopWidget));
        // The form is filled once the bloc has loaded, so its texts are compared only after this.
        QTRY_VERIFY(mail.loaded());
        QCOMPARE(mail.title(), kDefaultTitle);
        QCOMPARE(mail.content(), kDefaultContent);
        QVERIFY(!mail.screen->flag());
        QVERIFY(!mail.screen->mailSwitch()->value());
        QVERIFY(mail.okShown());
        // Filling in the defaults is not a save: nothing has been sent, although the form already
        // differs from what is stored.
        QCOMPARE(m_fixture.requestsTo(QStringLiteral("wi/edit.php")).size(), 0u);
    }

    // The switch's label is in the navigation title's font, as on every
    // settings screen.
    void theSwitchLabelIsInTheTitleFont()
    {
        Mail mail(m_fixture.widget(kShopWidget));
        QVERIFY(QTest::qWaitForWindowExposed(mail.screen->window()));
        QTRY_VERIFY(mail.loaded());
        const QStringList off = switchLabelsNotIn(mail.screen, theme::navTitleFont());
        QVERIFY2(off.isEmpty(), qPrintable(off.join(QStringLiteral("; "))));
    }

    void storedSettingsFillTheFormAndEditsShowOk()
    {
        // Patched before the widget is read below, or the screen would open with the empty
        // settings from init().
        m_fixture.patchConfig(kShopWidget, {{"mail", "true"}, {"mail_title", "سلام"}, {"mail_content", "متن"}});
        Mail mail(m_fixture.widget(kShopWidget));
        QTRY_VERIFY(mail.loaded());
        QCOMPARE(mail.title(), QStringLiteral("سلام"));
        QCOMPARE(mail.content(), QStringLiteral("متن"));
        QVERIFY(mail.screen->mailSwitch()->value());
        // The form equals the stored settings, so there is nothing to save. OK follows this
        // comparison, not the mere fact of an edit, which is why two flips hide it again.
        QVERIFY(!mail.okShown());
        // The switch there and back again changes nothing.
        mail.flip();
        QVERIFY(mail.okShown());
        mail.flip();
        QVERIFY(!mail.okShown());
        mail.screen->contentField()->setPlainText(QStringLiteral("متن تازه"));
        QVERIFY(mail.okShown());
    }

    // Both fields emptied while the switch is off: the stored texts, or the
    // defaults, come back at once, and the switch with them.
    void emptiedFieldsFillAgain()
    {
        // Only the title is stored; the content stays empty from init(). The two fields thus take
        // different routes when they fill again.
        m_fixture.patchConfig(kShopWidget, {{"mail_title", "عنوان ذخیره"}});
        Mail mail(m_fixture.widget(kShopWidget));
        QTRY_VERIFY(mail.loaded());
        mail.screen->contentField()->clear();
        // One empty field is left alone. It is the second clear, which leaves both empty, that
        // brings the texts back.
        QCOMPARE(mail.content(), QString());
        mail.screen->titleRow()->editor()->clear();
        // Each field chooses for itself: the title has a stored text and takes it, while the
        // content has none and takes the default.
        QCOMPARE(mail.title(), QStringLiteral("عنوان ذخیره"));
        QCOMPARE(mail.content(), kDefaultContent);
        // Not while the switch is on.
        mail.flip();
        // The same two empty fields now stay empty, because the switch is on.
        mail.edit(QString(), QString());
        QCOMPARE(mail.title(), QString());
        QCOMPARE(mail.content(), QString());
    }

    // The whole widget goes out, under the widget's own au as "au" and "wi".
    void okSavesTheWholeWidget()
    {
        // Kept as the base for the expected configuration, so that the comparison also catches a
        // save that changes a setting other than the three mail ones.
        const MWidget stored = m_fixture.widget(kShopWidget);
        Mail mail(stored);
        QTRY_VERIFY(mail.loaded());
        mail.flip();
        mail.edit(QStringLiteral("پیام تازه"), QStringLiteral("برای دیدن پاسخ کلیک کنید"));
        mail.pressOk();
        QTRY_COMPARE(m_fixture.requestsTo(QStringLiteral("wi/edit.php")).size(), 1u);
        // The request's arrival does not mean it was answered. OK goes once the save is taken and
        // the form matches the record again.
        QTRY_VERIFY(!mail.okShown());

        MWidget expected = stored;
        expected.config.mail = true;
        expected.config.mailTitle = QStringLiteral("پیام تازه");
        expected.config.mailContent = QStringLiteral("برای دیدن پاسخ کلیک کنید");
        const auto sent = m_fixture.payloads(QStringLiteral("wi/edit.php")).front();
        QCOMPARE(MessagingFixture::keysOf(sent),
                 (QStringList{"browser", "au", "wi", "name", "title", "content", "config"}));
        QCOMPARE(str(sent["browser"]), OperatorRepository::instance().broswerId());
        QCOMPARE(str(sent["au"]), kShopWidget);
        QCOMPARE(str(sent["wi"]), kShopWidget);
        QCOMPARE(str(sent["name"]), stored.name);
        // The configuration travels as one text, not as a nested object, so it is compared with
        // the serialised form of the expected one.
        QCOMPARE(str(sent["config"]), expected.config.toString());
        QCOMPARE(m_fixture.storedConfigText(kShopWidget), expected.config.toString());
        // The screen stays in its loaded state after a save, with the result kept in outcome.
        QCOMPARE(mail.loaded()->outcome, std::optional(UploadEnd::Saved));
        QCOMPARE(mail.saved.size(), 1);
        QCOMPARE(mail.saved.front().mailTitle, QStringLiteral("پیام تازه"));
        QVERIFY(!AlertDialog::current());
    }

    // A save that does not go through is told; the edits and OK stay, and
    // the screen's record keeps the values from before.
    void aFailedSaveIsToldAndKeepsTheEdits_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<std::optional<UploadEnd>>("outcome");
        QTest::addColumn<QString>("text");
        // Told by the one teller: the mail settings, and the edits kept.
        QTest::newRow("refused") << "refuse" << std::optional(UploadEnd::Refused)
                                 << refusalText(Refusal{QStringLiteral("تنظیمات ایمیل"), true, InputKept::Here, {}});
        QTest::newRow("connection lost") << "drop" << std::optional(UploadEnd::Failed)
                                         << refusalText(Refusal{QStringLiteral("تنظیمات ایمیل"), false, InputKept::Here, {}});
    }
    void aFailedSaveIsToldAndKeepsTheEdits()
    {
        QFETCH(QString, fault);
        QFETCH(std::optional<UploadEnd>, outcome);
        QFETCH(QString, text);
        // Read after init() has patched the widget, so it is the text that a failed save must
        // leave untouched.
        const QString storedBefore = m_fixture.storedConfigText(kShopWidget);
        Mail mail(m_fixture.widget(kShopWidget));
        QTRY_VERIFY(mail.loaded());
        // Set once the screen has loaded and before OK, so only the save meets the fault.
        m_fixture.standIn().fault(QStringLiteral("wi/edit.php"), fault);
        mail.flip();
        mail.edit(QStringLiteral("نرفته"), QStringLiteral("متن نرفته"));
        mail.pressOk();
        QVERIFY(closeAlert(QStringLiteral("خطا"), text));
        // The state is still the loaded one after a failure; were it not, loaded() would be null
        // here.
        QCOMPARE(mail.loaded()->outcome, outcome);
        QCOMPARE(mail.title(), QStringLiteral("نرفته"));
        QCOMPARE(mail.content(), QStringLiteral("متن نرفته"));
        QVERIFY(mail.screen->flag());
        QVERIFY(mail.okShown());
        // The bloc's record, as opposed to the form: the switch is off and the title empty in it,
        // while the form still holds the edits. That difference is what keeps OK visible.
        const WiConfig &kept = mail.screen->bloc()->widget().config;
        QVERIFY(!kept.mail);
        QCOMPARE(kept.mailTitle, QString());
        QVERIFY(mail.saved.isEmpty());
        QCOMPARE(m_fixture.storedConfigText(kShopWidget), storedBefore);

        // OK again, once the server takes it.
        m_fixture.standIn().fault(QStringLiteral("wi/edit.php"), QString());
        // Needs no new edit, because the form still holds the refused values.
        mail.pressOk();
        QTRY_VERIFY(!mail.okShown());
        QCOMPARE(mail.saved.size(), 1);
        // Looks in the raw stored text, so it relies on JSON written without spaces and with the
        // Persian letters unescaped.
        QVERIFY(m_fixture.storedConfigText(kShopWidget).contains(QStringLiteral("\"mail_title\":\"نرفته\"")));
    }

    // Through the hub: an abandoned edit never reaches its record, a saved one does.
    void onlyASavedChangeReachesTheHub()
    {
        StackWindow window;
        Operator me;
        me.au = kSara;
        auto *hub = new WidgetSettings(kShopWidget, false, QStringLiteral("creator"), me);
        window.stack()->show(hub);
        QTRY_VERIFY(std::holds_alternative<WiSettingsLoaded>(hub->bloc()->state()));
        // Clicks the hub's mail row and returns the screen once it is on top and loaded, or null
        // if either wait runs out. The hub has to be on top when it is called: an earlier mail
        // screen still there would be taken for the new one.
        const auto open = [&]() -> MailScreen * {
            QWidget *row = hub->row(QStringLiteral("Mail sending"));
            QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
            MailScreen *mail = nullptr;
            // The bounds are only against a hang; a screen that never loads is no screen.
            if (!QTest::qWaitFor([&] { return (mail = qobject_cast<MailScreen *>(window.stack()->top())) != nullptr; },
                                 30000))
                return nullptr;
            if (!QTest::qWaitFor([&] { return std::holds_alternative<MailScreenLoaded>(mail->bloc()->state()); }, 30000))
                return nullptr;
            return mail;
        };

        MailScreen *mail = open();
        QVERIFY(mail);
        mail->titleRow()->editor()->setText(QStringLiteral("رها شده"));
        window.stack()->pop();
        // The next open() depends on this wait, since it takes whatever mail screen it finds on
        // top.
        QTRY_COMPARE(window.stack()->top(), static_cast<QWidget *>(hub));
        // The title was typed but OK never pressed, so the hub still has the empty one.
        QCOMPARE(hub->bloc()->widget()->config.mailTitle, QString());

        mail = open();
        QVERIFY(mail);
        m_fixture.standIn().fault(QStringLiteral("wi/edit.php"), QStringLiteral("refuse"));
        mail->titleRow()->editor()->setText(QStringLiteral("رد شده"));
        QTest::mouseClick(mail->okButton(), Qt::LeftButton);
        QVERIFY(closeAlert(QStringLiteral("خطا"), refusalText(*mailRefusal(UploadEnd::Refused))));
        // A refused save must not reach the hub either, although the edit is still in the form.
        QCOMPARE(hub->bloc()->widget()->config.mailTitle, QString());

        m_fixture.standIn().fault(QStringLiteral("wi/edit.php"), QString());
        QTest::mouseClick(mail->okButton(), Qt::LeftButton);
        QTRY_COMPARE(hub->bloc()->widget()->config.mailTitle, QStringLiteral("رد شده"));
        // Only the title was edited, yet the default content is saved with it, because OK sends
        // what the form shows.
        QCOMPARE(hub->bloc()->widget()->config.mailContent, kDefaultContent);
        window.stack()->pop();
        QTRY_COMPARE(window.stack()->top(), static_cast<QWidget *>(hub));

        // Back before the server answers: what it took still reaches the hub.
        mail = open();
        QVERIFY(mail);
        mail->titleRow()->editor()->setText(QStringLiteral("پس از بازگشت"));
        QTest::mouseClick(mail->okButton(), Qt::LeftButton);
        // Follows the click with no wait between, so the screen is left before the answer can be
        // handled. From here on only the hub is read, as the mail screen may be gone.
        window.stack()->pop();
        QTRY_COMPARE(hub->bloc()->widget()->config.mailTitle, QStringLiteral("پس از بازگشت"));
        // The hub and the server have to agree, so the stored text is checked as well.
        QVERIFY(m_fixture.storedConfigText(kShopWidget).contains(QStringLiteral("پس از بازگشت")));
    }
};

QTEST_MAIN(TestMailScreen)
#include "tst_mail_screen.moc"
