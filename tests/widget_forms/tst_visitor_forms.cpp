#include "forms_fixture.h"
#include "drawn_ink.h"

#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/light_input.h"
#include "ui/utils/widgets/form_switch.h"
#include "ui/widget_offline_mode/offline_mode_screen.h"
#include "ui/widget_offline_mode/offline_mode_screen_bloc.h"
#include "ui/utils/widgets/setting_rows.h"
#include "ui/utils/widgets/theme.h"
#include "ui/widget_start_conv/field_editor.h"
#include "ui/widget_start_conv/start_conv_bloc.h"
#include "ui/widget_start_conv/start_conv_screen.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// The configuration keys of one of the two forms.
struct Keys {
    const char *showMessage;
    const char *message;
    const char *fields;
    const char *otherFields;  // the other form's, never touched
};
// The two sets mirror each other: the list one form edits is the other form's otherFields, which
// lets a test check that a save left it alone.
Keys keysOf(bool offline)
{
    return offline ? Keys{"om_showMessage", "om_message", "om_fields", "bs_fields"}
                   : Keys{"bs_showMessage", "bs_message", "bs_fields", "om_fields"};
}

// "required" is the text "true" or "false", not a JSON boolean, and "as" is text too. A real
// boolean or number here would not compare equal to the stored configuration.
nlohmann::json field(const char *title, const char *as, bool required)
{
    return {{"title", title}, {"as", as}, {"required", required ? "true" : "false"}};
}

// One of the two screens on a stack, on its own copy of a widget.
struct FormsScreen {
    StackWindow window;
    VisitorFormScreen *page = nullptr;

    FormsScreen(bool offline, const MWidget &widget)
    {
        if (offline)
            page = new OfflineModeScreen(widget, false);
        else
            page = new StartConvScreen(widget, false);
        window.stack()->show(page);
    }
    // Compares pointers without following page, so it can still be asked once the screen has left
    // the stack.
    bool open() const { return window.stack()->top() == page; }
    // Null while a field is being edited, so QVERIFY(s.show()) also checks that the form is back.
    // The pointer leads into the bloc's current state: fetch it again after each action and do not
    // keep it.
    const FormShowData *show() const { return std::get_if<FormShowData>(&page->bloc()->state()); }
    // Needs both the bloc's state and the editor widget, because the tests go on to use
    // page->editor() straight away.
    bool editing() const { return std::holds_alternative<FormField>(page->bloc()->state()) && page->editor(); }
    QPlainTextEdit *message() const { return page->body()->messageField(); }
    // The index must be below rows(): the row is cast and used without a null check.
    QString rowText(int i) const { return static_cast<CategoryButton *>(page->body()->fieldRow(i))->title(); }
    int rows() const
    {
        // There is no count to ask for, so rows are probed from 0 until fieldRow gives null.
        int n = 0;
        while (page->body()->fieldRow(n))
            ++n;
        return n;
    }
    // As the operator would: on the control where the laid-out page shows it.
    void click(QWidget *w) const
    {
        // Pending layout and rebuild events run first; otherwise the centre could be taken from a
        // rectangle that is about to change.
        QCoreApplication::processEvents();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    // Takes the first FormSwitch in the body and clicks its toggle, so a switch added above the
    // show-message one would be flipped instead.
    void flipShowMessage() const { click(page->body()->findChild<FormSwitch *>()->toggle()); }
    void typeMessage(const QString &text) const
    {
        // The old text is removed and the new typed with key events, so the edit takes the same
        // path as an operator's typing.
        message()->setFocus();
        message()->selectAll();
        QTest::keyClick(message(), Qt::Key_Delete);
        QTest::keyClicks(message(), text);
    }
    void openRow(int i) const { click(page->body()->fieldRow(i)); }
    void openNew() const { click(page->body()->newFieldButton()); }
    void typeTitle(const QString &text) const
    {
        QLineEdit *editor = page->editor()->titleInput()->editor();
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
    }
    void ok() const { click(page->okButton()); }
};

}  // namespace

class TestVisitorForms : public QObject {
    Q_OBJECT
    SettingsFixture m_fixture;

    // A load that fails gives an empty widget instead of stopping here, so the trouble shows up in
    // the caller's later checks.
    MWidget widget(const QString &au = kShopWidget) { return loadWidget(au).value_or(MWidget{}); }
    nlohmann::json stored(const QString &au = kShopWidget)
    {
        return storedConfig(m_fixture, au);
    }
    // Not a slot, so Qt Test does not run it as a test; the _data slots call it to get one row for
    // each form.
    void bothForms()
    {
        QTest::addColumn<bool>("offline");
        QTest::newRow("pre-chat") << false;
        QTest::newRow("offline") << true;
    }

private slots:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void init()
    {
        // Tests below expect exactly one save or none, which needs a request log and a
        // configuration that start afresh for each data row.
        m_fixture.reset();
        m_fixture.signIn(kSara);
    }

    void aFieldsRow_data()
    {
        QTest::addColumn<QString>("as");
        QTest::addColumn<bool>("required");
        QTest::addColumn<QString>("text");
        QTest::newRow("mandatory name") << "1" << true << "نام * (نام کاربر)";
        // The star stands between two spaces that stay when it is absent, so an optional field has
        // a double space before its kind.
        QTest::newRow("optional mail") << "2" << false << "نام  (ایمیل)";
        QTest::newRow("phone") << "3" << true << "نام * (شماره تلفن)";
        QTest::newRow("nothing") << "0" << false << "نام  ";
        // The minus sign stays and the 1 after it still turns into the label of kind "1", so a
        // cleared kind does not read as "nothing".
        QTest::newRow("cleared") << "-1" << false << "نام  -(نام کاربر)";
    }
    void aFieldsRow()
    {
        QFETCH(QString, as);
        QFETCH(bool, required);
        QFETCH(QString, text);
        QCOMPARE(fieldRowText(MField{QStringLiteral("نام"), as, required}), text);
    }

    // The form as stored; the switch, the message, a new field, an edited one
    // and OK: one whole-widget save under Sara's au with only this form's
    // keys changed, and the screen closes.
    void theMainRoad_data() { bothForms(); }
    void theMainRoad()
    {
        QFETCH(bool, offline);
        const Keys k = keysOf(offline);
        const MWidget w = widget();
        // A copy of the whole configuration. Only three of its keys are changed further down, so
        // the final comparison also catches a save that altered any other key.
        nlohmann::json expected = stored();
        FormsScreen s(offline, w);
        QVERIFY(s.show());
        if (offline) {
            QCOMPARE(s.rows(), 1);
            QCOMPARE(s.rowText(0), QStringLiteral("تلفن * (شماره تلفن)"));
            QCOMPARE(s.message()->toPlainText(), QStringLiteral("اکنون آنلاین نیستیم.\nپیام بگذارید تا پاسخ دهیم."));
        } else {
            QCOMPARE(s.rows(), 2);
            QCOMPARE(s.rowText(0), QStringLiteral("نام * (نام کاربر)"));
            QCOMPARE(s.rowText(1), QStringLiteral("ایمیل  (ایمیل)"));
        }
        QVERIFY(s.show()->showMessage);

        s.flipShowMessage();
        QVERIFY(!s.show()->showMessage);
        QVERIFY(!s.page->body()->findChild<FormSwitch *>()->value());
        s.typeMessage(QStringLiteral("Hello"));

        s.openNew();
        QVERIFY(s.editing());
        // A new field is not in the list yet, so there is nothing for the bin to remove.
        QVERIFY(!s.page->editor()->deleteButton()->isEnabled());
        s.typeTitle(QStringLiteral("City"));
        s.click(s.page->editor()->mandatorySwitch()->toggle());
        s.click(s.page->editor()->chip(3));
        s.click(s.page->editor()->okButton());
        QVERIFY(s.show());
        // New fields go to the end, so the new row's index equals the old row count: 1 for the
        // offline form, 2 for pre-chat.
        const int added = offline ? 1 : 2;
        QCOMPARE(s.rows(), added + 1);
        QCOMPARE(s.rowText(added), QStringLiteral("City * (شماره تلفن)"));
        // The new form body takes the message typed before the editor opened.
        QCOMPARE(s.message()->toPlainText(), QStringLiteral("Hello"));

        // The first field, its chosen kind tapped again: none chosen.
        s.openRow(0);
        QVERIFY(s.editing());
        QCOMPARE(s.page->editor()->titleInput()->text(), offline ? QStringLiteral("تلفن") : QStringLiteral("نام"));
        QCOMPARE(s.page->editor()->kind(), offline ? 3 : 1);
        QVERIFY(s.page->editor()->required());
        // Tapping the chosen chip clears it. The first offline field is of kind 3 and the first
        // pre-chat field of kind 1, so the chip to tap differs.
        s.click(s.page->editor()->chip(offline ? 3 : 1));
        QCOMPARE(s.page->editor()->kind(), -1);
        for (int i = 0; i < 4; ++i)
            QVERIFY(!s.page->editor()->chip(i)->isChecked());
        s.click(s.page->editor()->okButton());
        // Saving an existing field replaces it in place; the count would grow if it were appended.
        QCOMPARE(s.rows(), added + 1);

        s.ok();
        QTRY_VERIFY(!s.open());
        // Empty unless there was exactly one save and it carried Sara's au and this widget's id,
        // name, title and content, so the next check covers all of that.
        const QString config = onlySavedConfig(m_fixture, w);
        QVERIFY(!config.isEmpty());
        expected[k.showMessage] = "false";
        expected[k.message] = "Hello";
        // The first field keeps its title and its required flag and only its kind becomes "-1".
        // The pre-chat mail field was not opened and must come back as it was.
        if (offline)
            expected[k.fields] = {field("تلفن", "-1", true), field("City", "3", true)};
        else
            expected[k.fields] = {field("نام", "-1", true), field("ایمیل", "2", false), field("City", "3", true)};
        QVERIFY(sameJson(nlohmann::json::parse(config.toStdString()), expected));
        QVERIFY(sameJson(stored(), expected));
    }

    // OK with nothing changed still sends the whole widget, once.
    void anUnchangedFormIsSavedOnce_data() { bothForms(); }
    void anUnchangedFormIsSavedOnce()
    {
        QFETCH(bool, offline);
        const nlohmann::json before = stored();
        FormsScreen s(offline, widget());
        s.ok();
        // The second press comes while the first save is still on its way and must not start
        // another.
        s.ok();
        QTRY_VERIFY(!s.open());
        // Leaves time for a second request to arrive; counting at once could miss it.
        QTest::qWait(200);
        QCOMPARE(m_fixture.requestsTo(QStringLiteral("wi/edit.php")).size(), 1u);
        QVERIFY(sameJson(stored(), before));
    }

    // Refused or unanswered: said so, the screen and the operator's edits stay;
    // a later OK saves them.
    void aFailedSaveIsReported_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("text");
        for (const bool offline : {false, true}) {
            const char *form = offline ? "offline" : "pre-chat";
            // Each form is named for what it is, not as the widget.
            const QString what = offline ? QStringLiteral("فرم حالت آفلاین") : QStringLiteral("فرم قبل از شروع چت");
            // The expected texts come from refusalText itself, so rewording a message does not
            // break these rows. The flag is true for a refusal and false when no usable answer
            // came, which is why the dropped and server-error rows share one text.
            const QString refused = refusalText(Refusal{what, true, InputKept::Here, {}});
            const QString unreachable = refusalText(Refusal{what, false, InputKept::Here, {}});
            QTest::addRow("%s refused", form) << offline << "refuse" << refused;
            QTest::addRow("%s dropped", form) << offline << "drop" << unreachable;
            QTest::addRow("%s server error", form) << offline << "error" << unreachable;
        }
    }
    void aFailedSaveIsReported()
    {
        QFETCH(bool, offline);
        QFETCH(QString, fault);
        QFETCH(QString, text);
        const Keys k = keysOf(offline);
        const nlohmann::json before = stored();
        FormsScreen s(offline, widget());
        s.typeMessage(QStringLiteral("Kept"));
        // Set after the widget has loaded, and on the save address alone, so only the save is
        // affected.
        m_fixture.standIn().fault(QStringLiteral("wi/edit.php"), fault);
        // There is no wait between this click and the next check, so the save is still pending
        // when the controls are looked at.
        s.ok();
        // Nothing can be typed into a save on its way.
        QVERIFY(!s.page->body()->isEnabled() && !s.page->okButton()->isEnabled());
        AlertDialog *alert = waitForAlert(5000);
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("خطا"));
        QCOMPARE(alert->text(), text);
        QVERIFY(pressAction(alert, QStringLiteral("تائید")));
        // Gives the screen time to close wrongly after the alert, so that the next check means
        // something.
        QTest::qWait(200);
        QVERIFY(s.open());
        QVERIFY(s.show() && !s.show()->saving);
        QVERIFY(s.page->okButton()->isEnabled() && s.page->body()->isEnabled());
        QCOMPARE(s.message()->toPlainText(), QStringLiteral("Kept"));
        QVERIFY(sameJson(stored(), before));

        // An empty fault name lifts the fault. The retry then uses the text still on the screen,
        // with nothing typed again.
        m_fixture.standIn().fault(QStringLiteral("wi/edit.php"), QString());
        s.ok();
        QTRY_VERIFY(!s.open());
        QCOMPARE(str(stored()[k.message]), QStringLiteral("Kept"));
    }

    // Back sends nothing.
    void backSendsNothing_data() { bothForms(); }
    void backSendsNothing()
    {
        QFETCH(bool, offline);
        const nlohmann::json before = stored();
        FormsScreen s(offline, widget());
        s.typeMessage(QStringLiteral("Dropped"));
        s.flipShowMessage();
        s.click(s.page->backButton());
        QTRY_VERIFY(!s.open());
        // A save sent on the way out would arrive after the screen has gone, so the count waits a
        // little.
        QTest::qWait(200);
        QCOMPARE(m_fixture.requestsTo(QStringLiteral("wi/edit.php")).size(), 0u);
        QVERIFY(sameJson(stored(), before));
    }

    // The offline form writes "om_showWidget" back as it read it, through
    // any number of switch changes.
    void theShowWidgetValueIsKept_data()
    {
        QTest::addColumn<QString>("au");
        QTest::addColumn<QString>("showWidget");
        QTest::newRow("on") << kShopWidget << "true";
        // The second widget stores "false", so a form that simply wrote "true" each time would
        // fail this row.
        QTest::newRow("off") << kBlogWidget << "false";
    }
    void theShowWidgetValueIsKept()
    {
        QFETCH(QString, au);
        QFETCH(QString, showWidget);
        FormsScreen s(true, widget(au));
        // An odd number of flips, so the show-message switch ends opposite to where it began while
        // showWidget must still have its first value.
        for (int i = 0; i < 3; ++i)
            s.flipShowMessage();
        // Compared as an optional, so a value that was never read (nullopt) fails too and does not
        // pass for false.
        QCOMPARE(s.show()->showWidget, std::optional<bool>(showWidget == QLatin1String("true")));
        s.ok();
        QTRY_VERIFY(!s.open());
        QCOMPARE(str(stored(au)["om_showWidget"]), showWidget);
    }

    // A switch's label is in the navigation title's font, on the form and
    // in its field editor alike.
    void switchLabelsAreInTheTitleFont_data()
    {
        QTest::addColumn<bool>("editor");
        QTest::newRow("form") << false;
        QTest::newRow("field editor") << true;
    }
    void switchLabelsAreInTheTitleFont()
    {
        QFETCH(bool, editor);
        FormsScreen s(false, widget());
        QVERIFY(QTest::qWaitForWindowExposed(s.page->window()));
        if (editor) {
            s.openNew();
            QVERIFY(s.editing());
        }
        QWidget *shown = editor ? static_cast<QWidget *>(s.page->editor()) : s.page->body();
        // The editor has only just been opened, so visibility is polled before the labels are
        // examined.
        QTRY_VERIFY(shown->isVisible() && shown->findChild<ToggleSwitch *>()->isVisible());
        // Returns the labels that differ, so an empty list is a pass and a failure names the
        // labels.
        const QStringList off = switchLabelsNotIn(editor ? static_cast<QWidget *>(s.page->editor()) : s.page->body(),
                                                  theme::navTitleFont());
        QVERIFY2(off.isEmpty(), qPrintable(off.join(QStringLiteral("; "))));
    }

    // The field editor's close, OK and bin stand together in the middle.
    void theEditorsButtonsStandTogether()
    {
        FormsScreen s(false, widget());
        QVERIFY(QTest::qWaitForWindowExposed(s.page->window()));
        s.openNew();
        QVERIFY(s.editing());
        FieldEditor *editor = s.page->editor();
        // The row's geometry is measured next, and it means little until the buttons are laid out
        // and visible.
        QTRY_VERIFY(editor->isVisible() && editor->deleteButton()->isVisible());
        const QString differs = closeOkBinRowDiffers(editor->closeButton(), editor->okButton(), editor->deleteButton(),
                                                     theme::kSettingsSpacing);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    // The editor: an empty title does nothing; the close icon leaves the
    // field as it was; the bin removes that one field, also beside its twin.
    void theFieldEditor()
    {
        // Patched before widget() is called below, because the screen works on the copy loaded
        // then. The first two fields are identical on purpose and the third has a kind that
        // matches no chip.
        m_fixture.patchConfig(kShopWidget, {{"bs_fields", nlohmann::ordered_json::array({
                                                               {{"title", "a"}, {"as", "1"}, {"required", "true"}},
                                                               {{"title", "a"}, {"as", "1"}, {"required", "true"}},
                                                               {{"title", "b"}, {"as", "x"}, {"required", "false"}}})}});
        FormsScreen s(false, widget());
        QCOMPARE(s.rows(), 3);

        s.openNew();
        s.click(s.page->editor()->okButton());
        QVERIFY(s.editing());
        // A title of blanks alone counts as empty: OK must leave the editor open.
        s.typeTitle(QStringLiteral("   "));
        s.click(s.page->editor()->okButton());
        QVERIFY(s.editing());
        s.click(s.page->editor()->closeButton());
        QVERIFY(s.show());
        QCOMPARE(s.rows(), 3);

        // A kind the console does not know: no chip chosen.
        s.openRow(2);
        QCOMPARE(s.page->editor()->kind(), -1);
        s.typeTitle(QStringLiteral("changed"));
        s.click(s.page->editor()->closeButton());
        // The typed title is gone. The kind "x" has no label and is shown as it stands, after the
        // double space of an optional field.
        QCOMPARE(s.rowText(2), QStringLiteral("b  x"));

        // The second of the twins. Removal by matching content would take both and leave one row;
        // two rows titled a and b show that a single field went.
        s.openRow(1);
        QVERIFY(s.page->editor()->deleteButton()->isEnabled());
        s.click(s.page->editor()->deleteButton());
        QVERIFY(s.show());
        QCOMPARE(s.rows(), 2);
        QCOMPARE(s.show()->fields[0].title, QStringLiteral("a"));
        QCOMPARE(s.show()->fields[1].title, QStringLiteral("b"));
    }

    // Opened from the hub, a form edits its own copy: what is left with Back
    // never reaches the hub's record, so no later whole-widget save sends it.
    void theHubsRecordKeepsAbandonedEditsOut_data()
    {
        QTest::addColumn<QString>("row");
        QTest::newRow("pre-chat") << "Before Start Messaging";
        QTest::newRow("offline") << "OfflineMode";
    }
    void theHubsRecordKeepsAbandonedEditsOut()
    {
        QFETCH(QString, row);
        HubOnStack h;
        // A copy, since config() returns a reference into the hub's live record and would follow
        // any change to it.
        const WiConfig before = h.config();
        VisitorFormScreen *page = h.open<VisitorFormScreen>(row);
        QVERIFY(page);
        page->body()->messageField()->setPlainText(QStringLiteral("Abandoned"));
        QCoreApplication::processEvents();
        QTest::mouseClick(page->body()->newFieldButton(), Qt::LeftButton);
        // Handed straight to the bloc, without the editor's widgets, to add a field to the page's
        // own copy.
        page->bloc()->add(FormFieldSave{MField{QStringLiteral("Abandoned"), QStringLiteral("0"), false}, "new"});
        const WiConfig &edited = page->bloc()->widget().config;
        // Either message will do, as only the opened form's changes. Without this check the
        // comparisons with the hub would also pass if the edits had never reached the page.
        QVERIFY(edited.bsMessage == QStringLiteral("Abandoned") || edited.omMessage == QStringLiteral("Abandoned"));
        const WiConfig &seen = h.config();
        QCOMPARE(seen.bsMessage, before.bsMessage);
        QCOMPARE(seen.omMessage, before.omMessage);
        QCOMPARE(seen.bsFields.size(), before.bsFields.size());
        QCOMPARE(seen.omFields.size(), before.omFields.size());
        QVERIFY(h.back());
        // Time for a save sent by leaving the page to show up; the hub's record is then read a
        // second time.
        QTest::qWait(300);
        QCOMPARE(m_fixture.requestsTo(QStringLiteral("wi/edit.php")).size(), 0u);
        QCOMPARE(h.config().bsMessage, before.bsMessage);
        QCOMPARE(h.config().omFields.size(), before.omFields.size());
    }

    // A save the server took goes into the hub's record even when the hub's
    // reload after it fails, so a later whole-widget save keeps it.
    void aSavedFormReachesTheHubsRecord_data() { theHubsRecordKeepsAbandonedEditsOut_data(); }
    void aSavedFormReachesTheHubsRecord()
    {
        QFETCH(QString, row);
        const bool offline = row == QLatin1String("OfflineMode");
        HubOnStack h;
        VisitorFormScreen *page = h.open<VisitorFormScreen>(row);
        QVERIFY(page);
        page->body()->messageField()->setPlainText(QStringLiteral("Saved"));
        // Set only now because opening the hub needs this request to work. From here on a reload
        // cannot bring the saved message.
        m_fixture.standIn().fault(QStringLiteral("wi/get.php"), QStringLiteral("drop"));
        QCoreApplication::processEvents();
        QTest::mouseClick(page->okButton(), Qt::LeftButton);
        QTRY_COMPARE(h.window.stack()->top(), h.hub);
        QTRY_VERIFY(m_fixture.requestsTo(QStringLiteral("wi/get.php")).size() >= 1u);
        // Lets the failed reload run its course, so the check below also catches a hub that throws
        // away its record on failure.
        QTest::qWait(300);
        const WiConfig &seen = h.config();
        QCOMPARE(offline ? seen.omMessage : seen.bsMessage, QStringLiteral("Saved"));
        m_fixture.standIn().fault(QStringLiteral("wi/get.php"), QString());
    }

    // Fields added on one form stay out of the other's list.
    void theFormsKeepApart_data() { bothForms(); }
    void theFormsKeepApart()
    {
        QFETCH(bool, offline);
        const Keys k = keysOf(offline);
        // Copied before the save, to compare with the same list afterwards.
        const nlohmann::json other = stored()[k.otherFields];
        FormsScreen s(offline, widget());
        s.openNew();
        s.typeTitle(QStringLiteral("Extra"));
        s.click(s.page->editor()->okButton());
        s.ok();
        QTRY_VERIFY(!s.open());
        QVERIFY(sameJson(stored()[k.otherFields], other));
        // Read from the end of the list, where new fields go. With no chip tapped the kind is "0",
        // unlike the "-1" left by tapping a chosen chip off.
        QVERIFY(sameJson(stored()[k.fields].back(), field("Extra", "0", false)));
    }
};

// Supplies main() with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(TestVisitorForms)
#include "tst_visitor_forms.moc"
