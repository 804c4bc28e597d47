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

// Counts a running request for as long as it lives; the count belongs to
// the controller, which may be gone when the handler ends.
class Running {
public:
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
        if (articles->categories)
            m_categories = *articles->categories;
        show();
    }
}

void WiInfoBloc::show(WiInfoFailure failure)
{
    publish(WiInfoShow{m_widget, m_logoRequests > 0, m_landingRequests > 0, m_categories, m_submits > 0, failure});
}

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

QCoro::Task<> WiInfoBloc::submit(MWidget record)
{
    if (record.name.isEmpty())
        co_return;
    auto alive = this->alive();
    // One creation at a time: a second press must not make a second widget.
    if (isNew() && m_submits > 0)
        co_return;
    const QString operatorAu = m_operators.au().value_or(QString());
    std::optional<Running> running(std::in_place, this, m_submits);
    show();
    try {
        if (isNew()) {
            std::optional<MWidget> created = co_await m_widgets.newWidget(m_browserId, record, operatorAu);
            if (!alive)
                co_return;
            running.reset();
            if (created)
                publish(WiInfoClosePage{std::move(created)});
            else
                show(WiInfoFailure::CreateRefused);
            co_return;
        }
        const bool saved = co_await m_widgets.updateWidget(m_browserId, record, operatorAu);
        if (!alive)
            co_return;
        running.reset();
        // What the server now holds is what later picture saves build on.
        if (saved)
            m_widget = std::move(record);
        show(saved ? WiInfoFailure::None : WiInfoFailure::SaveRefused);
    } catch (const std::exception &e) {
        qWarning().noquote() << "mylog : the widget was not saved:" << e.what();
        if (!alive)
            co_return;
        running.reset();
        show(WiInfoFailure::Connection);
    }
}

QCoro::Task<bool> WiInfoBloc::saveAndReadBack(std::function<void(MWidget &)> change)
{
    auto alive = this->alive();
    change(*m_widget);
    // On the widget's one line, onto the newest widget.
    QCoro::Task<WidgetChange> task = handWidgetChange(
        m_widgets, m_browserId, *m_widget, change,
        pickText(QString::fromUtf8("تصویر ویجت"), QStringLiteral("the widget's picture")), alive);
    const WidgetChange done = co_await std::move(task);
    if (done.end == UploadEnd::Failed)
        throw std::runtime_error("the widget save got no answer");
    // Replaced: a newer save carries the picture and answers for it.
    const bool saved = done.end == UploadEnd::Saved || done.end == UploadEnd::Replaced;
    if (!alive)
        co_return saved;
    std::optional<MWidget> back = co_await m_widgets.getWidget(m_browserId, done.sent.au);
    if (alive && back)
        m_widget = newestWidget(*back);
    co_return saved;
}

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

QString WiInfoBloc::currentPicture() const
{
    return m_widget && m_widget->config.picture ? *m_widget->config.picture : kDefaultPicture;
}

QCoro::Task<> WiInfoBloc::newLogo(QByteArray file)
{
    return pictureRequest(m_logoRequests, "the logo was not uploaded:", [this, file]() -> QCoro::Task<WiInfoFailure> {
        auto alive = this->alive();
        const QString name = generateNumericCode(25);
        const bool uploaded = co_await m_operators.setProfilePhoto(file, name, currentPicture(), kWidgetPictureOwner);
        if (!alive)
            co_return WiInfoFailure::None;
        if (!uploaded)
            co_return WiInfoFailure::LogoRefused;
        if (!m_widget)
            co_return WiInfoFailure::None;
        // Named, not temporaries of the awaited expression.
        QCoro::Task<bool> saving = saveAndReadBack([name](MWidget &w) { w.config.picture = name; });
        const bool saved = co_await std::move(saving);
        co_return saved ? WiInfoFailure::None : WiInfoFailure::PictureSaveRefused;
    });
}

QCoro::Task<> WiInfoBloc::removeLogo()
{
    return pictureRequest(m_logoRequests, "the logo was not removed:", [this]() -> QCoro::Task<WiInfoFailure> {
        auto alive = this->alive();
        const bool removed =
            co_await m_operators.setProfilePhoto(std::nullopt, kDefaultPicture, currentPicture(), kWidgetPictureOwner);
        if (!alive)
            co_return WiInfoFailure::None;
        // A refused removal leaves the widget pointing at its logo.
        if (!removed)
            co_return WiInfoFailure::LogoRemovalRefused;
        if (!m_widget)
            co_return WiInfoFailure::None;
        QCoro::Task<bool> saving = saveAndReadBack([](MWidget &w) { w.config.picture = kDefaultPicture; });
        const bool saved = co_await std::move(saving);
        co_return saved ? WiInfoFailure::None : WiInfoFailure::SaveRefused;
    });
}

QCoro::Task<> WiInfoBloc::newLandingLogo(QByteArray file)
{
    return pictureRequest(m_landingRequests, "the landing-page logo was not uploaded:",
                          [this, file]() -> QCoro::Task<WiInfoFailure> {
        auto alive = this->alive();
        const std::optional<QString> address =
            co_await m_operators.uploadLandingPhoto(file, QStringLiteral("zx"), m_widgetAu);
        if (!alive)
            co_return WiInfoFailure::None;
        if (!address)
            co_return WiInfoFailure::LandingRefused;
        if (!m_widget)
            co_return WiInfoFailure::None;
        const QString landing = *address;
        QCoro::Task<bool> saving = saveAndReadBack([landing](MWidget &w) {
            w.config.landingphotoEn = true;
            w.config.landingphoto = landing;
        });
        const bool saved = co_await std::move(saving);
        co_return saved ? WiInfoFailure::None : WiInfoFailure::PictureSaveRefused;
    });
}

}  // namespace lumeno
