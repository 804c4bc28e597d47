// The operator picker and the condition editor.
#include "data/operator.h"
#include "gen_l10n/app_localizations.h"
#include "ui/departments/departement_operators_screen.h"
#include "ui/utils/widgets/check_mark.h"
#include "ui/utils/widgets/form_switch.h"
#include "ui/utils/widgets/setting_rows.h"
#include "ui/widget_hooks/condition_maker_screen.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace lumeno;

namespace {

// Drives the operator picker and the condition editor directly, with made-up operators and teams,
// and checks what each gives through its signal after OK or after closing. The rules are kept in
// tables: a data method lists openings, taps or picks with the expected result, and its partner
// replays each row on a new dialog. A spy is attached before the confirming or closing call, since
// it records just what is sent after that. This helper makes one entry per id, named by the id in
// upper case.
QList<Di> operators(const QStringList &ids)
{
    QList<Di> out;
    for (const QString &id : ids) {
        Di di;
        di.au = QStringLiteral("w1");
        di.opAu = id;
        Operator op;
        op.au = id;
        op.name = id.toUpper();
        op.post = QStringLiteral("Support");
        di.opObj = op;
        out << di;
    }
    return out;
}

// Partner ids go in as given, repeats and unknown ones included, so a row can open the picker on
// a, x, y. The code and title are fixed because the picker test checks that both come back
// unchanged.
Team team(const QStringList &partners)
{
    Team t;
    t.code = QStringLiteral("d1");
    t.image = QStringLiteral("x");
    t.title = QStringLiteral("Sales");
    t.content = QStringLiteral("c");
    for (const QString &p : partners)
        t.partners.push_back(p.toStdString());
    return t;
}

}  // namespace

class TestAutomationDialogs : public QObject {
    Q_OBJECT

private slots:
    // Taps, by "all" or an operator's index; the result is the partners OK gives.
    void pickerRules_data()
    {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("partners");
        QTest::addColumn<bool>("openedAll");
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<QStringList>("result");
        // In the result column an empty list stands for everyone: it is what OK gives when no
        // operator is left out.
        const QStringList three{"a", "b", "c"};
        QTest::newRow("no partners is all") << three << QStringList{} << true << QStringList{} << QStringList{};
        // Ids are counted here, not matched: three partners for three operators open as all,
        // although x and y are not listed.
        QTest::newRow("as many ids as operators") << three << QStringList{"a", "x", "y"} << true << QStringList{}
                                                  << QStringList{};
        // Opened on everyone, the tap on index 1 takes out b and turns the choice into the
        // explicit list a, c.
        QTest::newRow("all then one off") << three << QStringList{} << true << QStringList{"1"}
                                          << QStringList{"a", "c"};
        // a and b plus the tap on index 2 make three of three, which is given as the empty list
        // instead of a, b, c.
        QTest::newRow("third of three collapses") << three << QStringList{"a", "b"} << false << QStringList{"2"}
                                                  << QStringList{};
        // With everyone unticked the list is empty too, so choosing nobody gives the same result
        // as choosing everybody.
        QTest::newRow("unticking all is all") << three << QStringList{} << true << QStringList{"all"}
                                              << QStringList{};
        QTest::newRow("no operators") << QStringList{} << QStringList{} << true << QStringList{} << QStringList{};
        // One tap on a takes out both copies; if one stayed, the result would be a.
        QTest::newRow("repeated id goes at once") << three << QStringList{"a", "a"} << false << QStringList{"0"}
                                                  << QStringList{};
        // A tapped id goes to the end, whatever its place in the listing: b was there first, so a
        // follows it.
        QTest::newRow("one chosen") << three << QStringList{"b"} << false << QStringList{"0"}
                                    << QStringList{"b", "a"};
    }
    void pickerRules()
    {
        QFETCH(QStringList, listed);
        QFETCH(QStringList, partners);
        QFETCH(bool, openedAll);
        QFETCH(QStringList, taps);
        QFETCH(QStringList, result);
        QWidget window;
        window.resize(1280, 800);
        DepartementOperatorsScreen picker(&window, false, operators(listed), AppLocalizations::of(), team(partners));
        // Checked before the taps, because the rows without taps are about this opening state
        // alone.
        QCOMPARE(picker.choice().all(), openedAll);
        QCOMPARE(picker.selectAllBox()->value(), openedAll);
        for (const QString &tap : taps) {
            // The row for all is clicked with the mouse, so its own click handling is covered;
            // operators are tapped by index through the screen.
            if (tap == QLatin1String("all"))
                QTest::mouseClick(picker.findChild<QWidget *>(QStringLiteral("pickerSelectAllRow")), Qt::LeftButton);
            else
                picker.tapOperator(tap.toInt());
            // A check box like the rows' shows the choice, flipped or not.
            QCOMPARE(picker.selectAllBox()->value(), picker.choice().all());
            QVERIFY(picker.findChild<CheckMark *>(QStringLiteral("pickerSelectAll")));
        }
        QSignalSpy chosen(&picker, &DepartementOperatorsScreen::chosen);
        picker.confirm();
        QCOMPARE(chosen.size(), 1);
        const Team got = chosen.first().first().value<Team>();
        QCOMPARE(partnerIds(got), result);
        QCOMPARE(got.code, QStringLiteral("d1"));
        QCOMPARE(got.title, QStringLiteral("Sales"));
    }

    void pickerClosedGivesNothing()
    {
        QWidget window;
        window.resize(1280, 800);
        auto *picker = DepartementOperatorsScreen::open(&window, true, operators({"a"}), team({"a"}));
        QSignalSpy chosen(picker, &DepartementOperatorsScreen::chosen);
        // Rejecting is leaving without OK, so the spy has to stay empty and the team stays as it
        // was.
        picker->reject();
        QCOMPARE(chosen.size(), 0);
    }

    void fakeTeamLeavesOutEmptyIds()
    {
        QCOMPARE(partnerIds(fakeTeam({QString()})), QStringList{});
        // Blank ids are dropped like empty ones and the order is kept: a, empty, space, b gives a,
        // b.
        QCOMPARE(partnerIds(fakeTeam({"a", "", " ", "b"})), (QStringList{"a", "b"}));
        QCOMPARE(fakeTeam({}).code, QStringLiteral("fake"));
        QCOMPARE(fakeTeam({}).image, QStringLiteral(":)"));
    }

    // Picks by index of the kinds, typed text, and what OK returns.
    void conditionEditor_data()
    {
        // "field" and "ok" tell whether the value field and the OK button show after the last
        // pick; "c" and "v" are the condition's code and value, left empty in rows that give no
        // condition.
        QTest::addColumn<QList<int>>("picks");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("field");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("c");
        QTest::addColumn<QString>("v");
        QTest::newRow("nothing picked") << QList<int>{} << "" << false << false << "" << "";
        QTest::newRow("operator online") << QList<int>{2} << "" << false << true << "opOnline" << "";
        QTest::newRow("contains without value") << QList<int>{1} << "" << true << false << "" << "";
        QTest::newRow("contains with value") << QList<int>{1} << "/cart" << true << true << "addressCon" << "/cart";
        // The text is typed under kind 0 and kind 1 is picked after it; both take a value, so
        // /shop carries over.
        QTest::newRow("value kept across picks") << QList<int>{0, 1} << "/shop" << true << true << "addressCon"
                                                 << "/shop";
        // Kind 5 takes no value, so the field hides and the /x typed under kind 0 is missing from
        // the result.
        QTest::newRow("value dropped for no-value kind") << QList<int>{0, 5} << "/x" << false << true << "noConv"
                                                         << "";
        // Two spaces are enough to bring up OK, and they come back untrimmed.
        QTest::newRow("spaces count") << QList<int>{0} << "  " << true << true << "addressEq" << "  ";
    }
    void conditionEditor()
    {
        QFETCH(QList<int>, picks);
        QFETCH(QString, typed);
        QFETCH(bool, field);
        QFETCH(bool, ok);
        QFETCH(QString, c);
        QFETCH(QString, v);
        QWidget window;
        window.resize(1280, 800);
        ConditionMakerScreen editor(&window, false);
        // Typed under the first pick, as an operator would.
        for (int i = 0; i < picks.size(); ++i) {
            editor.pickKind(picks[i]);
            if (i == 0)
                editor.valueField()->setText(typed);
        }
        // The window is not shown in this test, so isVisible() would be false throughout;
        // isVisibleTo() asks whether the widget would show along with the editor.
        QCOMPARE(editor.valueField()->isVisibleTo(&editor), field);
        QCOMPARE(editor.okButton()->isVisibleTo(&editor), ok);
        QSignalSpy made(&editor, &ConditionMakerScreen::made);
        // Called even where OK is hidden: with an unfinished condition, confirm() itself has to
        // send nothing.
        editor.confirm();
        QCOMPARE(made.size(), ok ? 1 : 0);
        if (!ok)
            return;
        const Condition got = made.first().first().value<Condition>();
        QCOMPARE(got.c, c);
        QCOMPARE(got.v, v);
        // The flag is expected for the codes that take a value, addressCon and addressEq, and not
        // for opOnline or noConv.
        QCOMPARE(got.hv, c.startsWith(QLatin1String("address")));
    }

    void conditionCaptionInTheLanguageOfThePick()
    {
        QWidget window;
        for (const bool persian : {true, false}) {
            if (persian)
                AppLocalizations::install(std::make_unique<AppLocalizationsFa>());
            else
                AppLocalizations::install(std::make_unique<AppLocalizationsEn>());
            // Built after the language is installed, so the pick below takes its caption from that
            // language.
            ConditionMakerScreen editor(&window, false);
            editor.pickKind(3);
            QCOMPARE(editor.current()->t, persian ? QString::fromUtf8("اپراتور ها آفلاین بودند")
                                                  : QStringLiteral("The operator was offline"));
            QCOMPARE(editor.selector()->text(), editor.current()->t);
        }
        // The installed language is shared by the whole process, so Persian is set again for the
        // tests that follow.
        AppLocalizations::install(std::make_unique<AppLocalizationsFa>());
    }

    void conditionClosedGivesNothing()
    {
        QWidget window;
        auto *editor = ConditionMakerScreen::open(&window, true);
        // Kind 2 is a finished condition without a value, so there is something to give, and
        // closing still must not give it.
        editor->pickKind(2);
        QSignalSpy made(editor, &ConditionMakerScreen::made);
        editor->closeButton()->click();
        QCOMPARE(made.size(), 0);
    }
};

// Registers the two types for the QVariants in which a signal spy keeps its arguments.
Q_DECLARE_METATYPE(lumeno::Team)
Q_DECLARE_METATYPE(lumeno::Condition)

QTEST_MAIN(TestAutomationDialogs)
#include "tst_automation_dialogs.moc"
