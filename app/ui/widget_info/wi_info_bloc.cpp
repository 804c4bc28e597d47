/*
 * Carries out the widget editor's events and publishes the result as full WiInfoShow snapshots or
 * as WiInfoClosePage. Loading has to come first, since it fills the browser id and, for an
 * existing widget, the record that saves and pictures start from. The form is saved by submit; the
 * picture handlers each describe an upload, which pictureWithSave hands to the outbox together
 * with a widget save, while pictureRequest counts and reports around it. The controller can go
 * away during a wait, so `alive` is tested before members are used again.
 */
#include "ui/widget_info/wi_info_bloc.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "server/codes.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/core/widget_saves.h"

#include <QDebug>
#include <QPointer>

#include <exception>
#include <stdexcept>

namespace lumeno {

namespace {

const QString kDefaultPicture = QStringLiteral("defwi");
const QString kWidgetPictureOwner = QStringLiteral("itswidget");
const QString kLogoUploads = QStringLiteral("logo");
const QString kLandingUploads = QStringLiteral("landing");

// Counts a running request for as long as it lives; the count belongs to
// the controller, which may be gone when the handler ends.
class Running {
public:
    // The count is raised at once, so a show() right after it already reports the request as
    // running. The QPointer is null once the controller is destroyed, and the count inside it is
    // then left alone.
    Running(QObject *owner, int &count) : m_owner(owner), m_count(&count) { ++*m_count; }
    ~Running()
    {
        if (m_owner)
            --*m_count;
    }
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

private:
    QPointer<QObject> m_owner;
    int *m_count;
};

}  // namespace

WiInfoBloc::WiInfoBloc(QString widgetAu, WidgetRepository &widgets, OperatorRepository &operators, QObject *parent)
    : Bloc(WiInfoInitial{}, parent), m_widgetAu(std::move(widgetAu)), m_widgets(widgets), m_operators(operators)
{
    qDebug().noquote() << "mylog : WiInfoBloc created";
}

WiInfoBloc::~WiInfoBloc()
{
    qDebug().noquote() << "mylog : WiInfoBloc closed";
}

// The event is taken by value: it lives in the coroutine's frame, so the pointers from get_if stay
// valid across the waits.
QCoro::Task<> WiInfoBloc::handle(WiInfoEvent event)
{
    if (std::holds_alternative<WiInfoLoad>(event))
        co_await load();
    else if (auto *submitted = std::get_if<WiInfoSubmitData>(&event))
        co_await submit(std::move(submitted->widget));
    else if (auto *logo = std::get_if<WiInfoNewProfilePhoto>(&event))
        co_await newLogo(std::move(logo->file));
    else if (std::holds_alternative<WiInfoDeleteProfilePhoto>(event))
        co_await removeLogo();
    else if (auto *landing = std::get_if<WiInfoNewLandingPhoto>(&event))
        co_await newLandingLogo(std::move(landing->file));
    else if (auto *articles = std::get_if<WiInfoArticlesChanged>(&event)) {
        // Travels with the next save of the widget.
        if (!m_widget)
            co_return;
        m_widget->config.mAr = articles->codes;
        // Without categories in the event, the list from before stays.
        if (articles->categories)
            m_categories = *articles->categories;
        show();
    }
}

// Publishes everything the page shows in one state. The busy flags come from counts, so with two
// logo uploads running the flag stays on until the second has ended too.
void WiInfoBloc::show(WiInfoFailure failure)
{
    publish(WiInfoShow{m_widget, m_logoRequests > 0, m_landingRequests > 0, m_categories, m_submits > 0, failure});
}

// A new widget needs no request, so m_widget stays empty and the form is shown straight away. A
// widget the server does not know closes the page plainly; an exception closes it with the second
// field set to true.
QCoro::Task<> WiInfoBloc::load()
{
    auto alive = this->alive();
    m_browserId = m_operators.broswerId();
    if (isNew()) {
        show();
        co_return;
    }
    try {
        std::optional<MWidget> widget = co_await m_widgets.getWidget(m_browserId, m_widgetAu);
        if (!alive)
            co_return;
        if (!widget) {
            publish(WiInfoClosePage{});
            co_return;
        }
        // A widget still on its way is newer than the server's.
        m_widget = newestWidget(*widget);
        // This shares the try block with the widget, so an exception here closes the page as well.
        // An answer without a value counts as no categories.
        const auto categories = co_await m_widgets.getHelpCenter(m_widget->au);
        if (!alive)
            co_return;
        m_categories = categories.value_or(QList<HelpCat>{});
        show();
    } catch (const std::exception &e) {
        qWarning().noquote() << "mylog : the widget editor could not load:" << e.what();
        if (alive)
            publish(WiInfoClosePage{std::nullopt, true});
    }
}

// Creates the widget or saves the form's fields; a record without a name is dropped silently.
// `running` is reset before the closing show(), or the page would be told that the save still
// runs.
QCoro::Task<> WiInfoBloc::submit(MWidget record)
{
    if (record.name.isEmpty())
        co_return;
    auto alive = this->alive();
    // One creation or save at a time: a second press must not send it twice.
    if (m_submits > 0)
        co_return;
    const QString operatorAu = m_operators.au().value_or(QString());
    std::optional<Running> running(std::in_place, this, m_submits);
    show();
    if (isNew()) {
        try {
            std::optional<MWidget> created = co_await m_widgets.newWidget(m_browserId, record, operatorAu);
            if (!alive)
                co_return;
            running.reset();
            if (created)
                publish(WiInfoClosePage{std::move(created)});
            else
                show(WiInfoFailure::CreateRefused);
        } catch (const std::exception &e) {
            qWarning().noquote() << "mylog : the widget was not created:" << e.what();
            if (!alive)
                co_return;
            running.reset();
            show(WiInfoFailure::Connection);
        }
        co_return;
    }
    if (!m_widget)
        co_return;
    // The form's own fields, on the widget's one line: a save of another
    // screen before it keeps its change, and one after it carries this one.
    const auto change = [record](MWidget &w) { takeEditorFields(record, w); };
    // The copy from before the edit is both the base handed to the save and what a failure returns
    // to. The edit goes into m_widget before the wait, so a picture request started meanwhile
    // builds on it.
    const MWidget stored = *m_widget;
    change(*m_widget);
    QCoro::Task<WidgetChange> task = handWidgetChange(
        m_widgets, m_browserId, stored, change,
        pickText("جزئیات ویجت", "the widget's details"), alive, operatorAu);
    const WidgetChange done = co_await std::move(task);
    if (!alive)
        co_return;
    running.reset();
    // Saved and Replaced both leave this at None and count as success.
    WiInfoFailure failure = WiInfoFailure::None;
    if (done.end == UploadEnd::Failed)
        failure = WiInfoFailure::Connection;
    else if (done.end == UploadEnd::Refused || done.end == UploadEnd::FollowUpRefused)
        failure = WiInfoFailure::SaveRefused;
    // What the server did not take is not what later picture saves build on;
    // the form keeps what the operator typed.
    if (failure != WiInfoFailure::None)
        m_widget = stored;
    show(failure);
}

// Copies what the form edits and leaves the rest of `into` alone. The picture and landing-photo
// names are left out, because uploads set them and a form save must not put old ones back. A new
// form field has to be added here, or saves of an existing widget will not carry it.
void takeEditorFields(const MWidget &from, MWidget &into)
{
    into.name = from.name;
    into.title = from.title;
    into.content = from.content;
    const WiConfig &f = from.config;
    WiConfig &c = into.config;
    c.color = f.color;
    c.enaFile = f.enaFile;
    c.enaVoice = f.enaVoice;
    c.nightmode = f.nightmode;
    c.pattern = f.pattern;
    c.showOperatorsOnLanding = f.showOperatorsOnLanding;
    c.lang = f.lang;
    c.tabMode = f.tabMode;
    c.landingphotoEn = f.landingphotoEn;
    c.mAr = f.mAr;
}

// Uploads a picture and then saves the widget that names it, giving back the failure to show.
// Without a loaded widget nothing is sent and the result is None. `refused` stands for a refused
// upload, `saveRefused` for an upload that was taken but whose widget save was not.
QCoro::Task<WiInfoFailure> WiInfoBloc::pictureWithSave(QString kind, DocumentUpload upload,
                                                       std::function<void(MWidget &)> change, WiInfoFailure refused,
                                                       WiInfoFailure saveRefused)
{
    auto alive = this->alive();
    if (!m_widget)
        co_return WiInfoFailure::None;
    // The widget save that names the picture follows the upload on the
    // outbox, whether or not the editor is still open.
    WidgetRepository &widgets = m_widgets;
    const QString browser = m_browserId;
    const MWidget stored = *m_widget;
    // Captures copies and the repository, never `this`, so it can run after the controller is
    // gone; the repository has to outlive it. As a coroutine it reads its captures from the lambda
    // object, which must therefore exist until the task ends.
    upload.followUp = [&widgets, browser, stored, change]() -> QCoro::Task<bool> {
        QCoro::Task<WidgetChange> task = handWidgetChange(widgets, browser, stored, change, QString(), Alive(nullptr));
        const WidgetChange done = co_await std::move(task);
        // The bool can only say taken or refused, so a missing answer is thrown.
        if (done.end == UploadEnd::Failed)
            throw std::runtime_error("the widget save got no answer");
        co_return done.end == UploadEnd::Saved || done.end == UploadEnd::Replaced;
    };
    upload.followUpWhat = pickText("تصویر ویجت", "the widget's picture");
    QCoro::Task<UploadEnd> task = Outbox::instance().hand(stored.au, std::move(kind), std::move(upload), alive);
    const UploadEnd end = co_await std::move(task);
    if (!alive)
        co_return WiInfoFailure::None;
    switch (end) {
    case UploadEnd::Refused:
        co_return refused;
    case UploadEnd::Failed:
        co_return WiInfoFailure::Connection;
    case UploadEnd::FollowUpRefused:
        co_return saveRefused;
    case UploadEnd::Saved:
    case UploadEnd::Replaced:
        break;
    }
    // After Replaced the change is not applied here. In both cases the widget is read back below,
    // and if none comes back m_widget stays as it is.
    if (end == UploadEnd::Saved && m_widget)
        change(*m_widget);
    std::optional<MWidget> back = co_await m_widgets.getWidget(m_browserId, stored.au);
    if (alive && back)
        m_widget = newestWidget(*back);
    co_return WiInfoFailure::None;
}

// Wraps a picture request: counts it, shows it as running, and shows how it ended. `body` is held
// by value in this coroutine's frame, which keeps its captures alive during the wait. `what` is
// used after the wait, so it must be a string that lasts; the callers pass literals. `count` must
// be a member of this controller, as Running relies on that.
QCoro::Task<> WiInfoBloc::pictureRequest(int &count, const char *what,
                                         std::function<QCoro::Task<WiInfoFailure>()> body)
{
    auto alive = this->alive();
    std::optional<Running> running(std::in_place, this, count);
    show();
    WiInfoFailure failure = WiInfoFailure::None;
    try {
        failure = co_await body();
    } catch (const std::exception &e) {
        qWarning().noquote() << "mylog :" << what << e.what();
        failure = WiInfoFailure::Connection;
    }
    if (!alive)
        co_return;
    running.reset();
    show(failure);
}

// The name sent as the old picture with a new logo or a removal; the default stands in when no
// widget or no picture is set.
QString WiInfoBloc::currentPicture() const
{
    return m_widget && m_widget->config.picture ? *m_widget->config.picture : kDefaultPicture;
}

QCoro::Task<> WiInfoBloc::newLogo(QByteArray file)
{
    return pictureRequest(m_logoRequests, "the logo was not uploaded:", [this, file]() -> QCoro::Task<WiInfoFailure> {
        OperatorRepository &operators = m_operators;
        // Made once, outside `send`, so the upload and the widget save use the same name.
        const QString name = generateNumericCode(25);
        DocumentUpload upload;
        // `old` is read when the request is built, before the change puts the new name into the
        // widget.
        upload.send = [&operators, file, name, old = currentPicture()]() {
            return operators.setProfilePhoto(file, name, old, kWidgetPictureOwner);
        };
        upload.what = pickText("لوگوی ویجت", "the widget's logo");
        return pictureWithSave(kLogoUploads, std::move(upload), [name](MWidget &w) { w.config.picture = name; },
                               WiInfoFailure::LogoRefused, WiInfoFailure::PictureSaveRefused);
    });
}

QCoro::Task<> WiInfoBloc::removeLogo()
{
    return pictureRequest(m_logoRequests, "the logo was not removed:", [this]() -> QCoro::Task<WiInfoFailure> {
        OperatorRepository &operators = m_operators;
        DocumentUpload upload;
        // A refused removal leaves the widget pointing at its logo.
        upload.send = [&operators, old = currentPicture()]() {
            // No file is sent; the default picture takes the logo's place.
            return operators.setProfilePhoto(std::nullopt, kDefaultPicture, old, kWidgetPictureOwner);
        };
        upload.what = pickText("لوگوی ویجت", "the widget's logo");
        return pictureWithSave(kLogoUploads, std::move(upload), [](MWidget &w) { w.config.picture = kDefaultPicture; },
                               WiInfoFailure::LogoRemovalRefused, WiInfoFailure::SaveRefused);
    });
}

QCoro::Task<> WiInfoBloc::newLandingLogo(QByteArray file)
{
    return pictureRequest(m_landingRequests, "the landing-page logo was not uploaded:",
                          [this, file]() -> QCoro::Task<WiInfoFailure> {
        OperatorRepository &operators = m_operators;
        // The address the upload answers with is what the save names.
        auto address = std::make_shared<QString>();
        DocumentUpload upload;
        upload.send = [&operators, file, address, au = m_widgetAu]() -> QCoro::Task<bool> {
            QCoro::Task<std::optional<QString>> sending = operators.uploadLandingPhoto(file, QStringLiteral("zx"), au);
            const std::optional<QString> answer = co_await std::move(sending);
            if (answer)
                *address = *answer;
            co_return answer.has_value();
        };
        upload.what = pickText("تصویر صفحه فرود", "the landing-page picture");
        return pictureWithSave(kLandingUploads, std::move(upload),
                               [address](MWidget &w) {
                                   // Uploading a landing picture also switches it on.
                                   w.config.landingphotoEn = true;
                                   w.config.landingphoto = *address;
                               },
                               WiInfoFailure::LandingRefused, WiInfoFailure::PictureSaveRefused);
    });
}

}  // namespace lumeno
