// The visitor panel over the stand-in service: details and their saving,
// tags, and the visits, location and rating shown on demand.

#include "gen_l10n/app_localizations.h"
#include "panel_fixture.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/chat_info_screen/chat_info_screen.h"
#include "ui/chat_info_screen/visits_list.h"
#include "ui/utils/widgets/centred_panel.h"
#include "ui/utils/core/document_uploads.h"
#include "ui/utils/core/shown_text.h"
#include "ui/utils/widgets/input_rows.h"
#include "ui/utils/widgets/global_focus.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QToolButton>

using namespace lumeno;
using namespace paneltest;

namespace {

// Goes through key events rather than setText, so the input sees an edit as from an operator;
// QLineEdit emits textEdited only for such edits. The whole old text is selected first and gives
// way to the new one.
void retype(QLineEdit *input, const QString &text)
{
    input->setFocus();
    input->selectAll();
    // keyClicks with no characters would send no key and leave the selected text standing, so a
    // single Backspace deletes it.
    if (text.isEmpty())
        QTest::keyClick(input, Qt::Key_Backspace);
    else
        QTest::keyClicks(input, text);  // replaces the selection
}

// A missing row yields the marker "<no row>", so a comparison fails with a readable value instead
// of following a null pointer.
QString rowValue(const ChatInfoScreen &panel, const char *name)
{
    DataText *row = panel.row(QLatin1String(name));
    return row ? row->value() : QStringLiteral("<no row>");
}

// False both for a missing row and for a hidden one. isVisibleTo asks whether the row would show
// if the panel did, so the panel's own visibility plays no part; it takes a non-const widget,
// hence the cast.
bool rowShown(const ChatInfoScreen &panel, const char *name)
{
    DataText *row = panel.row(QLatin1String(name));
    return row && row->isVisibleTo(const_cast<ChatInfoScreen *>(&panel));
}

// Text that decodeTags rejects becomes the list "<bad>", which keeps broken tags from passing for
// a visitor without tags.
QStringList tagsOf(const nlohmann::json &visitor)
{
    return decodeTags(QString::fromStdString(visitor.value("tags", std::string()))).value_or(QStringList{"<bad>"});
}

}  // namespace

class TestChatInfoScreen : public QObject, protected PanelFixture {
    Q_OBJECT

    std::unique_ptr<ChatInfoScreen> open(const VisitorPtr &visitor, bool pushed = false)
    {
        // With pushed set the panel has a back button, otherwise backButton() is null. The panel
        // is really shown because many checks use isVisible(), which is false for the children of
        // a hidden window.
        auto panel = std::make_unique<ChatInfoScreen>(pushed, false, kSara, visitor);
        panel->resize(360, 900);
        panel->show();
        return panel;
    }

    // The operator types a new phone and saves: what the service received.
    QList<nlohmann::json> saveANewPhone(ChatInfoScreen &panel)
    {
        // The button hiding is taken as the sign that the save went through, as a failed one
        // leaves it visible. If it doesn't appear, or is still there after 10 seconds, the list
        // comes back empty and the caller's check for exactly one request fails.
        retype(panel.phoneController(), QStringLiteral("09350000000"));
        if (!panel.saveButton()->isVisible())
            return {};
        panel.saveButton()->click();
        if (!QTest::qWaitFor([&] { return !panel.saveButton()->isVisible(); }, 10000))
            return {};
        return payloadsTo("vi/set-data.php");
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Has to come before the first panel: the cases compare literal English texts such as
        // "Back" and "Error".
        AppLocalizations::install(std::make_unique<AppLocalizationsEn>());
        startStandIn();
        tellLateUploadFailures();
    }
    void init() { freshCase(); }
    // Runs after each case and each data row, failed ones too. An alert left open could otherwise
    // be taken by the next case for its own, or break its check that there is none.
    void cleanup() { closeAlerts(); }

    void showsTheVisitorAsStored()
    {
        const VisitorPtr maryam = loadVisitor(kMaryam);
        QVERIFY(maryam);
        auto panel = open(maryam);
        QVERIFY(panel->showsContent());
        QCOMPARE(panel->nameController()->text(), QStringLiteral("مریم احمدی"));
        QCOMPARE(panel->phoneController()->text(), QStringLiteral("09121234567"));
        QCOMPARE(panel->mailController()->text(), QStringLiteral("maryam@example.test"));
        QCOMPARE(rowValue(*panel, "infoIp"), QStringLiteral("5.160.12.44"));
        QCOMPARE(rowValue(*panel, "infoBrowser"), QStringLiteral("Chrome 124"));
        QCOMPARE(rowValue(*panel, "infoOs"), QStringLiteral("Windows 10"));
        QCOMPARE(panel->shownTags(), (QStringList{QStringLiteral("خرید"), QStringLiteral("پیگیری")}));
        QVERIFY(!panel->saveButton()->isVisible());
        QVERIFY(panel->statisticsButton()->isVisible());
        // The location and rating rows stay hidden until the statistics are asked for.
        QVERIFY(!rowShown(*panel, "infoLocation"));
        QVERIFY(!rowShown(*panel, "infoRating"));
        QVERIFY(!panel->backButton());
        // Shown from the box without asking the server.
        QVERIFY(payloadsTo("vi/get-vi-statics.php").isEmpty());

        auto page = open(maryam, true);
        QVERIFY(page->backButton() && page->backButton()->isVisible());
        QCOMPARE(page->backButton()->text(), QStringLiteral("Back"));
    }

    void inputsJoinTheFocusRegistry()
    {
        narrowLayout = false;
        auto panel = open(loadVisitor(kEmma));
        // The lookups run without a wait, so the four inputs must be registered by the time open()
        // returns. The keys are matched literally, including the space in "New TagIcon".
        QCOMPARE(focusNodes.value(QStringLiteral("infoVisitorName")).data(), panel->nameController());
        QCOMPARE(focusNodes.value(QStringLiteral("PhoneIcon")).data(), panel->phoneController());
        QCOMPARE(focusNodes.value(QStringLiteral("MailIcon")).data(), panel->mailController());
        QCOMPARE(focusNodes.value(QStringLiteral("New TagIcon")).data(), panel->tagController());
    }

    // Only the phone is edited in every row, and the name also where typedName is set; sentName is
    // what both the request and the service must then hold. For the nameless visitor that is an
    // empty name, although his input shows an address.
    void savesTheDetails_data()
    {
        QTest::addColumn<QString>("visitor");
        QTest::addColumn<bool>("nameless");
        QTest::addColumn<QString>("typedName");  // empty: the name input is left alone
        QTest::addColumn<QString>("sentName");
        QTest::newRow("named visitor") << kMaryam << false << QString() << QStringLiteral("مریم احمدی");
        QTest::newRow("named visitor renamed") << kMaryam << false << QStringLiteral("Maryam A.")
                                               << QStringLiteral("Maryam A.");
        // His IP stands in the name input, but it is no name.
        QTest::newRow("nameless visitor") << kLucas << true << QString() << QString();
        QTest::newRow("nameless visitor named") << kLucas << true << QStringLiteral("Lucas") << QStringLiteral("Lucas");
    }
    void savesTheDetails()
    {
        QFETCH(QString, visitor);
        QFETCH(bool, nameless);
        QFETCH(QString, typedName);
        QFETCH(QString, sentName);
        if (nameless)
            patchVisitor(visitor, {{"name", ""}});
        // Saving the details keeps the description the service holds.
        const std::string description = "مشتری همیشگی؛ سفارش ۴۵۲۱";
        patchVisitor(visitor, {{"descr", description}});
        const VisitorPtr v = loadVisitor(visitor);
        QVERIFY(v);
        auto panel = open(v);
        if (nameless)
            QCOMPARE(panel->nameController()->text(), v->ip);
        // The name is typed before the phone, so both edits go out in the one save that
        // saveANewPhone triggers.
        if (!typedName.isEmpty())
            retype(panel->nameController(), typedName);
        const auto sent = saveANewPhone(*panel);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(QString::fromStdString(sent[0].value("name", "<none>")), sentName);
        QCOMPARE(QString::fromStdString(sent[0].value("phone", "")), QStringLiteral("09350000000"));
        QCOMPARE(sent[0].value("desc", "<none>"), description);
        QCOMPARE(serverVisitor(visitor).value("descr", "<none>"), description);
        QCOMPARE(v->descr, QString::fromStdString(description));
        QCOMPARE(QString::fromStdString(serverVisitor(visitor).value("name", "<none>")), sentName);
        // A visitor still without a name goes on showing his IP in the input after the save; a
        // named one shows the name that was sent.
        QCOMPARE(panel->nameController()->text(), sentName.isEmpty() ? v->ip : sentName);
        QCOMPARE(v->phone, std::optional<QString>(QStringLiteral("09350000000")));
        // The new phone must be in the record in memory and also in the copy read back from disk.
        QCOMPARE(visitorOnDisk(visitor)->phone, std::optional<QString>(QStringLiteral("09350000000")));
    }

    // A field shows the beginning of a long stored text; saving another
    // field sends that text whole, as the service holds it.
    void aLongFieldIsSavedWhole_data()
    {
        // The field is used twice: as the JSON key to patch and compare, and to pick the input to
        // look at.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        // Beyond what a line input holds at all.
        QTest::newRow("name, one letter") << QStringLiteral("name") << QStringLiteral("x").repeated(40000);
        // Five characters, the space included, times 8000 make 40000 again, but in UTF-8 each
        // letter takes two bytes, so the stored text is 72000 bytes long. A limit applied to bytes
        // instead of characters would show up here.
        QTest::newRow("name, persian letters") << QStringLiteral("name") << QStringLiteral("سلام ").repeated(8000);
        // The domain comes at the very end, so a cut text would lose it. The + binds tighter than
        // <<, so the row gets one string of 40013 characters.
        QTest::newRow("mail") << QStringLiteral("mail") << QStringLiteral("m").repeated(40000) + QStringLiteral("@example.test");
    }
    void aLongFieldIsSavedWhole()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        patchVisitor(kMaryam, {{field.toStdString(), text.toStdString()}});
        const VisitorPtr v = loadVisitor(kMaryam);
        QVERIFY(v);
        auto panel = open(v);
        QLineEdit *input = field == u"name" ? panel->nameController() : panel->mailController();
        // One more than the limit, for the ellipsis (U+2026) that marks the cut. Without that last
        // character, the shown text must be a plain beginning of the stored one.
        QVERIFY(input->text().size() <= kShownLineLength + 1);
        QVERIFY(input->text().endsWith(QChar(0x2026)));
        QVERIFY(text.startsWith(input->text().chopped(1)));
        // Shortening the text for display must not count as an edit.
        QVERIFY(!panel->saveButton()->isVisible());

        const auto sent = saveANewPhone(*panel);
        QCOMPARE(sent.size(), 1);
        const QString held = QString::fromStdString(sent[0].value(field.toStdString(), "<none>"));
        // A mismatch reports the two lengths, such as 32767 of 40000 characters, which tells at
        // once whether the text was cut.
        QVERIFY2(held == text, qPrintable(QStringLiteral("%1 of %2 characters").arg(held.size()).arg(text.size())));
        QCOMPARE(QString::fromStdString(serverVisitor(kMaryam).value(field.toStdString(), "<none>")), text);
    }

    // Whether Save shows depends on the difference from the stored details, not on the input
    // having been touched: a change brings the button up and typing the old address again takes it
    // away.
    void typingBackTheStoredDetailsHidesSave()
    {
        auto panel = open(loadVisitor(kEmma));
        retype(panel->mailController(), QStringLiteral("other@example.test"));
        QVERIFY(panel->saveButton()->isVisible());
        retype(panel->mailController(), QStringLiteral("emma@example.test"));
        QVERIFY(!panel->saveButton()->isVisible());
    }

    void anUnknownAddressNeverShowsSave()
    {
        patchVisitor(kEmma, {{"ip", "NaN"}});
        auto panel = open(loadVisitor(kEmma));
        retype(panel->phoneController(), QStringLiteral("0912"));
        // Shows that the typing did register, so the button is hidden because of the address "NaN"
        // and not for want of an edit.
        QVERIFY(panel->edited());
        QVERIFY(!panel->saveButton()->isVisible());
    }

    // A refusal is an answer from the service, a drop is the lack of one; the operator must get
    // the same alert and keep the typed phone in both.
    void aSaveThatFailsKeepsTheInput_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("refused") << QStringLiteral("refuse");
        QTest::newRow("connection dropped") << QStringLiteral("drop");
    }
    void aSaveThatFailsKeepsTheInput()
    {
        QFETCH(QString, fault);
        const VisitorPtr emma = loadVisitor(kEmma);
        auto panel = open(emma);
        m_standIn.fault(QStringLiteral("vi/set-data.php"), fault);
        retype(panel->phoneController(), QStringLiteral("0912"));
        panel->saveButton()->click();
        AlertDialog *alert = waitForAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("Error"));
        // The expected text is built by refusalText itself, so this checks which refusal was told,
        // not its wording. InputKept::Here goes with the phone still standing in the input.
        QCOMPARE(alert->text(), refusalText(Refusal{QStringLiteral("the visitor's details"), true, InputKept::Here, {}}));
        QCOMPARE(panel->phoneController()->text(), QStringLiteral("0912"));
        QVERIFY(panel->saveButton()->isVisible());
        // The button must be out of its waiting look, ready for another try. The cast holds only
        // as long as the panel makes its save button a FilledButton.
        QVERIFY(!static_cast<FilledButton *>(panel->saveButton())->isWaiting());
        // Emma had no phone, and a failed save must not leave the typed one in her record.
        QCOMPARE(emma->phone, std::nullopt);
    }

    // Each row either adds or deletes: a deleted index of -1 selects adding, and the added text is
    // then submitted even when it is empty. Duplicates and the empty tag are accepted as tags like
    // others.
    void tagsAreAddedAndRemoved_data()
    {
        QTest::addColumn<QString>("stored");  // the visitor's tags on the service
        QTest::addColumn<QString>("added");   // submitted in the new-tag input, or
        QTest::addColumn<int>("deleted");     // the chip whose mark is pressed (-1: none)
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("add") << R"(["a"])" << "b" << -1 << QStringList{"a", "b"};
        QTest::newRow("add a duplicate") << R"(["a"])" << "a" << -1 << QStringList{"a", "a"};
        QTest::newRow("add the empty tag") << R"(["a"])" << "" << -1 << QStringList{"a", ""};
        QTest::newRow("add to none") << R"([])" << "b" << -1 << QStringList{"b"};
        QTest::newRow("delete") << R"(["a","b"])" << QString() << 0 << QStringList{"b"};
        // The first occurrence goes, whichever chip was pressed.
        QTest::newRow("delete a duplicate") << R"(["a","b","a"])" << QString() << 2 << QStringList{"b", "a"};
    }
    void tagsAreAddedAndRemoved()
    {
        QFETCH(QString, stored);
        QFETCH(QString, added);
        QFETCH(int, deleted);
        QFETCH(QStringList, expected);
        patchVisitor(kEmma, {{"tags", stored.toStdString()}});
        const VisitorPtr emma = loadVisitor(kEmma);
        auto panel = open(emma);
        if (deleted < 0) {
            panel->tagController()->setText(added);
            QTest::keyClick(panel->tagController(), Qt::Key_Return);
            // Checked without a wait: the input empties on Return itself, not when the service
            // answers.
            QCOMPARE(panel->tagController()->text(), QString());
        } else {
            // In the duplicate row, pressing chip 2 of a, b, a removes the "a" at index 0 and
            // leaves b, a. Removal by position would give a, b, so the order of the expected list
            // matters.
            QVERIFY(panel->deleteChip(deleted));
        }
        // Only the chips are waited for. The comparisons after it run at once and so rely on the
        // service, the record and the disk being up to date by the time the chips are.
        QTRY_COMPARE(panel->shownTags(), expected);
        QCOMPARE(tagsOf(serverVisitor(kEmma)), expected);
        QCOMPARE(decodeTags(emma->tags), std::optional(expected));
        QVERIFY(!AlertDialog::current());
        QCOMPARE(decodeTags(visitorOnDisk(kEmma)->tags), std::optional(expected));
    }

    void aTagChangeThatFailsShowsTheStoredTags_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("add");
        // Four faults, each with an add and a delete, give eight rows with names like "refuse,
        // add". All of them must end in the same alert and the same tags.
        for (const char *fault : {"refuse", "drop", "error", "malformed"}) {
            QTest::addRow("%s, add", fault) << QString::fromLatin1(fault) << true;
            QTest::addRow("%s, delete", fault) << QString::fromLatin1(fault) << false;
        }
    }
    void aTagChangeThatFailsShowsTheStoredTags()
    {
        QFETCH(QString, fault);
        QFETCH(bool, add);
        const VisitorPtr maryam = loadVisitor(kMaryam);
        // The stored text is kept raw for the record and the disk, which must match it exactly,
        // and decoded for the chips and the service. value() throws if the sample's tags don't
        // decode.
        const QString before = maryam->tags;
        const QStringList shown = decodeTags(before).value();
        auto panel = open(maryam);
        m_standIn.fault(QStringLiteral("vi/set-tags.php"), fault);
        if (add) {
            panel->tagController()->setText(QStringLiteral("ویژه"));
            QTest::keyClick(panel->tagController(), Qt::Key_Return);
        } else {
            QVERIFY(panel->deleteChip(0));
        }
        AlertDialog *alert = waitForAlert(5000);
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("Error"));
        // Unlike the details, where the typed text stays in the input (InputKept::Here), a failed
        // tag change falls back to the stored tags, hence InputKept::Stored.
        QCOMPARE(alert->text(), refusalText(Refusal{QStringLiteral("the tags"), true, InputKept::Stored, {}}));
        QCOMPARE(panel->shownTags(), shown);
        QCOMPARE(maryam->tags, before);
        QCOMPARE(tagsOf(serverVisitor(kMaryam)), shown);
        closeAlerts();
        QCOMPARE(visitorOnDisk(kMaryam)->tags, before);
    }

    // The panel goes (another visitor is shown) while a save of Maryam's is
    // out: the service still gets it and her record takes its answer; a
    // refusal, told over whatever is shown, names whose change it was.
    void aSaveOutlivesThePanel_data()
    {
        // The tags column picks which of the two requests is held; the answer column is what it
        // meets once let go, where an empty one means that it succeeds.
        QTest::addColumn<bool>("tags");
        QTest::addColumn<QString>("answer");
        QTest::newRow("details") << false << QString();
        QTest::newRow("details refused") << false << QStringLiteral("refuse");
        QTest::newRow("tags") << true << QString();
        QTest::newRow("tags refused") << true << QStringLiteral("refuse");
    }
    void aSaveOutlivesThePanel()
    {
        QFETCH(bool, tags);
        QFETCH(QString, answer);
        // Both records as the box holds them, read once.
        const VisitorPtr maryam = loadVisitor(kMaryam);
        const VisitorPtr emma = WidgetRepository::instance().getVisitor(kEmma);
        QVERIFY(emma);
        const QString tagsBefore = maryam->tags;
        auto panel = open(maryam);
        QTRY_VERIFY(panel->showsContent());
        const char *path = tags ? "vi/set-tags.php" : "vi/set-data.php";
        // The request gets no answer while it is held, which leaves time to destroy the panel in
        // the middle of the save.
        m_standIn.fault(QString::fromLatin1(path), QStringLiteral("hold"));
        const QString phone = QStringLiteral("09350000000");
        if (tags) {
            panel->tagController()->setText(QStringLiteral("vip"));
            QTest::keyClick(panel->tagController(), Qt::Key_Return);
        } else {
            retype(panel->phoneController(), phone);
            panel->saveButton()->click();
        }
        QTRY_COMPARE(payloadsTo(path).size(), 1);
        // Emma's panel opens before Maryam's is destroyed, so a window is there throughout for an
        // alert to appear over.
        auto other = open(emma);
        panel.reset();
        // Proves that the save is still under way with its panel gone; had it ended earlier, the
        // checks below would say nothing about outliving.
        QVERIFY(Outbox::instance().busy());

        // Replaces the hold, so the waiting request now goes through or is refused.
        m_standIn.fault(QString::fromLatin1(path), answer);
        if (answer.isEmpty()) {
            if (tags) {
                QTRY_VERIFY(tagsOf(serverVisitor(kMaryam)).contains(QStringLiteral("vip")));
                QTRY_VERIFY(decodeTags(maryam->tags).value_or(QStringList()).contains(QStringLiteral("vip")));
            } else {
                QTRY_COMPARE(QString::fromStdString(serverVisitor(kMaryam).value("phone", "")), phone);
                QTRY_COMPARE(maryam->phone, std::optional<QString>(phone));
            }
            // A success must clear the outbox and stay silent, since an alert is meant for
            // refusals only.
            QTRY_VERIFY(!Outbox::instance().busy());
            QVERIFY(!AlertDialog::current());
        } else {
            AlertDialog *alert = waitForAlert(5000);
            QVERIFY(alert);
            // Emma's panel is the one on screen, so the alert has to name Maryam: for a tag change
            // it must contain "the tags of مریم احمدی".
            const QString whose = (tags ? QStringLiteral("the tags of ") : QStringLiteral("the details of "))
                                  + *maryam->name;
            QVERIFY2(alert->text().contains(whose), qPrintable(alert->text()));
            // A refused change must leave no trace in her record: the old tags are back, and the
            // phone isn't the one typed.
            if (tags)
                QCOMPARE(maryam->tags, tagsBefore);
            else
                QVERIFY(maryam->phone != std::optional<QString>(phone));
        }
    }

    // Two saves of different kinds in a row on one panel: the tag change must still work after the
    // details were saved, and must not undo them.
    void tagsStillChangeAfterASave()
    {
        const VisitorPtr emma = loadVisitor(kEmma);
        auto panel = open(emma);
        retype(panel->phoneController(), QStringLiteral("0912"));
        panel->saveButton()->click();
        QTRY_VERIFY(!panel->saveButton()->isVisible());
        panel->tagController()->setText(QStringLiteral("vip"));
        QTest::keyClick(panel->tagController(), Qt::Key_Return);
        QTRY_COMPARE(panel->shownTags(), QStringList{QStringLiteral("vip")});
        QVERIFY(!AlertDialog::current());
        // Read from disk once, after both changes, so the tag and the phone must stand in the same
        // stored record; writing the tag from an older copy would lose the phone.
        const VisitorPtr onDisk = visitorOnDisk(kEmma);
        QCOMPARE(onDisk->tags, QStringLiteral(R"(["vip"])"));
        QCOMPARE(onDisk->phone, std::optional<QString>(QStringLiteral("0912")));
    }

    void statisticsOnDemand_data()
    {
        QTest::addColumn<QString>("visitor");
        QTest::addColumn<QString>("ip");  // replaces the sample's; empty keeps it
        QTest::addColumn<QString>("visits");
        QTest::addColumn<QString>("activeOn");
        QTest::addColumn<QString>("location");  // empty: no row
        QTest::addColumn<QString>("rating");    // empty: no row
        QTest::newRow("rated, located") << kMaryam << QStringLiteral("203.0.113.7") << "3"
                                        << "https://books.example.test/cart" << "Iran, Tehran, Tehran" << "5";
        QTest::newRow("unrated, unknown address") << kEmma << QString() << "1"
                                                  << "https://books.example.test/shipping" << QString() << QString();
        // A part the lookup lacks reads "null", as the lookup's text form has it.
        QTest::newRow("located without a region") << kLucas << QStringLiteral("192.0.2.5") << "2"
                                                  << "https://travel.example.test/porto" << "Iran, null, Shiraz" << "4";
    }
    void statisticsOnDemand()
    {
        QFETCH(QString, visitor);
        QFETCH(QString, ip);
        QFETCH(QString, visits);
        QFETCH(QString, activeOn);
        QFETCH(QString, location);
        QFETCH(QString, rating);
        // Only rows with an address replace the sample's. Emma's row keeps hers, for which no
        // location is expected.
        if (!ip.isEmpty())
            patchVisitor(visitor, {{"ip", ip.toStdString()}});
        auto panel = open(loadVisitor(visitor));
        panel->statisticsButton()->click();
        // The button hides once the visits are in. The rows are then compared without another
        // wait, so location and rating must be in place by that moment too.
        QTRY_VERIFY(!panel->statisticsButton()->isVisible());
        QCOMPARE(rowValue(*panel, "infoVisits"), visits);
        QVERIFY(panel->activeOn()->text().contains(activeOn));
        // Checked in both directions: a row without a value must stay hidden, not show up empty.
        QCOMPARE(rowShown(*panel, "infoLocation"), !location.isEmpty());
        if (!location.isEmpty())
            QCOMPARE(rowValue(*panel, "infoLocation"), location);
        QCOMPARE(rowShown(*panel, "infoRating"), !rating.isEmpty());
        if (!rating.isEmpty())
            QCOMPARE(rowValue(*panel, "infoRating"), rating);
        const auto rateAsked = payloadsTo("vi/get-vi-rate.php");
        // One press asks for the rating exactly once, and the request carries the id of the
        // operator the panel was opened for.
        QCOMPARE(rateAsked.size(), 1);
        QCOMPARE(QString::fromStdString(rateAsked[0].value("opau", "")), kSara);
    }

    void refusedVisitsKeepTheButton()
    {
        auto panel = open(loadVisitor(kMaryam));
        m_standIn.fault(QStringLiteral("vi/get-vi-statics.php"), QStringLiteral("refuse"));
        panel->statisticsButton()->click();
        // The rating is asked for even though the visits are refused. Its request shows that the
        // load got under way, and the pause after it leaves time for the answers to be handled
        // before the buttons are checked.
        QTRY_COMPARE(payloadsTo("vi/get-vi-rate.php").size(), 1);
        QTest::qWait(100);
        QVERIFY(panel->statisticsButton()->isVisible());
        QVERIFY(!panel->infoButton()->isVisible());
    }

    void activeOnOpensOnlyWebPages_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://books.example.test/cart" << true;
        QTest::newRow("http") << "http://books.example.test/cart" << true;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("local file") << "file:///C:/Windows/System32/calc.exe" << false;
        QTest::newRow("other program") << "ms-settings:privacy" << false;
    }
    void activeOnOpensOnlyWebPages()
    {
        QFETCH(QString, page);
        QFETCH(bool, opens);
        // The tested page stands in the second and later visit, which is the one the active-on
        // label shows; the first is an ordinary web page and must not be opened in its place.
        nlohmann::json visitsList = nlohmann::json::array(
            {{{"id", "1"}, {"page", "https://books.example.test/"}, {"time", "2024-05-12 09:50:00"}},
             {{"id", "2"}, {"page", page.toStdString()}, {"time", "2024-05-12 09:55:00"}}});
        patchVisitor(kEmma, {{"visits", visitsList}});
        auto panel = open(loadVisitor(kEmma));
        panel->statisticsButton()->click();
        QTRY_VERIFY(panel->infoButton()->isVisible());
        // A press on the link; a page that is no web address shows as plain text.
        Q_EMIT panel->activeOn()->linkActivated(page);
        QCOMPARE(panel->activeOn()->text().contains(QLatin1String("<a ")), opens);
        // The signal was emitted for the pages without a link as well, so an empty list shows that
        // the handler itself turns them down, not merely that there was nothing to press.
        QCOMPARE(m_browser->opened, opens ? QList<QUrl>{QUrl(page)} : QList<QUrl>{});
    }

    void infoListsTheVisitsLastFirst()
    {
        auto panel = open(loadVisitor(kMaryam));
        panel->statisticsButton()->click();
        QTRY_VERIFY(panel->infoButton()->isVisible());
        QTest::mouseClick(panel->infoButton(), Qt::LeftButton);
        // The dialog pointer is tested first because it is null until the dialog has been made.
        QTRY_VERIFY(panel->visitDialog() && panel->visitDialog()->isVisible());
        // The console's one dialog, over a shade that dims the window.
        QCOMPARE(CentredPanel::current(), panel->visitDialog());
        QWidget *window = panel->window();
        auto *shade = window->findChild<QWidget *>(QStringLiteral("panelShade"));
        QVERIFY(shade && shade->isVisible());
        // The shade must cover the window completely; one sized to part of it would leave controls
        // undimmed beside the dialog.
        QCOMPARE(shade->geometry(), window->rect());
        QListView *list = panel->visitDialog()->list();
        QVERIFY(list);
        QStringList pages;
        // Read from the model in row order, so the last visit, the cart page, must be row 0 and
        // the first visited page the bottom row.
        for (int i = 0; i < list->model()->rowCount(); ++i)
            pages << list->model()->index(i, 0).data(VisitListModel::PageRole).toString();
        QCOMPARE(pages, (QStringList{"https://books.example.test/cart", "https://books.example.test/book/shahnameh",
                                     "https://books.example.test/"}));
        panel->visitDialog()->closeButton()->click();
        // Closing has to end with visitDialog() null, not just with a hidden dialog, and that may
        // take a turn of the event loop.
        QTRY_VERIFY(!panel->visitDialog());
    }
};

QTEST_MAIN(TestChatInfoScreen)
#include "tst_chat_info_screen.moc"
