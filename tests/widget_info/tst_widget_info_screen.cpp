/*
 * Drives the widget editor page inside a stack window against a fixture that plays the service,
 * then checks both what the page shows and what the fixture recorded. A test pushes the page
 * through `Opened`, waits for its bloc to reach the loaded state, works the controls by object
 * name, and presses OK. It then reads the recorded requests, the stored widget or the page's own
 * result. The fixture is shared by the whole run and reset before each test and data row, so
 * request counts start over. Other tests draw widgets to images and check pixels, fonts and layout
 * direction.
 */
#include "settings_fixture.h"
#include "drawn_ink.h"

#include "dialogs/alert_helpers.h"
#include "ui/utils/widgets/light_input.h"
#include "ui/utils/widgets/centred_panel.h"
#include "ui/widget_info/colour_dialog.h"
#include "ui/utils/widgets/form_switch.h"
#include "ui/widget_info/form_tiles.h"
#include "ui/widget_info/logo_image.h"
#include "ui/widget_info/wi_info_bloc.h"
#include "ui/widget_info/widget_info_screen.h"
#include "ui/utils/widgets/setting_rows.h"
#include "ui/utils/widgets/theme.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// Searches descendants at any depth for both type and object name, and gives null when nothing
// matches. A control that changes its class therefore stops being found even if its name stays.
template <class T>
T *child(QWidget *root, const char *name)
{
    return root->findChild<T *>(QString::fromLatin1(name));
}

// The named object is the LightInput around the text, not the line edit itself, so this steps
// inside it. The row must exist, because the lookup is dereferenced directly.
QLineEdit *field(QWidget *screen, const char *row)
{
    return child<LightInput>(screen, row)->editor();
}

// The editor on top of a stack, loaded.
struct Opened {
    // Declared first so that it is destroyed last, after the handle on the pushed page's task has
    // been let go.
    StackWindow window;
    WidgetInfoScreen *screen = nullptr;
    // Two layers of optional: `value` is filled when the page's task has ended, and what it holds
    // may itself carry no QVariant. Tests look at `done` to tell an open page from a closed one.
    std::shared_ptr<Pending<std::optional<QVariant>>> result;

    explicit Opened(const QString &au, bool dark = false)
    {
        screen = new WidgetInfoScreen(au, dark);
        // The task of a push runs until the page closes, so it is started and kept here rather
        // than waited for. Waiting would block before the test could touch the page.
        result = startTask(window.stack()->push(screen));
    }
    bool loaded() const
    {
        // Keeps the event loop running for up to five seconds until the bloc's state variant holds
        // WiInfoShow. A timeout only returns false, so callers wrap the call in QVERIFY.
        return QTest::qWaitFor([&] { return std::holds_alternative<WiInfoShow>(screen->bloc()->state()); }, 5000);
    }
    bool isShown(const char *name) const
    {
        auto *w = screen->findChild<QWidget *>(QString::fromLatin1(name));
        // isVisibleTo asks whether the widget would show if the screen did, so the answer doesn't
        // depend on the window being exposed yet. A missing widget counts as not shown, which
        // means a negative check also passes for a name that doesn't exist.
        return w && w->isVisibleTo(screen);
    }
};

}  // namespace

// Qt Test runs the private slots in order, pairing a slot with the `_data` slot of the same name
// for its rows. A failed check returns from the slot at once, so the page lives in a local
// `Opened` whose destructor cleans up on that path too.
class TestWidgetInfoScreen : public QObject {
    Q_OBJECT
    SettingsFixture m_fixture;

private slots:
    // A failure here makes Qt Test skip every test, since none can work without the started
    // fixture.
    void initTestCase() { QVERIFY(m_fixture.start()); }
    // Runs before each data row as well as each plain test, so patched configs and injected faults
    // are set up inside the test body, after this.
    void init() { m_fixture.reset(); }

    void aNewWidgetStartsWithTheGreeting()
    {
        // The au "new" opens a blank form for a widget that has not been created yet; other tests
        // pass the au of a stored one.
        Opened o(QStringLiteral("new"));
        QVERIFY(o.loaded());
        QCOMPARE(field(o.screen, "titleInput")->text(), QStringLiteral("سلام👋"));
        QCOMPARE(field(o.screen, "descriptionInput")->text(), QStringLiteral("در اولین فرصت پاسخگو هستیم!"));
        QVERIFY(!o.isShown("cameraButton"));
        QVERIFY(!o.isShown("deleteLogoButton"));
        QVERIFY(!o.isShown("landingOptions"));
        QVERIFY(!o.isShown("articles"));
        // Emptying both brings the greeting back at the next change of the form.
        field(o.screen, "titleInput")->clear();
        field(o.screen, "descriptionInput")->clear();
        // The language button stands for any change to the form; what is checked is its effect on
        // the emptied title, not the language.
        QTest::mouseClick(child<QPushButton>(o.screen, "langEn"), Qt::LeftButton);
        QCOMPARE(field(o.screen, "titleInput")->text(), QStringLiteral("سلام👋"));
    }

    void anExistingWidgetFillsTheFormOnce()
    {
        Opened o(kShopWidget);
        QVERIFY(o.loaded());
        QCOMPARE(field(o.screen, "nameInput")->text(), QStringLiteral("فروشگاه کتاب"));
        // The colour is a 32-bit ARGB number with the alpha byte first, so ff2e7d32 is the opaque
        // form of #2e7d32.
        QCOMPARE(o.screen->form().color, 0xff2e7d32u);
        QCOMPARE(o.screen->form().pattern, QStringLiteral("pt5"));
        QVERIFY(o.isShown("cameraButton"));
        QVERIFY(!o.isShown("landingOptions"));  // single page mode
        // The landing options follow the mode button at once, with no save in between.
        QTest::mouseClick(child<TabModelButton>(o.screen, "tabMode_0"), Qt::LeftButton);
        QVERIFY(o.isShown("landingOptions"));
        QTest::mouseClick(child<TabModelButton>(o.screen, "tabMode_1"), Qt::LeftButton);
        QVERIFY(!o.isShown("landingOptions"));
    }

    // Each control ends in the one key of the whole widget the service stores.
    void eachFieldReachesTheStoredWidget_data()
    {
        // Each row lists the controls to click in order, then the config key expected to change
        // and its value as text.
        QTest::addColumn<QStringList>("controls");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("voice") << QStringList{"voiceSwitch"} << "enaVoice" << "true";
        QTest::newRow("file") << QStringList{"fileSwitch"} << "enaFile" << "true";
        QTest::newRow("language") << QStringList{"langEn"} << "lang" << "en";
        QTest::newRow("pattern") << QStringList{"pattern_pt7"} << "pattern" << "pt7";
        QTest::newRow("layout") << QStringList{"tabMode_0"} << "tabMode" << "0";
        // The shop widget opens with its landing options hidden, and the test insists that a
        // control is visible before clicking it. Landing rows therefore switch to tabMode_0 first.
        QTest::newRow("landing logo") << QStringList{"tabMode_0", "landingLogoSwitch"} << "landingphotoEn" << "true";
        // Expects "false" because a click toggles and this switch starts on, unlike the ones above
        // it.
        QTest::newRow("operators") << QStringList{"tabMode_0", "operatorsSwitch"} << "showOperatorsOnLanding"
                                   << "false";
    }
    void eachFieldReachesTheStoredWidget()
    {
        QFETCH(QStringList, controls);
        QFETCH(QString, key);
        QFETCH(QString, value);
        // Voice and file are forced off before the page loads, so that one click on either must
        // end in "true".
        m_fixture.patchConfig(kShopWidget, {{"enaVoice", "false"}, {"enaFile", "false"}});
        Opened o(kShopWidget);
        QVERIFY(o.loaded());
        for (const QString &control : controls) {
            auto *target = o.screen->findChild<QWidget *>(control);
            QVERIFY(target && target->isVisible());
            QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
            // Two clicks closer together than this interval can be taken as a double click, which
            // would disturb rows that click two controls.
            QTest::qWait(QApplication::doubleClickInterval());
        }
        // Taken before OK is pressed, so the comparison is with what the form held at that moment
        // and not with anything the save changes.
        const MWidget expected = o.screen->currentRecord();
        QTest::mouseClick(child<QPushButton>(o.screen, "okButton"), Qt::LeftButton);
        // The request goes out asynchronously, so the count is polled. Exactly one is expected: a
        // second save from the same click would fail here.
        QTRY_COMPARE(m_fixture.requestsTo(QStringLiteral("wi/edit.php")).size(), 1u);
        const auto sent = m_fixture.requestsTo(QStringLiteral("wi/edit.php"))[0]["payload"];
        // The config travels as JSON text inside the payload, and the texts are compared as
        // strings, so key order and formatting must match as well as the values.
        QCOMPARE(str(sent["config"]), MWidget(expected).config.toString());
        const auto stored = nlohmann::json::parse(m_fixture.storedConfigText(kShopWidget).toStdString());
        QCOMPARE(str(stored[key.toStdString()]), value);
        QCOMPARE(str(sent["au"]), kSara);
        // The page stays open.
        QTest::qWait(200);
        QCOMPARE(o.window.stack()->top(), o.screen);
    }

    void textsReachTheStoredWidget()
    {
        Opened o(kShopWidget);
        QVERIFY(o.loaded());
        // setText emits textChanged but not textEdited, so the form has to pick up text that was
        // set by code, not just typed.
        field(o.screen, "nameInput")->setText(QStringLiteral("Shop"));
        field(o.screen, "titleInput")->setText(QStringLiteral("Hi"));
        field(o.screen, "descriptionInput")->setText(QStringLiteral("Ask away"));
        QTest::mouseClick(child<QPushButton>(o.screen, "okButton"), Qt::LeftButton);
        QTRY_COMPARE(m_fixture.requestsTo(QStringLiteral("wi/edit.php")).size(), 1u);
        // The three texts are fields of the widget record itself, beside the config text, so no
        // second parse is needed. The description is stored under "content".
        const auto stored = m_fixture.storedWidget(kShopWidget);
        QCOMPARE(str(stored["name"]), QStringLiteral("Shop"));
        QCOMPARE(str(stored["title"]), QStringLiteral("Hi"));
        QCOMPARE(str(stored["content"]), QStringLiteral("Ask away"));
    }

    // A created widget closes the page with itself; its department speaks the widget's language.
    void creatingClosesWithTheWidget_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("department");
        QTest::newRow("fa") << "langFa" << "گفتگوی آنلاین";
        QTest::newRow("en") << "langEn" << "Online Chat";
    }
    void creatingClosesWithTheWidget()
    {
        QFETCH(QString, language);
        QFETCH(QString, department);
        Opened o(QStringLiteral("new"));
        QVERIFY(o.loaded());
        field(o.screen, "nameInput")->setText(QStringLiteral("Cafe"));
        // The row's name is a QString, while `child` takes a plain character pointer, hence the
        // direct lookup.
        QTest::mouseClick(o.screen->findChild<QPushButton *>(language), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(o.screen, "okButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(o.result->done, 5000);
        // Checks both layers before the value is unpacked: the task gave a result, and that result
        // carries a QVariant.
        QVERIFY(o.result->value && *o.result->value);
        const MWidget created = (*o.result->value)->value<MWidget>();
        // The returned widget has a ten-character au in place of the "new" the page was opened
        // with.
        QCOMPARE(created.au.size(), 10);
        QCOMPARE(created.config.departements[0].title, department);
        QCOMPARE(created.config.pattern, QStringLiteral("none"));
        QVERIFY(created.config.rating && created.config.showOperatorsOnLanding);
        // The config inside the payload is a string of JSON, so it is taken out as text and parsed
        // again.
        const auto sent = nlohmann::json::parse(
            m_fixture.requestsTo(QStringLiteral("wi/new.php"))[0]["payload"]["config"].get<std::string>());
        QCOMPARE(str(sent["picture"]), QStringLiteral("null"));
        QCOMPARE(str(sent["landingphoto"]), QStringLiteral("null"));
        // An unset range is left out of the config altogether, so the key itself is tested and not
        // its value.
        QVERIFY(!sent.contains("whRange"));
    }

    // A refused save says so and keeps what was typed; nothing closes.
    void aRefusalIsReportedAndTheEditsStay_data()
    {
        QTest::addColumn<QString>("au");
        QTest::addColumn<QString>("path");
        QTest::newRow("creation") << "new" << "wi/new.php";
        QTest::newRow("save") << kShopWidget << "wi/edit.php";
    }
    void aRefusalIsReportedAndTheEditsStay()
    {
        QFETCH(QString, au);
        QFETCH(QString, path);
        // The fault is tied to the save path alone, so loading an existing widget through
        // wi/get.php still succeeds and the test reaches the form.
        m_fixture.standIn().fault(path, QStringLiteral("refuse"));
        Opened o(au);
        QVERIFY(o.loaded());
        field(o.screen, "nameInput")->setText(QStringLiteral("Kept"));
        QTest::mouseClick(child<QPushButton>(o.screen, "okButton"), Qt::LeftButton);
        AlertDialog *alert = waitForAlert(5000);
        QVERIFY(alert);
        // Told by the one teller: what was not saved, and that the edits stay.
        const Refusal expected{au == "new" ? QStringLiteral("ویجت جدید") : QStringLiteral("تغییرات ویجت"), true,
                               InputKept::Here, {}};
        QCOMPARE(alert->title(), refusalTitle());
        QCOMPARE(alert->text(), refusalText(expected));
        QCOMPARE(alert->actionCount(), 1);
        // The alert is dismissed first, so the checks below describe the page after the user has
        // returned to it.
        QVERIFY(pressAction(alert, QStringLiteral("تائید")));
        QCOMPARE(field(o.screen, "nameInput")->text(), QStringLiteral("Kept"));
        QVERIFY(!o.result->done);
        // OK must be usable again after the refusal, or the kept edits could not be sent a second
        // time.
        QVERIFY(child<QPushButton>(o.screen, "okButton")->isEnabled());
    }

    // The page ends by itself with an invalid QVariant, which sets this outcome apart from a
    // creation, where the QVariant holds the widget. `loaded()` isn't awaited, because the form is
    // not expected to appear.
    void anUnknownWidgetClosesTheEditor()
    {
        Opened o(QStringLiteral("nosuchwid0"));
        QTRY_VERIFY_WITH_TIMEOUT(o.result->done, 5000);
        QVERIFY(o.result->value && !(*o.result->value)->isValid());
    }

    void aLogoUploadKeepsUnsavedEdits()
    {
        Opened o(kShopWidget);
        QVERIFY(o.loaded());
        field(o.screen, "nameInput")->setText(QStringLiteral("Unsaved"));
        QTest::mouseClick(child<PatternButton>(o.screen, "pattern_pt3"), Qt::LeftButton);
        // Hands the picture bytes straight to the page, so no file picker has to be driven.
        o.screen->sendLogo(imageBytes(1000, 500));
        // One wi/get.php request comes from opening the page and the second from the reload after
        // the upload, which is the moment unsaved edits could be overwritten.
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture.requestsTo(QStringLiteral("wi/get.php")).size(), 2u, 5000);
        // The request is recorded before its answer is handled, so the busy flag is awaited too.
        // std::get would throw if the bloc had left WiInfoShow, so the page has to stay in that
        // state during the upload.
        QTRY_VERIFY(!std::get<WiInfoShow>(o.screen->bloc()->state()).logoBusy);
        QCOMPARE(field(o.screen, "nameInput")->text(), QStringLiteral("Unsaved"));
        QCOMPARE(o.screen->form().pattern, QStringLiteral("pt3"));
        // The stored widget got the picture, not the unsaved name.
        QCOMPARE(str(m_fixture.storedWidget(kShopWidget)["name"]), QStringLiteral("فروشگاه کتاب"));
    }

    void logosAreScaledToTwoHundredWide_data()
    {
        QTest::addColumn<QSize>("picked");
        QTest::addColumn<QSize>("sent");
        QTest::addColumn<bool>("unchanged");
        // Wider than 200, so the height shrinks by the same factor: 1000 to 200 is one fifth, and
        // 500 becomes 100.
        QTest::newRow("wide") << QSize(1000, 500) << QSize(200, 100) << false;
        // 101 × 200 / 300 is 67.33, which rounds to 67.
        QTest::newRow("rounded") << QSize(300, 101) << QSize(200, 67) << false;
        // Only the width is limited: 400 pixels of height pass untouched because 150 is already
        // under 200.
        QTest::newRow("narrow") << QSize(150, 400) << QSize(150, 400) << true;
        QTest::newRow("exact") << QSize(200, 50) << QSize(200, 50) << true;
    }
    void logosAreScaledToTwoHundredWide()
    {
        QFETCH(QSize, picked);
        QFETCH(QSize, sent);
        QFETCH(bool, unchanged);
        const QByteArray bytes = imageBytes(picked.width(), picked.height());
        const auto out = logoUploadBytes(bytes);
        QVERIFY(out);
        // Compares the bytes, not just the size: a picture that needs no scaling must come back
        // exactly as given, without being encoded again.
        QCOMPARE(*out == bytes, unchanged);
        QImage decoded;
        QVERIFY(decoded.loadFromData(*out));
        QCOMPARE(decoded.size(), sent);
        // Only a scaled picture is encoded anew; an unchanged one keeps whatever format it came
        // in, so its signature isn't checked.
        if (!unchanged)
            QVERIFY(out->startsWith("\xFF\xD8\xFF"));  // JPEG
        // Bytes that can't be decoded give an empty result instead of being passed on.
        QVERIFY(!logoUploadBytes(QByteArray("not a picture")));
    }

    void atMostFiveArticles()
    {
        QStringList five{"qship00001", "c2", "c3", "c4", "c5"};
        m_fixture.patchConfig(kShopWidget, {{"mAr", nlohmann::ordered_json(std::vector<std::string>{
                                                        "qship00001", "c2", "c3", "c4", "c5"})}});
        Opened o(kShopWidget);
        QVERIFY(o.loaded());
        QVERIFY(o.isShown("articles"));
        // With five articles the add row is hidden; it returns below once a deletion brings the
        // count to four.
        QVERIFY(!o.isShown("addArticle"));
        auto *row = child<CategoryButton>(o.screen, "deleteArticle");
        QVERIFY(row);
        // Confirms that the row found is the one for qship00001, since that is the id expected to
        // be gone from the list afterwards.
        QCOMPARE(row->title(), QStringLiteral("زمان ارسال"));
        QTest::mouseClick(row, Qt::LeftButton);
        QTRY_VERIFY(o.isShown("addArticle"));
        // The remaining ids keep their order; this reads the bloc's widget, not the stored copy.
        QCOMPARE(o.screen->bloc()->widget()->config.mAr, (QStringList{"c2", "c3", "c4", "c5"}));
    }

    // The rows under the home page's articles are parted by hairlines, in
    // the thin border colour of the mode, as other lists are.
    void theArticlesArePartedByHairlines_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void theArticlesArePartedByHairlines()
    {
        QFETCH(bool, dark);
        m_fixture.patchConfig(kShopWidget, {{"mAr", nlohmann::ordered_json(std::vector<std::string>{"qship00001", "c2", "c3"})}});
        Opened o(kShopWidget, dark);
        QVERIFY(o.loaded());
        QVERIFY(QTest::qWaitForWindowExposed(o.window.window()));
        QWidget *articles = nullptr;
        // The lookup is repeated on each poll, so the pointer belongs to the list as it stands
        // once its rows have appeared.
        QTRY_VERIFY((articles = child<QWidget>(o.screen, "articles")) && articles->isVisible()
                    && child<QWidget>(articles, "deleteArticle"));
        // Lets pending layout and paint events finish before the list is drawn to an image.
        QCoreApplication::processEvents();
        const QImage drawn = drawnImage(articles);
        const QColor hairline = theme::palette(dark).fieldBorder;
        int dividers = 0;
        for (QFrame *line : articles->findChildren<QFrame *>()) {
            // QLabel is a QFrame as well, so the search also returns ordinary texts. Only visible
            // frames at most 3 pixels high and at least half as wide as the list are taken as
            // dividers.
            if (!line->isVisible() || line->height() > 3 || line->width() < articles->width() / 2)
                continue;
            ++dividers;
            // The box is in the list's own coordinates, like the image. It is widened by three
            // pixels above and below, and the pixel three above it serves as the background, so a
            // line drawn too thick shows up as extra ink.
            const QRect box(line->mapTo(articles, QPoint(0, 0)), line->size());
            // One row of ink, in the hairline's colour, on the page's colour around it.
            const QRect ink = inkBox(drawn, box.adjusted(0, -3, 0, 3), drawn.pixelColor(box.center().x(), box.top() - 3), 8);
            QCOMPARE(ink.height(), 1);
            QCOMPARE(drawn.pixelColor(box.center().x(), ink.top()).name(), hairline.name());
        }
        // Without this the test would pass when the filter above matched no frame at all.
        QVERIFY(dividers > 0);
    }

    // The editor's switch labels are in the navigation title's font, as on
    // every settings screen.
    void theSwitchLabelsAreInTheTitleFont()
    {
        Opened o(kShopWidget);
        QVERIFY(o.loaded());
        QVERIFY(QTest::qWaitForWindowExposed(o.window.window()));
        QTRY_VERIFY(o.screen->isVisible() && child<QWidget>(o.screen, "voiceSwitch")->isVisible());
        // Gives the labels that differ, so a failure names each of them instead of stopping at the
        // first.
        const QStringList off = switchLabelsNotIn(o.screen, theme::navTitleFont());
        QVERIFY2(off.isEmpty(), qPrintable(off.join(QStringLiteral("; "))));
    }

    // Every caption of the editor's form reads as its inputs' labels do: one
    // weight and one size, whether it stands by an input, a switch, a picker
    // or over the pattern tiles.
    void theEditorsCaptionsShareOneStyle()
    {
        Opened o(kShopWidget);
        QVERIFY(o.loaded());
        QVERIFY(QTest::qWaitForWindowExposed(o.window.window()));
        QTRY_VERIFY(o.screen->isVisible() && child<QWidget>(o.screen, "voiceSwitch")->isVisible());
        // Finds the first visible label with exactly this text. Hidden labels are passed over, so
        // a caption that exists but isn't shown is reported as missing.
        const auto labelled = [&](const QString &text) -> QLabel * {
            for (QLabel *label : o.screen->findChildren<QLabel *>())
                if (label->text() == text && label->isVisible())
                    return label;
            return nullptr;
        };
        QLabel *name = labelled(QStringLiteral("نام ویجت"));
        QVERIFY(name);
        // QFontInfo tells the font really used. QFont would give a pixel size of -1 for a font set
        // in points, which makes two captions hard to compare.
        const QFontInfo expected(name->font());
        QStringList off;
        // Captions of the colour picker, the language choice, a switch, a text input and the
        // pattern tiles, each measured against the name input's caption.
        for (const char *caption : {"رنگ تم", "زبان ویجت", "امکان ارسال صدا", "سر تیتر", "الگوی پس زمینه"}) {
            QLabel *label = labelled(QString::fromUtf8(caption));
            if (!label) {
                off << QString::fromUtf8(caption) + QStringLiteral(": not shown");
                continue;
            }
            const QFontInfo shown(label->font());
            if (shown.pixelSize() != expected.pixelSize() || shown.weight() != expected.weight())
                off << QStringLiteral("%1: %2 px, weight %3").arg(label->text()).arg(shown.pixelSize()).arg(shown.weight());
        }
        QVERIFY2(off.isEmpty(), qPrintable(off.join(QStringLiteral("; "))));
    }

    // The colour dialog runs as the page that opened it: in right to left
    // its quick colours start on the right and the code field stands at the
    // left, the reading end.
    void theColourDialogRunsWithThePage_data() { inBothDirections(); }
    void theColourDialogRunsWithThePage()
    {
        QFETCH(int, direction);
        const bool rtl = direction == Qt::RightToLeft;
        Opened o(QStringLiteral("new"));
        // Set on the page's window before the dialog opens, because the point is that the dialog
        // takes its direction from there.
        o.window.window()->setLayoutDirection(Qt::LayoutDirection(direction));
        QVERIFY(o.loaded());
        QTest::mouseClick(child<QPushButton>(o.screen, "pickColour"), Qt::LeftButton);
        CentredPanel *dialog = nullptr;
        QTRY_VERIFY((dialog = CentredPanel::current()) && dialog->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(dialog->window()));
        auto *picker = child<HsvPicker>(dialog, "hsvPicker");
        auto *hex = child<QLineEdit>(dialog, "hexInput");
        QWidget *body = child<QWidget>(dialog, "colourDialog");
        QVERIFY(picker && hex && body);
        // The first quick colour, the red accent, at the start side of the row.
        const QImage drawn = drawnImage(picker);
        // Mirroring x = 14 gives width - 1 - 14, that is width - 15; in a picker 300 wide the same
        // swatch is at 285.
        const int startX = rtl ? picker->width() - 15 : 14;
        QCOMPARE(drawn.pixelColor(startX, 198).name(), QColor(0xFFFF5252).name());
        // Both rectangles are mapped to the dialog's body so that their edges can be compared.
        // From here on `field` is this rectangle and hides the helper of that name.
        const QRect field(hex->mapTo(body, QPoint(0, 0)), hex->size());
        const QRect drawnPicker(picker->mapTo(body, QPoint(0, 0)), picker->size());
        // The outer edges may differ by one pixel, so a rounding difference in the layout doesn't
        // fail the test.
        QVERIFY2(rtl ? field.left() <= drawnPicker.left() + 1 : field.right() >= drawnPicker.right() - 1,
                 qPrintable(QStringLiteral("field %1..%2, picker %3..%4").arg(field.left()).arg(field.right())
                                .arg(drawnPicker.left()).arg(drawnPicker.right())));
        // A click outside the panel closes it. Waiting until none is current keeps it from being
        // found as the open dialog by the next row.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(-10, -10));
        QTRY_VERIFY(!CentredPanel::current());
    }

    // Six digits with or without "#" give an opaque colour; other texts leave it.
    void theHexInputSetsTheColour_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<uint>("colour");
        QTest::newRow("plain") << "12ab34" << 0xFF12AB34u;
        QTest::newRow("hash") << "#00FF00" << 0xFF00FF00u;
        // No hex digit at the start, so the colour stays at the blue a new widget begins with.
        QTest::newRow("not hex") << "zz12" << 0xFF448AFFu;
        QTest::newRow("hash only") << "#" << 0xFF448AFFu;
        // "0" counts, the "x" after it stops the reading there.
        QTest::newRow("prefixed") << "0x1234" << 0xFF000000u;
    }
    void theHexInputSetsTheColour()
    {
        QFETCH(QString, typed);
        QFETCH(uint, colour);
        Opened o(QStringLiteral("new"));
        QVERIFY(o.loaded());
        QTest::mouseClick(child<QPushButton>(o.screen, "pickColour"), Qt::LeftButton);
        // Read without polling: the dialog has to be current as soon as the click returns.
        CentredPanel *dialog = CentredPanel::current();
        QVERIFY(dialog);
        auto *hex = child<QLineEdit>(dialog, "hexInput");
        QCOMPARE(hex->placeholderText(), QStringLiteral("#FFFFFF"));
        QTest::keyClicks(hex, typed);
        // Checked before the dialog's OK is pressed, since typing already changes the form. The
        // check after closing shows that OK doesn't alter it again.
        QCOMPARE(o.screen->form().color, quint32(colour));
        QTest::mouseClick(child<QPushButton>(dialog, "colourOk"), Qt::LeftButton);
        QTRY_VERIFY(!CentredPanel::current());
        QCOMPARE(o.screen->form().color, quint32(colour));
        // The form and the record built for saving must agree, or the page would show one colour
        // and send another.
        QCOMPARE(o.screen->currentRecord().config.color, quint32(colour));
    }

    // A quick colour, or a point of the square, becomes the form's colour at once.
    void thePickerSetsTheColour_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<uint>("colour");
        QTest::newRow("red accent") << QPoint(14, 198) << 0xFFFF5252u;
        // Quick colours are 36 pixels apart with the first at x = 14, so the sixth is at 5 × 36 +
        // 14 = 194.
        QTest::newRow("cyan") << QPoint(5 * 36 + 14, 198) << 0xFF00BCD4u;
        // Brightness falls to zero at row 159, the last of the square, so the result is black
        // whatever the hue.
        QTest::newRow("black corner") << QPoint(0, 159) << 0xFF000000u;
        // The full colour of the starting blue's hue.
        QTest::newRow("full corner") << QPoint(299, 1)
                                     << uint(QColor::fromHsvF(QColor(0xFF448AFF).hsvHue() / 359.0, 1.0,
                                                               1.0 - 1.0 / 159).rgba());
    }
    void thePickerSetsTheColour()
    {
        QFETCH(QPoint, at);
        QFETCH(uint, colour);
        Opened o(QStringLiteral("new"));
        QVERIFY(o.loaded());
        QTest::mouseClick(child<QPushButton>(o.screen, "pickColour"), Qt::LeftButton);
        auto *picker = child<HsvPicker>(CentredPanel::current(), "hsvPicker");
        QVERIFY(picker);
        QTest::mouseClick(picker, Qt::LeftButton, {}, at);
        // The press on the picker is enough; the dialog is still open and nothing has been
        // confirmed.
        QCOMPARE(o.screen->form().color, quint32(colour));
        QVERIFY(child<QLabel>(CentredPanel::current(), "colourValues")->text().startsWith(QStringLiteral("RGB ")));
        QTest::mouseClick(CentredPanel::current(), Qt::LeftButton, {}, QPoint(-10, -10));
        QTRY_VERIFY(!CentredPanel::current());
    }

    void theChosenColourIsSaved()
    {
        Opened o(kShopWidget);
        QVERIFY(o.loaded());
        QTest::mouseClick(child<QPushButton>(o.screen, "pickColour"), Qt::LeftButton);
        QTest::keyClicks(child<QLineEdit>(CentredPanel::current(), "hexInput"), QStringLiteral("#12ab34"));
        QTest::mouseClick(child<QPushButton>(CentredPanel::current(), "colourOk"), Qt::LeftButton);
        QTRY_VERIFY(!CentredPanel::current());
        QTest::mouseClick(child<QPushButton>(o.screen, "okButton"), Qt::LeftButton);
        // The stored config is read only after the save has been recorded; earlier it would still
        // hold the old colour.
        QTRY_COMPARE(m_fixture.requestsTo(QStringLiteral("wi/edit.php")).size(), 1u);
        const auto stored = nlohmann::json::parse(m_fixture.storedConfigText(kShopWidget).toStdString());
        // The colour is stored as text, "0x" and eight lowercase digits with the alpha first, so
        // #12ab34 becomes 0xff12ab34.
        QCOMPARE(str(stored["color"]), QStringLiteral("0xff12ab34"));
    }
};

// Provides the main function with the QApplication that widgets need. The moc include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestWidgetInfoScreen)
#include "tst_widget_info_screen.moc"
