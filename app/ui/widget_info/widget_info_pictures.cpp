// The widget's logo and its landing page's picture: the buttons beside the logo and the picking of both.
#include "ui/widget_info/widget_info_screen.h"

#include "gen_l10n/app_localizations.h"
#include "platform/services.h"
#include "ui/utils/widgets/activity_indicator.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/network_picture.h"
#include "ui/utils/widgets/theme.h"
#include "ui/widget_info/logo_image.h"
#include "ui/widget_info/wi_info_bloc.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumeno {

namespace {

// Builds the logo area of the form and brings picked pictures to the controller. A tap on the
// camera or on the landing preview starts a coroutine that asks the platform for a file and reads
// it whole. The logo's bytes are converted before they are sent, the landing picture's go as read.
// The widgets made here are only created, and the screen's render fills and shows them.
QToolButton *iconButton(LineIcon icon, const QColor &colour, const char *name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(lineIcon(icon, colour, theme::kLineIconSize));
    button->setIconSize(QSize(theme::kLineIconSize, theme::kLineIconSize));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

// Sets m_logoButtons, m_logo and m_logoBusy, which render() uses without checking, so it has to
// run before the first render.
QWidget *WidgetInfoScreen::buildLogoBlock()
{
    auto *block = new QWidget(m_formWidget);
    // The buttons on the left and the logo on the right, whatever the language.
    block->setLayoutDirection(Qt::LeftToRight);
    auto *layout = new QHBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    m_logoButtons = new QWidget(block);
    auto *buttons = new QVBoxLayout(m_logoButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto *camera = iconButton(LineIcon::Camera, theme::palette(this).primary, "cameraButton", m_logoButtons);
    connect(camera, &QToolButton::clicked, this, [this] { pickLogo(); });
    auto *remove = iconButton(LineIcon::Bin, theme::palette(this).destructive, "deleteLogoButton", m_logoButtons);
    connect(remove, &QToolButton::clicked, this, [this] { m_bloc->add(WiInfoDeleteProfilePhoto{}); });
    buttons->addWidget(camera);
    buttons->addWidget(remove);
    layout->addWidget(m_logoButtons, 0, Qt::AlignVCenter);
    layout->addStretch();

    m_logo = CirclePicture::widgetLogo(theme::kEditorLogoSize, QColor::fromRgba(m_form.color), block);
    m_logo->setObjectName(QStringLiteral("logo"));
    // A child of the logo, so it lies over the picture. Its geometry is taken once, here, and does
    // not follow a later resize.
    m_logoBusy = new QWidget(m_logo);
    m_logoBusy->setObjectName(QStringLiteral("logoBusy"));
    m_logoBusy->setGeometry(m_logo->rect());
    // A plain widget paints its palette's window colour only with this on. The black at alpha 90
    // of 255 dims the logo to about two thirds of its brightness.
    m_logoBusy->setAutoFillBackground(true);
    QPalette pal = m_logoBusy->palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 0, 90));
    m_logoBusy->setPalette(pal);
    auto *busyLayout = new QVBoxLayout(m_logoBusy);
    busyLayout->addWidget(new ActivityIndicator(Qt::white, m_logoBusy), 0, Qt::AlignCenter);
    layout->addWidget(m_logo);
    return block;
}

// Bytes that cannot be turned into an upload end in the error dialog, and no event is sent.
void WidgetInfoScreen::sendLogo(const QByteArray &picked)
{
    const std::optional<QByteArray> bytes = logoUploadBytes(picked);
    if (!bytes) {
        errorDialog(this, pickText("خطا", "Error"),
                    pickText("فایل انتخاب شده تصویر نیست.", "The chosen file is not a picture."),
                    AppLocalizations::of(this), dark());
        return;
    }
    m_bloc->add(WiInfoNewProfilePhoto{*bytes});
}

namespace {

// Gives nothing when there is no file selector, no path was chosen, the context widget died during
// the wait or the file cannot be opened. An empty file still gives an empty array, not nothing.
QCoro::Task<std::optional<QByteArray>> pickImageBytes(QWidget *context)
{
    const auto &selector = platform::services().fileSelector;
    if (!selector)
        co_return std::nullopt;
    QPointer<QWidget> guard(context);
    const std::optional<QString> path =
        co_await selector->pickImage(context, pickText("انتخاب تصویر", "Choose a picture"));
    if (!guard || !path)
        co_return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        co_return std::nullopt;
    co_return file.readAll();
}

}  // namespace

// The screen can be destroyed while the file dialog is open, so it is checked again before a
// member is used.
QCoro::Task<> WidgetInfoScreen::pickLogo()
{
    QPointer<WidgetInfoScreen> self(this);
    const std::optional<QByteArray> picked = co_await pickImageBytes(this);
    if (!self || !picked)
        co_return;
    sendLogo(*picked);
}

QCoro::Task<> WidgetInfoScreen::pickLandingLogo()
{
    QPointer<WidgetInfoScreen> self(this);
    const std::optional<QByteArray> picked = co_await pickImageBytes(this);
    if (!self || !picked)
        co_return;
    m_bloc->add(WiInfoNewLandingPhoto{*picked});
}


}  // namespace lumeno
