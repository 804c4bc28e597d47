/*
 * Shows the widget editor's form and keeps it in step with the controller. Two sources feed the
 * page: the controller's published state, with the stored widget and the busy flags, and m_form
 * with the text fields, which hold edits not yet saved. Each published state and each changed()
 * call goes through render(), which redraws the form from both. One-off effects such as dialogs
 * and closing the page are left to react(), run just after. On OK the form is merged with the
 * loaded widget into one record and sent to the controller.
 */
#include "ui/widget_info/widget_info_screen.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/help_center/help_dialog.h"
#include "ui/utils/widgets/activity_indicator.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/light_input.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/network_picture.h"
#include "ui/utils/widgets/theme.h"
#include "ui/widget_info/colour_dialog.h"
#include "ui/utils/widgets/form_switch.h"
#include "ui/widget_info/form_tiles.h"
#include "ui/widget_info/logo_image.h"
#include "ui/widget_info/wi_info_bloc.h"
#include "ui/utils/widgets/setting_rows.h"
#include "ui/utils/widgets/screen_parts.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumeno {

// Names what was refused, for the message shown to the user. Only a connection failure is marked
// as not having reached the server; a plain save refusal takes the general wording at the end.
Refusal wiInfoRefusal(WiInfoFailure failure)
{
    const auto here = [](const char *fa, const char *en, bool reached = true) {
        return Refusal{pickText(fa, en), reached, InputKept::Here, {}};
    };
    // There is no default case, so a compiler that checks enum switches can point out a value
    // added later.
    switch (failure) {
    case WiInfoFailure::CreateRefused:
        return here("ویجت جدید", "the new widget");
    case WiInfoFailure::LogoRefused:
        return here("لوگو", "the logo");
    case WiInfoFailure::LogoRemovalRefused:
        return here("حذف لوگو", "the removal of the logo");
    case WiInfoFailure::LandingRefused:
        return here("لوگوی صفحه فرود", "the landing page logo");
    case WiInfoFailure::PictureSaveRefused:
        return here("ویجت با تصویر تازه", "the widget with its new picture");
    case WiInfoFailure::Connection:
        return here("تغییرات ویجت", "the changes of the widget", false);
    case WiInfoFailure::None:
    case WiInfoFailure::SaveRefused:
        break;
    }
    return here("تغییرات ویجت", "the changes of the widget");
}

namespace {

const QString kGreetingTitle = QStringLiteral("سلام👋");
const QString kGreetingText = QStringLiteral("در اولین فرصت پاسخگو هستیم!");

// Only "en" replaces the texts; any other language keeps the default department.
Team departmentFor(const QString &lang)
{
    // The Persian one is the configuration's own default.
    Team team = defaultDepartment();
    if (lang == QLatin1String("en")) {
        team.title = QStringLiteral("Online Chat");
        team.content = QStringLiteral("We will answer any questions you have!");
    }
    return team;
}

const QString kDefaultLogo = QStringLiteral("pictures/op/defwi.png");

// The stored picture is a bare name, not a path: "abc" becomes "pictures/op/abc.png".
QString widgetLogo(const std::optional<MWidget> &widget)
{
    if (!widget || !widget->config.picture)
        return kDefaultLogo;
    return QStringLiteral("pictures/op/") + *widget->config.picture + QStringLiteral(".png");
}

QString languageStyle(bool chosen, bool dark)
{
    const QColor colour = chosen ? QColor::fromRgba(theme::kBlueAccentColour) : settingsMutedColour(dark);
    // HexArgb writes the colour as #AARRGGBB, so its alpha survives in the style sheet.
    return QStringLiteral("QPushButton { border: none; background: transparent; color: %1; font-weight: %2; }")
        .arg(colour.name(QColor::HexArgb), chosen ? QStringLiteral("bold") : QStringLiteral("300"));
}

}  // namespace

// Builds the record to be saved. Without a loaded widget it starts a new one, and its first
// department follows the language chosen at that moment. The two landing-page switches are not
// taken over then, since their section is hidden for a new widget.
MWidget recordFromForm(const std::optional<MWidget> &loaded, const WidgetForm &form, const QString &name,
                       const QString &title, const QString &content)
{
    if (!loaded) {
        MWidget record;
        record.name = name;
        record.title = title;
        record.content = content;
        record.config = WiConfig(form.color, {departmentFor(form.lang)}, form.enaFile, form.enaVoice, form.lang,
                                 form.nightmode, form.tabMode);
        record.config.pattern = form.pattern;
        record.config.lang = form.lang;
        return record;
    }
    // Starting from a copy keeps what this form does not edit, such as the logo's name and the
    // article codes. A field newly added to the form needs its own line below, or its edits are
    // lost on saving.
    MWidget record = *loaded;
    record.name = name;
    record.title = title;
    record.content = content;
    WiConfig &c = record.config;
    c.color = form.color;
    c.enaFile = form.enaFile;
    c.enaVoice = form.enaVoice;
    c.nightmode = form.nightmode;
    c.pattern = form.pattern;
    c.showOperatorsOnLanding = form.showOperatorsOnLanding;
    c.lang = form.lang;
    c.tabMode = form.tabMode;
    c.landingphotoEn = form.landingphotoEn;
    return record;
}

// The order matters: render() needs the widgets from buildForm() and a controller to read, and the
// load is requested only once the state signal is connected. The first render() shows the loading
// indicator, as nothing has been published yet.
WidgetInfoScreen::WidgetInfoScreen(QString widgetAu, bool dark, QWidget *parent)
    : BarPage(pickText("جزئیات ویجت", "Widget Detail"), QString(), dark,
              {Body::Scrolling, theme::kEditorMaxWidth}, parent),
      m_widgetAu(std::move(widgetAu))
{
    setObjectName(QStringLiteral("WidgetInfoScreen"));
    qDebug().noquote() << "mylog : WidgetInfoScreen created";
    m_loading = addIndicator(QStringLiteral("loading"));
    buildForm();
    column()->addStretch();

    m_bloc = new WiInfoBloc(m_widgetAu, WidgetRepository::instance(), OperatorRepository::instance(), this);
    connect(m_bloc, &WiInfoBloc::stateChanged, this, [this] {
        render();
        // The reaction waits for the next turn of the event loop, because it may close this page,
        // which should not happen inside the controller's own signal. It gets a copy of the state
        // as it is now, so a later publish cannot replace a failure before it is told. With this
        // screen as context, the timer is dropped if the screen dies first.
        QTimer::singleShot(0, this, [this, state = m_bloc->state()] { react(state); });
    });
    render();
    m_bloc->add(WiInfoLoad{});
}

WidgetInfoScreen::~WidgetInfoScreen()
{
    // The controller is a child object, deleted by the base destructor after this class's own
    // members are gone. Closing it here happens while they still exist.
    m_bloc->close();
    qDebug().noquote() << "mylog : WidgetInfoScreen closed";
}

// Makes one labelled switch and hands it back through `out`, so that render() can set its value
// later. The false it starts with is just a placeholder until then.
QWidget *WidgetInfoScreen::switchRow(const QString &title, const char *name, FormSwitch **out,
                                     std::function<void(bool)> set)
{
    auto *row = new QWidget(m_formWidget);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(switchLabel(title, dark(), row), 1);
    auto *toggle = new FormSwitch(QString::fromLatin1(name), false, row);
    // The value has to be stored before changed() runs, as rendering sets the switches from m_form
    // and would otherwise put the old value back.
    connect(toggle, &FormSwitch::toggled, this, [this, set = std::move(set)](bool value) {
        set(value);
        changed();
    });
    layout->addWidget(toggle);
    *out = toggle;
    return row;
}

// Runs once and creates the widgets that render() later fills, shows or hides, so those members
// must be set by the end of it. The values passed in from m_form are its initial ones; the loaded
// widget's arrive with a later render.
void WidgetInfoScreen::buildForm()
{
    const bool isDarkMode = dark();
    // Comes first because buildLogoBlock() and switchRow() use it as the parent of what they make.
    m_formWidget = new QWidget(columnWidget());
    m_formWidget->setObjectName(QStringLiteral("form"));
    auto *form = new QVBoxLayout(m_formWidget);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(theme::kSettingsSpacing);
    const QColor text = settingsTextColour(isDarkMode);
    const QFont body = theme::font(theme::kBodySize);

    form->addWidget(buildLogoBlock());

    m_name = new LightInput(QString(), pickText("مثال : زورویک", "For example : Zorvik"),
                            pickText("نام ویجت", "Widget Name"), isDarkMode,
                            m_formWidget);
    m_name->setObjectName(QStringLiteral("nameInput"));
    form->addWidget(m_name);

    auto *tabs = new QHBoxLayout;
    // Shared by both tab buttons. The mode is a string: "1" for the single page and "0" for the
    // landing page, the value render() tests to show the landing options.
    const auto chooseTab = [this](const QString &value) {
        m_form.tabMode = value;
        changed();
    };
    m_tabs << new TabModelButton(chooseTab, QStringLiteral("online-app-images/top.png"), isDarkMode,
                                 m_form.tabMode, pickText("حالت تک صفحه ای", "Single page mode"),
                                 QStringLiteral("1"), m_formWidget)
           << new TabModelButton(chooseTab, QStringLiteral("online-app-images/bottom.png"), isDarkMode,
                                 m_form.tabMode, pickText("حالت صفحه فرود", "Landing page mode"),
                                 QStringLiteral("0"), m_formWidget);
    tabs->addStretch();
    for (TabModelButton *tab : std::as_const(m_tabs))
        tabs->addWidget(tab);
    tabs->addStretch();
    form->addLayout(tabs);

    m_landing = new QWidget(m_formWidget);
    m_landing->setObjectName(QStringLiteral("landingOptions"));
    auto *landing = new QVBoxLayout(m_landing);
    landing->setContentsMargins(0, 0, 0, 0);
    landing->addWidget(switchRow(pickText("نمایش لوگو در صفحه فرود",
                                          "Display logo on the landing page"),
                                 "landingLogoSwitch", &m_landingSwitch,
                                 [this](bool v) { m_form.landingphotoEn = v; }));
    m_landingUploadRow = new QWidget(m_landing);
    m_landingUploadRow->setObjectName(QStringLiteral("landingUploadRow"));
    auto *upload = new QHBoxLayout(m_landingUploadRow);
    upload->setContentsMargins(0, 0, 0, 0);
    upload->addWidget(editorLabel(pickText("لوگوی خود را آپلود کنید", "Upload your logo"),
                                  isDarkMode, m_landingUploadRow), 1);
    m_landingPreview = new CirclePicture(theme::kLandingPreviewSize, m_landingUploadRow);
    m_landingPreview->setObjectName(QStringLiteral("landingPreview"));
    m_landingPreview->setCursor(Qt::PointingHandCursor);
    // A transparent button spread over the preview makes the picture clickable. As its child it is
    // hidden along with it, so no second picture can be picked here while one is uploading.
    auto *previewButton = new QToolButton(m_landingPreview);
    previewButton->setObjectName(QStringLiteral("landingPreviewButton"));
    previewButton->setGeometry(m_landingPreview->rect());
    previewButton->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(previewButton, &QToolButton::clicked, this, [this] { pickLandingLogo(); });
    m_landingBusy = new ActivityIndicator(text, m_landingUploadRow);
    upload->addWidget(m_landingBusy);
    upload->addWidget(m_landingPreview);
    landing->addWidget(m_landingUploadRow);
    landing->addWidget(switchRow(pickText("نمایش پروفایل اپراتور ها در صفحه فرود",
                                          "Displaying operators' profiles on the landing page"),
                                 "operatorsSwitch", &m_operatorsSwitch,
                                 [this](bool v) { m_form.showOperatorsOnLanding = v; }));
    form->addWidget(m_landing);

    auto *colourRow = new QHBoxLayout;
    colourRow->addWidget(editorLabel(pickText("رنگ تم", "Color Theme"), isDarkMode,
                                     m_formWidget), 1);
    auto *pick = linkButton(pickText("انتخاب رنگ", "Pick a color"), QIcon(),
                            m_formWidget);
    pick->setObjectName(QStringLiteral("pickColour"));
    connect(pick, &QPushButton::clicked, this, [this] {
        // The colour may come back after the screen is gone, hence the guarded pointer in place of
        // a bare `this`.
        openColourDialog(this, QColor::fromRgba(m_form.color), [self = QPointer(this)](const QColor &colour) {
            if (!self)
                return;
            self->m_form.color = colour.rgba();
            self->changed();
        }, dark());
    });
    colourRow->addWidget(pick);
    m_swatch = new QLabel(m_formWidget);
    m_swatch->setObjectName(QStringLiteral("swatch"));
    m_swatch->setFixedSize(theme::kSwatchSize, theme::kSwatchSize);
    colourRow->addWidget(m_swatch);
    form->addLayout(colourRow);

    auto *langRow = new QHBoxLayout;
    langRow->addWidget(editorLabel(pickText("زبان ویجت", "Widget language"), isDarkMode,
                                   m_formWidget), 1);
    m_persian = new QPushButton(QStringLiteral("فارسی"), m_formWidget);
    m_persian->setObjectName(QStringLiteral("langFa"));
    m_english = new QPushButton(QStringLiteral("English"), m_formWidget);
    m_english->setObjectName(QStringLiteral("langEn"));
    // Both languages share one handler. The code is copied into a string of its own for each
    // button and compared with "fa" and "en" in render().
    for (auto [button, lang] : {std::pair{m_persian, "fa"}, std::pair{m_english, "en"}}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(body);
        connect(button, &QPushButton::clicked, this, [this, lang = QString::fromLatin1(lang)] {
            m_form.lang = lang;
            changed();
        });
        langRow->addWidget(button);
    }
    form->addLayout(langRow);

    form->addWidget(switchRow(pickText("امکان ارسال صدا", "Ability to send voice"),
                              "voiceSwitch", &m_voiceSwitch, [this](bool v) { m_form.enaVoice = v; }));
    form->addWidget(switchRow(pickText("امکان ارسال فایل", "Ability to send File"),
                              "fileSwitch", &m_fileSwitch, [this](bool v) { m_form.enaFile = v; }));

    m_title = new LightInput(QString(), QString(), pickText("سر تیتر", "Title"),
                             isDarkMode, m_formWidget);
    m_title->setObjectName(QStringLiteral("titleInput"));
    form->addWidget(m_title);
    m_description = new LightInput(QString(), QString(),
                                   pickText("متن توضیح", "Description"), isDarkMode,
                                   m_formWidget);
    m_description->setObjectName(QStringLiteral("descriptionInput"));
    form->addWidget(m_description);

    form->addWidget(editorLabel(pickText("الگوی پس زمینه", "Background pattern"),
                                isDarkMode, m_formWidget));
    auto *grid = new QGridLayout;
    grid->setSpacing(theme::kSettingsSpacing);
    const QStringList names = patternNames();
    for (int i = 0; i < names.size(); ++i) {
        auto *tile = new PatternButton(
            [this](const QString &pattern) {
                m_form.pattern = pattern;
                changed();
            },
            QColor::fromRgba(m_form.color), m_form.pattern, names[i], patternScale(names[i]), m_formWidget);
        m_patterns << tile;
        // Five tiles to a row: the tile with index 7 lands in row 1, column 2, both counted from
        // 0.
        grid->addWidget(tile, i / 5, i % 5);
    }
    form->addLayout(grid);

    m_articles = new QWidget(m_formWidget);
    m_articles->setObjectName(QStringLiteral("articles"));
    // The layout attaches itself to its parent; renderArticles() fetches it from there and refills
    // it on each render.
    new QVBoxLayout(m_articles);
    m_articles->layout()->setContentsMargins(0, 0, 0, 0);
    form->addWidget(m_articles);

    auto *okRow = new QHBoxLayout;
    m_ok = filledButton(pickText("تائید", "OK"), m_formWidget);
    m_ok->setObjectName(QStringLiteral("okButton"));
    // The record is put together at the click, so it holds the texts as they stand then.
    connect(m_ok, &QPushButton::clicked, this, [this] { m_bloc->add(WiInfoSubmitData{currentRecord()}); });
    // Lies inside the button, where render() swaps it with the label while a submit is running.
    m_okBusy = new ActivityIndicator(theme::palette(isDarkMode).primaryContrasting, m_ok);
    auto *okLayout = new QHBoxLayout(m_ok);
    okLayout->addWidget(m_okBusy, 0, Qt::AlignCenter);
    okRow->addStretch();
    okRow->addWidget(m_ok);
    okRow->addStretch();
    form->addSpacing(theme::kSettingsSpacing);
    form->addLayout(okRow);
    column()->addWidget(m_formWidget);
}

// The loaded widget is taken from the current state, not from the time the form was filled, so a
// logo or article list changed since then is part of what gets saved.
MWidget WidgetInfoScreen::currentRecord() const
{
    const auto *show = std::get_if<WiInfoShow>(&m_bloc->state());
    return recordFromForm(show ? show->widget : std::nullopt, m_form, m_name->text(), m_title->text(),
                          m_description->text());
}

// To be called after a change to m_form. The controller hears nothing of the edit until OK is
// pressed.
void WidgetInfoScreen::changed()
{
    render();
}

// Redraws the whole form, and may run any number of times: after a publish and after a local edit
// alike. Stored data and busy flags come from the state, edited values from m_form. In a state
// other than WiInfoShow the form is hidden and the indicator takes its place.
void WidgetInfoScreen::render()
{
    const WiInfoState &state = m_bloc->state();
    const auto *show = std::get_if<WiInfoShow>(&state);
    m_loading->setVisible(!show);
    m_formWidget->setVisible(show != nullptr);
    if (!show)
        return;
    const bool editing = show->widget.has_value();
    // The stored values are copied into the form once. Later publishes, such as one for a finished
    // logo upload, carry the widget too, and copying it again would wipe out edits not yet saved.
    // For a new widget the flag stays unset.
    if (editing && !m_form.valuesTaken) {
        const MWidget &w = *show->widget;
        const WiConfig &c = w.config;
        m_name->editor()->setText(w.name);
        m_title->editor()->setText(w.title);
        m_description->editor()->setText(w.content);
        // A widget stored without a colour gets the default accent, which is then saved with it.
        m_form.color = c.color.value_or(kBlueAccent);
        m_form.pattern = c.pattern;
        m_form.nightmode = c.nightmode;
        m_form.lang = c.lang;
        m_form.showOperatorsOnLanding = c.showOperatorsOnLanding;
        m_form.landingphotoEn = c.landingphotoEn;
        m_form.enaFile = c.enaFile;
        m_form.enaVoice = c.enaVoice;
        m_form.tabMode = c.tabMode;
        m_form.valuesTaken = true;
    } else if (m_title->text().isEmpty() && m_description->text().isEmpty()) {
        // The greeting is filled in only when both texts are empty; a title without a description
        // is left as it is.
        m_title->editor()->setText(kGreetingTitle);
        m_description->editor()->setText(kGreetingText);
    }
    // The bar shows the stored name, so typing in the name field does not change it before a save.
    setTrailingText(editing ? show->widget->name : QString());

    const QColor colour = QColor::fromRgba(m_form.color);
    // Changing or removing the logo needs an existing widget, so a new one shows the picture
    // without its buttons.
    m_logoButtons->setVisible(editing);
    m_logo->setLogoColour(colour);
    m_logo->load(widgetLogo(show->widget), kDefaultLogo);
    m_logoBusy->setVisible(show->logoBusy);

    for (TabModelButton *tab : std::as_const(m_tabs))
        tab->setChosen(m_form.tabMode);
    // Depends on the mode chosen in the form, so the options appear or vanish at the tap, before
    // it is saved.
    m_landing->setVisible(editing && m_form.tabMode == QLatin1String("0"));
    m_landingSwitch->setValue(m_form.landingphotoEn);
    m_landingUploadRow->setVisible(m_form.landingphotoEn);
    m_landingBusy->setVisible(show->landingUpload);
    m_landingPreview->setVisible(!show->landingUpload);
    // Unlike the logo's name, this value is passed on as stored, with no folder or ending added.
    const std::optional<QString> landing = editing ? show->widget->config.landingphoto : std::nullopt;
    m_landingPreview->load(landing.value_or(kDefaultLogo), kDefaultLogo);
    m_operatorsSwitch->setValue(m_form.showOperatorsOnLanding);

    m_swatch->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 4px; }").arg(colour.name()));
    m_persian->setStyleSheet(languageStyle(m_form.lang == QLatin1String("fa"), dark()));
    m_english->setStyleSheet(languageStyle(m_form.lang == QLatin1String("en"), dark()));
    m_voiceSwitch->setValue(m_form.enaVoice);
    m_fileSwitch->setValue(m_form.enaFile);
    // Each tile gets the colour as well as the chosen pattern, so picking a new colour repaints
    // the whole grid.
    for (PatternButton *tile : std::as_const(m_patterns))
        tile->update(colour, m_form.pattern);
    renderArticles(*show);

    // Disabled while a submit runs, so a second click cannot send the record again. The label is
    // blanked to make room for the indicator.
    m_ok->setEnabled(!show->submitting);
    m_ok->setText(show->submitting ? QString() : pickText("تائید", "OK"));
    m_okBusy->setVisible(show->submitting);
}

// Handles what should happen once for a published state. The state is taken by value because the
// coroutine outlives the call: the copy lives in its frame, so `close` and `show` stay valid
// across the waits.
QCoro::Task<> WidgetInfoScreen::react(WiInfoState state)
{
    QPointer<WidgetInfoScreen> self(this);
    if (const auto *close = std::get_if<WiInfoClosePage>(&state)) {
        // The user is told first and the page closes after that. The screen may be destroyed while
        // the message is open, so it is checked before leave() is called.
        if (close->unreachable) {
            QCoro::Task<> told = tellRefusal(this, Refusal{{}, false, InputKept::Lost, connectionFailureText()});
            co_await std::move(told);
            if (!self)
                co_return;
        }
        // The page returns the created widget, or an empty value when there is none to hand over.
        leave(close->widget ? QVariant::fromValue(*close->widget) : QVariant());
        co_return;
    }
    const auto *show = std::get_if<WiInfoShow>(&state);
    // A publish without a failure, such as a change of the busy flags, needs no message.
    if (!show || show->failure == WiInfoFailure::None)
        co_return;
    // The page stays open after a refusal, with the entered values still in the form.
    QCoro::Task<> told = tellRefusal(this, wiInfoRefusal(show->failure));
    co_await std::move(told);
}

}  // namespace lumeno
