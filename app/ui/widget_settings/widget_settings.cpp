/*
 * Builds the settings hub of one widget and opens further screens from its rows. The constructor
 * lays out the fixed parts and the rows, creates the bloc and asks it to load. Each state change
 * is drawn by render() at once and checked for a failure by react() one event-loop turn later. A
 * tap goes through tap(), which applies the plain-operator rule, and then open(), which pushes the
 * page and may load the widget again afterwards. What an opened page saved can come back through
 * that reload, through keepingSaves(), or both.
 */
#include "ui/widget_settings/widget_settings.h"

#include "ui/asign/asign_screen.h"
#include "ui/bot_config/bot_config.h"
#include "ui/departments/departements_screen.h"
#include "ui/rating/rating_screen.h"
#include "ui/dialog_flow/dialog_flow_screen.h"
#include "ui/help_center/help_center_settings_screen.h"
#include "ui/utils/core/shown_text.h"
#include "ui/widget_hooks/hooks_list_screen.h"
#include "ui/menu_maker/menu_maker_screen.h"
#include "ui/widget_offline_mode/offline_mode_screen.h"
#include "ui/widget_start_conv/form_bloc.h"
#include "ui/widget_start_conv/start_conv_screen.h"
#include "ui/widget_working_hours/working_hours_screen.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "data/source/server_settings.h"
#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/install_parts.h"
#include "ui/install_widget/install_widget_screen.h"
#include "ui/op_analytics/op_analytics_screen.h"
#include "ui/widget_analytics/widget_analytics_screen.h"
#include "ui/widget_bot_charge/widget_bot_charge.h"
#include "ui/widget_group_mess/group_mess_screen.h"
#include "ui/widget_mail/mail_screen.h"
#include "ui/widget_mail/mail_screen_bloc.h"
#include "ui/widget_quick_reply/quick_reply_screen.h"
#include "ui/utils/widgets/activity_indicator.h"
#include "ui/utils/widgets/dialogs.h"
#include "server/http_client.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/network_picture.h"
#include "ui/utils/widgets/picture_cues.h"
#include "ui/utils/widgets/theme.h"
#include "ui/widget_info/widget_info_screen.h"
#include "ui/utils/widgets/setting_rows.h"
#include "ui/widget_settings/wi_settings_bloc.h"
#include "ui/widget_delete/wi_delete_screen.h"
#include "ui/widget_operators/wi_operators.h"
#include "ui/utils/widgets/screen_parts.h"

#include <QDebug>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace lumeno {

namespace {

// How a plain operator meets a row.
enum class ForOperator { Shown, Hidden, Refused };

// A box that runs an action when clicked and paints itself rounded.
class TapBox : public QWidget {
public:
    explicit TapBox(QWidget *parent) : QWidget(parent) { setCursor(Qt::PointingHandCursor); }
    // May be empty, which makes the box inert; render() empties it while a training runs.
    std::function<void()> onTap;
    // Full transparency means paintEvent() draws nothing. A change shows only after update().
    QColor fill = Qt::transparent;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (fill.alpha() == 0)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), theme::kNoticeRadius, theme::kNoticeRadius);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Only a release inside the box counts, so dragging off it before letting go cancels the
        // tap.
        if (onTap && rect().contains(event->position().toPoint()))
            onTap();
    }
};

// The chevron at the end of a row, pointing away from its start.
QWidget *chevron(QWidget *parent, bool dark)
{
    return new MoreCue(QString(), dark, parent);
}

// A row whose screen is not part of the console yet: disabled, and looking it.
void fadeOut(QWidget *row)
{
    // Disabling stops the clicks, and the opacity effect makes that visible. The row takes
    // ownership of the effect.
    row->setEnabled(false);
    auto *faded = new QGraphicsOpacityEffect(row);
    faded->setOpacity(theme::kDisabledRowOpacity);
    row->setGraphicsEffect(faded);
}

QString opPicturePath(const QString &name)
{
    // The name "defwi" gives pictures/op/defwi.png; the name goes in without folder or extension.
    return QStringLiteral("pictures/op/") + name + QStringLiteral(".png");
}

// A page that saves part of the widget: what the server took goes into the
// hub's own record, so that a later whole-widget save from the hub keeps it
// (the hub does not reload after every page, and a reload may fail).
template <class Page>
QWidget *keepingSaves(Page *page, const std::shared_ptr<MWidget> &hubWidget,
                      std::function<void(const MWidget &saved, MWidget &hub)> take)
{
    // The weak pointer lets a page outlive the hub's record: once that is gone, the save is simply
    // not copied. The au check keeps one widget's save out of another's record. The take function
    // should copy only the fields its page edits, because the rest of the saved widget may be
    // older than the hub's.
    page->setOnSaved([weak = std::weak_ptr<MWidget>(hubWidget), take = std::move(take)](const MWidget &saved) {
        if (const auto hub = weak.lock(); hub && hub->au == saved.au)
            take(saved, *hub);
    });
    return page;
}

Refusal trainingRefusal(WiSettingsFailure failure)
{
    // Tells apart the two steps of a training: here the ids exist but the widget did not take
    // them, while below the training request itself is named. Only Connection passes false as the
    // second argument, since then no answer came from the server.
    if (failure == WiSettingsFailure::TrainingSaveRefused)
        return Refusal{pickText("نتیجه آموزش ربات در ویجت", "the result of the bot's training in the widget"), true,
                       InputKept::Here, {}};
    return Refusal{pickText("آموزش ربات", "the bot's training"), failure != WiSettingsFailure::Connection,
                   InputKept::Here, {}};
    return {};
}

// Two confirmations, then the screen that deletes the widget.
QCoro::Task<> confirmWidgetDeletion(QPointer<QWidget> hub, MWidget widget, bool dark)
{
    // The dialogs are awaited, so the hub may be destroyed meanwhile; hence the QPointer, tested
    // after each answer. The widget is a copy, which a reload behind the dialogs cannot change.
    const QString no = pickText("خیر", "No");
    const QString yes = pickText("بله، حذف شود", "Yes, Delete!");
    const std::optional<int> first = co_await twoBtnDialog(
        hub, pickText("هشدار!", "Warning!"),
        pickText("ایا میخواهید این ویجت را حذف کنید؟", "Do you want to delete this widget?"),
        no, yes);
    // The buttons are counted from 0 in the order given, so 1 is the yes. A dialog that ends
    // without an answer gives nullopt, which also differs from 1 and stops the deletion.
    if (!hub || first != 1)
        co_return;
    const std::optional<int> second = co_await twoBtnDialog(
        hub, pickText("خطار!", "Alert!"),
        pickText("تمام پیام ها و آمار مربوط به این ویجت حذف خواهند شد و به هیچ وجه قابل بازگشت نخواهد "
                                "بود. آیا حذف شود؟",
                 "All messages and statistics related to this widget will be deleted and cannot be "
                                "returned in any way. Do you still want to delete?"),
        no, yes);
    if (!hub || second != 1)
        co_return;
    // Nothing waits for this screen and no reload follows it, unlike the pages that go through
    // open().
    if (auto *stack = PageStack::of(hub))
        stack->show(new WiDeleteScreen(std::move(widget), dark));
}

}  // namespace

// One row of the hub as data. tap() takes the action if there is one and the page otherwise; a row
// with neither is drawn faded. The English title is also the row's key in m_rows and the end of
// its button's object name, so it has to be unique.
struct WidgetSettings::Row {
    // Rows of one section must stand next to each other, because buildRows() puts a heading
    // wherever this value changes.
    QString section;  // English title of its section, empty at the top
    QString fa;
    QString en;
    // Hidden rows are not built for a plain operator; Refused ones are built, but a tap brings the
    // access alert.
    ForOperator forOperator = ForOperator::Shown;
    // The page it opens; none while that screen is not part of the console yet.
    std::function<QWidget *()> page;
    // Loads the widget again once the page is done; it has no effect on a row with an action.
    bool reload = false;
    std::function<void()> action;  // instead of a page
};

QCoro::Task<> accessDeniedAlert(QWidget *context)
{
    co_await oneBtnDialog(context, pickText("عدم دسترسی!", "Access Denied!"),
                          pickText("شما به عنوان اپراتور پاسخگو، به این بخش دسترسی ندارید!",
                                   "As operator you can not use this section!"),
                          pickText("تائید", "OK"));
}

WidgetSettings::WidgetSettings(QString widgetAu, bool dark, QString grade, Operator op, QWidget *parent)
    : BarPage(pickText("تنظیمات ویجت", "Widget Settings"), QString(), dark,
              {Body::Scrolling, theme::kHubMaxWidth}, parent),
      m_widgetAu(std::move(widgetAu)), m_grade(std::move(grade)), m_operator(std::move(op))
{
    setObjectName(QStringLiteral("WidgetSettings"));
    qDebug().noquote() << "mylog : WidgetSettings created";
    m_loading = addIndicator(QStringLiteral("loading"));
    m_failed = settingsLabel(pickText("اطلاعات ویجت دریافت نشد.",
                                      "The widget could not be loaded."),
                             theme::bodyFont(), settingsMutedColour(dark), columnWidget());
    m_failed->setObjectName(QStringLiteral("loadFailed"));
    m_failed->setAlignment(Qt::AlignCenter);
    column()->addWidget(m_failed);

    m_content = new QWidget(columnWidget());
    m_content->setObjectName(QStringLiteral("content"));
    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(buildNotice());
    content->addSpacing(theme::kSettingsSpacing);
    content->addWidget(buildWidgetRow());
    content->addWidget(buildOperatorsRow());
    column()->addWidget(m_content);
    // The row functions read m_bloc only when tapped, so the rows can be built before the bloc
    // exists. Reading the widget directly in buildRows() would come too early.
    buildRows();
    column()->addStretch();

    m_bloc = new WiSettingsBloc(OperatorRepository::instance(), WidgetRepository::instance(), this);
    connect(m_bloc, &WiSettingsBloc::stateChanged, this, [this] {
        render();
        // The refusal dialog starts one event-loop turn later, outside the bloc's signal. The
        // state is copied because the bloc may have moved on by then, and with the hub as context
        // the call is dropped if the hub is destroyed first.
        QTimer::singleShot(0, this, [this, state = m_bloc->state()] { react(state); });
    });
    // Draws the starting state, which is neither loaded nor failed, so only the indicator shows
    // until the first load ends.
    render();
    m_bloc->add(WiSettingsLoadData{m_widgetAu});
}

WidgetSettings::~WidgetSettings()
{
    // The bloc is a child of the hub and would be deleted only by the base destructor, so it is
    // closed here while the hub's own members still exist.
    m_bloc->close();
    qDebug().noquote() << "mylog : WidgetSettings closed";
}

// Lays out the training notice without text, colour or action; render() sets these from each
// loaded state. Icon and spinner share the front place, and render() shows one of them at a time.
QWidget *WidgetSettings::buildNotice()
{
    auto *notice = new TapBox(m_content);
    notice->setObjectName(QStringLiteral("trainingNotice"));
    auto *layout = new QHBoxLayout(notice);
    const int pad = theme::kDialogPadding;
    layout->setContentsMargins(pad, pad, pad, pad);
    m_noticeIcon = new QLabel(notice);
    m_noticeIcon->setPixmap(lineIconPixmap(LineIcon::Warning, Qt::white, theme::kDepartementBannerIcon));
    m_noticeSpinner = new ActivityIndicator(Qt::white, notice);
    m_noticeText = settingsLabel(QString(), theme::bodyFont(), Qt::white, notice);
    m_noticeText->setObjectName(QStringLiteral("noticeText"));
    m_noticeText->setWordWrap(true);
    layout->addWidget(m_noticeIcon);
    layout->addWidget(m_noticeSpinner);
    layout->addWidget(m_noticeText, 1);
    // render() casts this back to TapBox, so no other kind of widget may be stored here.
    m_notice = notice;
    return notice;
}

QWidget *WidgetSettings::buildWidgetRow()
{
    auto *row = new TapBox(m_content);
    row->setObjectName(QStringLiteral("widgetRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, theme::kSettingsSpacing / 2, 0, theme::kSettingsSpacing / 2);
    m_logo = CirclePicture::widgetLogo(theme::kHubLogoSize, std::nullopt, row);
    m_logo->setObjectName(QStringLiteral("widgetLogo"));
    layout->addWidget(m_logo);
    m_widgetName = settingsLabel(QString(), theme::navTitleFont(), settingsTextColour(dark()), row);
    m_widgetName->setObjectName(QStringLiteral("widgetName"));
    layout->addWidget(m_widgetName, 1);
    layout->addWidget(settingsLabel(pickText("ویرایش ویجت", "Edit Widget"),
                                    theme::font(theme::kBodySize), settingsMutedColour(dark()), row));
    layout->addWidget(chevron(row, dark()));
    // Built by hand with just an English title, since this row has its own layout and needs
    // neither a heading nor a CategoryButton. The editor gets the au and not the hub's record, so
    // the reload afterwards is what brings a changed name or logo back here.
    const Row edit{{}, {}, QStringLiteral("Edit Widget"), ForOperator::Refused,
                   [this]() -> QWidget * { return new WidgetInfoScreen(m_widgetAu, dark()); }, true, {}};
    row->onTap = [this, edit] { tap(edit); };
    // Entered in m_rows like the listed rows, so that row() and rowTitles() find it too.
    m_rows.append({edit.en, row});
    return row;
}

QWidget *WidgetSettings::buildOperatorsRow()
{
    auto *row = new TapBox(m_content);
    row->setObjectName(QStringLiteral("operatorsRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, theme::kSettingsSpacing / 2, 0, theme::kSettingsSpacing / 2);
    layout->setSpacing(theme::kHubAvatarGap);
    // The circles are made once, in a fixed number. render() fills as many as there are members
    // and hides the others; members beyond kHubAvatarCount get no picture.
    for (int i = 0; i < theme::kHubAvatarCount; ++i) {
        auto *avatar = new CirclePicture(theme::kHubAvatarSize, row);
        avatar->setObjectName(QStringLiteral("avatar%1").arg(i));
        m_avatars << avatar;
        layout->addWidget(avatar);
    }
    layout->addStretch();
    layout->addWidget(settingsLabel(pickText("اپراتور ها", "Operators"),
                                    theme::font(theme::kBodySize), settingsMutedColour(dark()), row));
    layout->addWidget(chevron(row, dark()));
    const Row operators{{}, {}, QStringLiteral("Operators"), ForOperator::Refused,
                        [this]() -> QWidget * { return new WiOperators(m_widgetAu, dark()); }, true, {}};
    // The row is captured by value, because the local one ends with this method while the box
    // keeps the function.
    row->onTap = [this, operators] { tap(operators); };
    m_rows.append({operators.en, row});
    return row;
}

void WidgetSettings::buildRows()
{
    // Asks the bloc at the moment of the tap, so a page opened after a reload gets the new record.
    // The page functions dereference the result unchecked and rely on tap() having tested it.
    const auto widget = [this] { return m_bloc->widget(); };
    const bool isDarkMode = dark();
    const QList<Row> rows{
        {{}, QStringLiteral("دپارتمان ها"), QStringLiteral("Departments"), ForOperator::Hidden,
         [this, widget]() -> QWidget * { return new DepartementsScreen(*widget(), dark()); }, true, {}},
        {{}, QStringLiteral("آمار ویجت"), QStringLiteral("Widget statistics"), ForOperator::Shown,
         [this, widget]() -> QWidget * { return new WidgetAnalyticsScreen(*widget(), dark()); }, true, {}},
        {{}, QStringLiteral("آمار من"), QStringLiteral("My statistics"), ForOperator::Shown,
         [this]() -> QWidget * { return new OpAnalyticsScreen(m_operator, m_widgetAu, dark()); }, false, {}},
        {{}, QStringLiteral("پاسخ آماده"), QStringLiteral("Quick Reply"), ForOperator::Shown,
         [this, widget]() -> QWidget * { return new QuickReplyScreen(*widget(), dark()); }, false, {}},
        {QStringLiteral("Support data"), QStringLiteral("شارژ پنل هوش مصنوعی"), QStringLiteral("AI panel charge"),
         ForOperator::Hidden, [this, widget]() -> QWidget * { return new WidgetBotCharge(*widget(), dark()); }, true,
         {}},
        {QStringLiteral("Support data"), QStringLiteral("تنظیمات و پیکربندی ربات"), QStringLiteral("AI configuration"),
         ForOperator::Hidden, [this, widget]() -> QWidget * { return new BotConfig(*widget(), dark()); }, true, {}},
        {QStringLiteral("Support data"), QStringLiteral("پاسخ های ربات"), QStringLiteral("Bot Answers"),
         ForOperator::Hidden, [this]() -> QWidget * { return new DialogFlowScreen(m_widgetAu, dark()); }, false, {}},
        {QStringLiteral("Support data"), QStringLiteral("مرکز راهنما"), QStringLiteral("Help Center"),
         ForOperator::Hidden,
         [this, widget]() -> QWidget * {
             // Brings back mAr alone. The row also reloads, but the copy keeps the saved value in
             // the hub's record even when that reload fails.
             return keepingSaves(new HelpCenterSettingsScreen(*widget(), dark(), false), widget(),
                                 [](const MWidget &s, MWidget &h) { h.config.mAr = s.config.mAr; });
         },
         true, {}},
        {QStringLiteral("Options"), QStringLiteral("قلاب ها"), QStringLiteral("Hooks"), ForOperator::Hidden,
         [this, widget]() -> QWidget * { return new HooksListScreen(*widget(), dark()); }, true, {}},
        {QStringLiteral("Options"), QStringLiteral("پیام گزینه ای"), QStringLiteral("Menu message"), ForOperator::Hidden,
         [this, widget]() -> QWidget * { return new MenuMakerScreen(dark(), *widget()); }, true, {}},
        {QStringLiteral("Options"), QStringLiteral("اختصاص صفحه به اپراتور"), QStringLiteral("Assign to operator"),
         ForOperator::Hidden, [this, widget]() -> QWidget * { return new AsignScreen(*widget(), dark()); }, true, {}},
        {QStringLiteral("Options"), QStringLiteral("ارسال پیام گروهی"), QStringLiteral("send group message"),
         ForOperator::Hidden, [this, widget]() -> QWidget * { return new GroupMessScreen(*widget(), dark()); }, true,
         {}},
        // Only what reached the server goes into the hub's record.
        {QStringLiteral("Options"), QStringLiteral("ارسال ایمیل"), QStringLiteral("Mail sending"), ForOperator::Hidden,
         [this, widget]() -> QWidget * {
             // This row does not reload, so the copy is the only way the saved mail settings reach
             // the hub's record. The hub's config is the first argument here, but the last one in
             // the takeForm() calls below.
             return keepingSaves(new MailScreen(*widget(), dark()), widget(),
                                 [](const MWidget &s, MWidget &h) { copyMailSettings(h.config, s.config); });
         },
         false, {}},
        // Reloads, so a later whole-widget save from here keeps what the screen saved.
        {QStringLiteral("Options"), QStringLiteral("نظرسنجی"), QStringLiteral("Rating"), ForOperator::Hidden,
         [this, widget]() -> QWidget * { return new RatingScreen(*widget(), dark()); }, true, {}},
        {QStringLiteral("Scenarios"), QStringLiteral("قبل از شروع چت"), QStringLiteral("Before Start Messaging"),
         ForOperator::Hidden, [this, widget]() -> QWidget * {
             return keepingSaves(new StartConvScreen(*widget(), dark()), widget(), [](const MWidget &s, MWidget &h) {
                 // The pre-chat and the offline form both live in the widget's config under their
                 // own sets of keys. Taking only this page's keys leaves the other form in the hub
                 // as it was.
                 takeForm(preChatFormKeys(), s.config, h.config);
             });
         },
         true, {}},
        {QStringLiteral("Scenarios"), QStringLiteral("حالت آفلاین"), QStringLiteral("OfflineMode"), ForOperator::Hidden,
         [this, widget]() -> QWidget * {
             return keepingSaves(new OfflineModeScreen(*widget(), dark()), widget(), [](const MWidget &s, MWidget &h) {
                 // The counterpart of the pre-chat row, with the offline form's keys.
                 takeForm(offlineFormKeys(), s.config, h.config);
             });
         },
         true, {}},
        // Leads nowhere, and is not waiting for a screen.
        {QStringLiteral("Scenarios"), QStringLiteral("پایان مکالمه"), QStringLiteral("End Of Conversation"),
         ForOperator::Hidden, {}, false, [] {}},
        {QStringLiteral("Scenarios"), QStringLiteral("ساعات کاری"), QStringLiteral("Working Hour"), ForOperator::Hidden,
         [this, widget]() -> QWidget * {
             // Without a reload on this row, whRange would stay old in the hub and the next
             // whole-widget save from here would send the old hours.
             return keepingSaves(new WorkingHoursScreen(*widget(), dark()), widget(),
                                 [](const MWidget &s, MWidget &h) { h.config.whRange = s.config.whRange; });
         },
         false, {}},
        {QStringLiteral("advanced"), QStringLiteral("نصب و راه اندازی"), QStringLiteral("Install"), ForOperator::Shown,
         [this, widget]() -> QWidget * { return new InstallWidgetScreen(*widget(), dark()); }, false, {}},
        {QStringLiteral("advanced"), QStringLiteral("ارتباط با API"), QStringLiteral("Connect To API"),
         ForOperator::Shown, {}, false,
         [] { openInBrowser(resolveRequestUrl(serverSettings().web, QStringLiteral("doc"))); }},
        {QStringLiteral("advanced"), QStringLiteral("حذف ویجت"), QStringLiteral("Delete Widget"), ForOperator::Hidden,
         {}, false, [this, widget] { if (widget()) confirmWidgetDeletion(this, *widget(), dark()); }},
    };
    // Gives the Persian heading for the English section name a row carries. A section used in a
    // row but absent here would leave the Persian heading empty.
    static const QList<QPair<QString, QString>> sections{{QStringLiteral("Support data"), QStringLiteral("داده های پشتیبانی")},
                                                         {QStringLiteral("Options"), QStringLiteral("امکانات")},
                                                         {QStringLiteral("Scenarios"), QStringLiteral("سناریو ها")},
                                                         {QStringLiteral("advanced"), QStringLiteral("پیشرفته")}};
    // Relies on the constructor having given m_content its vertical layout already; the listed
    // rows go below the notice and the two picture rows.
    auto *layout = qobject_cast<QVBoxLayout *>(m_content->layout());
    QString section;
    const QString more = pickText("بیشتر", "More");
    for (const Row &row : rows) {
        // Skipped before the heading is considered, so a section whose rows are all hidden gets no
        // heading either. A plain operator sees the two statistics rows and Quick Reply, then only
        // the "advanced" heading with Install and Connect To API.
        if (isPlainOperator() && row.forOperator == ForOperator::Hidden)
            continue;
        // The section starts out empty, so the rows at the top get no heading; the first one
        // appears above "AI panel charge".
        if (row.section != section) {
            section = row.section;
            QString fa;
            for (const auto &s : sections)
                if (s.first == section)
                    fa = s.second;
            auto *title = settingsLabel(pickText(fa, section),
                                        theme::font(theme::kBodySize + theme::kSectionTitleGrowth,
                                                    theme::kSectionTitleWeight),
                                        settingsTextColour(isDarkMode), m_content);
            title->setObjectName(QStringLiteral("section_") + section);
            layout->addSpacing(theme::kSettingsSpacing);
            layout->addWidget(title);
        }
        // The row is copied into the click function, since the list of rows is gone once this
        // method returns.
        auto *button = new CategoryButton(pickText(row.fa, row.en), more, [this, row] { tap(row); }, isDarkMode,
                                          m_content);
        button->setObjectName(QStringLiteral("row_") + row.en);
        // An empty lambda still counts as an action, which is why "End Of Conversation" stays
        // enabled although a tap on it does nothing.
        if (!row.page && !row.action)
            fadeOut(button);
        layout->addWidget(button);
        m_rows.append({row.en, button});
    }
}

// Lists the rows in the order they were built: Edit Widget, Operators, then those of buildRows().
// Hidden rows are missing, so a plain operator's list has 7 titles.
QStringList WidgetSettings::rowTitles() const
{
    QStringList out;
    for (const auto &[title, widget] : m_rows)
        out << title;
    return out;
}

// Compares the exact English title whatever language is shown. A row hidden from this operator
// gives null, just as an unknown title does.
QWidget *WidgetSettings::row(const QString &englishTitle) const
{
    for (const auto &[title, widget] : m_rows)
        if (title == englishTitle)
            return widget;
    return nullptr;
}

void WidgetSettings::tap(const Row &row)
{
    // Comes first, so a refused row neither runs an action nor builds its page.
    if (isPlainOperator() && row.forOperator == ForOperator::Refused) {
        refuse();
        return;
    }
    // Actions run before the widget check below, so one that needs the record must test for it
    // itself, as "Delete Widget" does.
    if (row.action) {
        row.action();
        return;
    }
    // The widget is null until a first load succeeds, and many page functions dereference it.
    if (!row.page || !m_bloc->widget())
        return;
    // The page is created here, on the tap, so it starts from the record as it is now.
    open(row.page(), row.reload);
}

QCoro::Task<> WidgetSettings::refuse()
{
    co_await accessDeniedAlert(this);
}

QCoro::Task<> WidgetSettings::open(QWidget *page, bool reload)
{
    // The hub can be destroyed while the page is open; this pointer then turns null, whereas the
    // plain this would dangle.
    QPointer<WidgetSettings> self(this);
    auto *stack = PageStack::of(this);
    if (!stack) {
        // The page was made without a parent, so with no stack to take it, it has to be deleted
        // here.
        delete page;
        co_return;
    }
    // The coroutine rests here until the push completes, so the reload comes after the page's work
    // and not beside it.
    co_await stack->push(page);
    if (!self || !reload)
        co_return;
    // Runs after the test of self, because m_bloc belongs to the hub. The content stays visible
    // meanwhile, as the loaded state stands until the bloc publishes another.
    m_bloc->add(WiSettingsLoadData{m_widgetAu});
}

void WidgetSettings::render()
{
    const WiSettingsState &state = m_bloc->state();
    const auto *loaded = std::get_if<WiSettingsLoaded>(&state);
    const bool failed = std::holds_alternative<WiSettingsClose>(state);
    // Exactly one of indicator, failure text and content is visible. The widgets inside the
    // content are touched only in the loaded state, since the others carry no record.
    m_loading->setVisible(!loaded && !failed);
    m_failed->setVisible(failed);
    m_content->setVisible(loaded != nullptr);
    if (!loaded)
        return;
    const MWidget &widget = *loaded->widget;
    setTrailingText(widget.name);

    m_notice->setVisible(loaded->needsTraining);
    auto *notice = static_cast<TapBox *>(m_notice);
    notice->fill = QColor::fromRgba(loaded->training ? theme::kPurpleAccentColour : theme::kRedAccentColour);
    // While a training runs, the box has no action, so a second tap sends no event. The bloc's
    // m_training guards against the same thing on its side.
    notice->onTap = loaded->training ? std::function<void()>() : [this] { m_bloc->add(WiSettingsEmbeddingClicked{}); };
    notice->setCursor(loaded->training ? Qt::ArrowCursor : Qt::PointingHandCursor);
    m_noticeIcon->setVisible(!loaded->training);
    m_noticeSpinner->setVisible(loaded->training);
    m_noticeText->setText(
        loaded->training
            ? pickText("درحال آموزش... لطفا از صفحه خارج نشوید",
                       "Training... Please do not leave the page")
            : pickText("برای ثبت آخرین تغییرات در بخش مقالات و پاسخ های هوش مصنوعی مجددا داده ها را "
                                      "برای آموزش ثبت کنید (برای آموزش کلیک کنید)",
                       "To record the latest changes in the articles and answers section for AI, "
                                      "register the data again for training (click for training)"));
    // The fill is a plain field that Qt does not watch, so the new colour needs a repaint by hand.
    notice->update();

    m_logo->setLogoColour(QColor::fromRgba(widget.config.color.value_or(kBlueAccent)));
    // A widget without a picture of its own asks for defwi.png, which is also given as the second
    // path.
    m_logo->load(opPicturePath(widget.config.picture.value_or(QStringLiteral("defwi"))), opPicturePath("defwi"));
    m_widgetName->setText(shownLine(widget.name));
    for (int i = 0; i < m_avatars.size(); ++i) {
        CirclePicture *avatar = m_avatars[i];
        // With 2 members, circles 0 and 1 are shown and the later ones hidden. The test below then
        // skips those, as reading dis at their index would go past its end.
        avatar->setVisible(i < loaded->dis.size());
        if (i >= loaded->dis.size())
            continue;
        const Di &di = loaded->dis[i];
        // A member without his record shows the picture of nobody.
        const QString picture = di.opObj ? di.opObj->picture : QStringLiteral("none");
        avatar->load(opPicturePath(picture), opPicturePath("none"));
    }
}

QCoro::Task<> WidgetSettings::react(WiSettingsState state)
{
    // Points into the state parameter, which the coroutine keeps for itself, so it stays valid
    // while the bloc publishes other states.
    const auto *loaded = std::get_if<WiSettingsLoaded>(&state);
    // A load that failed is not told here: render() shows the failure text for it. Only a
    // training's failure brings up a dialog.
    if (!loaded || loaded->failure == WiSettingsFailure::None)
        co_return;
    QCoro::Task<> told = tellRefusal(this, trainingRefusal(loaded->failure));
    co_await std::move(told);
}

}  // namespace lumeno
