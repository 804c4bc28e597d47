/*
 * Builds the page where an operator's name, post and picture are edited, and draws it from the
 * bloc's states. The initial state leaves a spinner up and makes render ask for the record, an
 * edit state swaps in the form, and a close state leaves the page. The buttons add events instead
 * of changing the view themselves; the next stateChanged runs render and then reports a failure,
 * if there is one. Pictures come from the shared PictureCache, whose arrived signal redraws the
 * circle.
 */
#include "ui/op_info/operator_info_screen.h"

#include "data/repository/operator_repository.h"
#include "gen_l10n/app_localizations.h"
#include "platform/services.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/input_rows.h"
#include "ui/utils/widgets/activity_indicator.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/picture_cues.h"
#include "ui/utils/widgets/network_picture.h"
#include "ui/utils/widgets/light_input.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/theme.h"

#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumeno {

// A refused picture is reported with the stored one kept, a refused save with the typed texts
// still in the fields. None must not be passed: it would read as a refused save.
Refusal opInfoRefusal(OpInfoFailure failure)
{
    if (failure == OpInfoFailure::PhotoRefused)
        return Refusal{pickText("تصویر پروفایل", "the profile picture"), true, InputKept::Stored, {}};
    return Refusal{pickText("نام و موقعیت شغلی", "the name and the post"), failure != OpInfoFailure::Connection,
                   InputKept::Here, {}};
}

namespace {

constexpr int kPictureSize = 90;
constexpr int kPictureButton = 35;
constexpr int kColumnWidth = 500;

// Draws at twice the logical size, 180 by 180 pixels for 90 by 90, so the edge stays sharp on
// dense screens. The source is stretched to the square, so one that isn't square is distorted. A
// null source gets the missing-picture drawing in the same circle.
QPixmap circle(const QPixmap &source, bool dark)
{
    QPixmap out(kPictureSize * 2, kPictureSize * 2);
    out.setDevicePixelRatio(2);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addEllipse(QRectF(0, 0, kPictureSize, kPictureSize));
    if (source.isNull()) {
        paintMissingPicture(p, clip, dark);
    } else {
        p.setClipPath(clip);
        p.drawPixmap(QRect(0, 0, kPictureSize, kPictureSize), source);
    }
    return out;
}

}  // namespace

OperatorInfoScreen::OperatorInfoScreen(OpInfoStartWith startWith, QString au, bool dark, QWidget *parent)
    : BarPage(pickText("جزئیات اپراتور", "Operator Detail"), QString(), dark, {Body::Own}, parent),
      m_startWith(std::move(startWith)), m_au(std::move(au))
{
    setObjectName(QStringLiteral("OperatorInfoScreen"));
    m_bloc = new OpInfoBloc(OperatorRepository::instance(), m_au, this);
    const auto colours = theme::palette(dark);
    QVBoxLayout *column = body();

    m_spinnerPage = new QWidget(this);
    auto *spinnerBox = new QVBoxLayout(m_spinnerPage);
    spinnerBox->addWidget(new ActivityIndicator(theme::palette(dark).grey, m_spinnerPage), 0,
                          Qt::AlignCenter);
    column->addWidget(m_spinnerPage, 1);

    m_editPage = new QWidget(this);
    m_editPage->setObjectName(QStringLiteral("opInfoEdit"));
    m_editPage->setMaximumWidth(kColumnWidth);
    auto *form = new QVBoxLayout(m_editPage);
    form->setContentsMargins(theme::kPagePadding, theme::kPagePadding, theme::kPagePadding, theme::kPagePadding);
    form->setSpacing(theme::kLoginSpacing);
    auto *pictureRow = new QHBoxLayout;
    pictureRow->addStretch(1);
    auto *buttons = new QVBoxLayout;
    // Captures locals by reference, so it may be called only while the constructor runs.
    const auto pictureButton = [&](const QString &name, LineIcon icon) {
        auto *b = new QToolButton(m_editPage);
        b->setObjectName(name);
        b->setFixedSize(kPictureButton, kPictureButton);
        b->setAutoRaise(true);
        b->setIcon(lineIcon(icon, colours.primary));
        b->setIconSize(QSize(22, 22));
        b->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(b);
        return b;
    };
    QToolButton *camera = pictureButton(QStringLiteral("cameraButton"), LineIcon::Camera);
    camera->setAccessibleName(pickText("انتخاب تصویر", "Choose a picture"));
    // QCoro starts the task at once and lets it run on after the returned handle is dropped, so
    // nothing needs to await it here.
    connect(camera, &QToolButton::clicked, this, [this] { choosePicture(); });
    QToolButton *bin = pictureButton(QStringLiteral("deletePictureButton"), LineIcon::Bin);
    bin->setAccessibleName(pickText("حذف تصویر", "Delete the picture"));
    connect(bin, &QToolButton::clicked, this, [this] { m_bloc->add(OpInfoDeleteClicked{}); });
    pictureRow->addLayout(buttons);
    m_picture = new QLabel(m_editPage);
    m_picture->setObjectName(QStringLiteral("operatorPicture"));
    m_picture->setFixedSize(kPictureSize, kPictureSize);
    pictureRow->addWidget(m_picture);
    pictureRow->addStretch(1);
    form->addLayout(pictureRow);
    // A child of the picture label, so it covers just the picture and leaves the fields uncovered
    // during an upload.
    m_busyLayer = new QWidget(m_picture);
    m_busyLayer->setObjectName(QStringLiteral("pictureBusy"));
    m_busyLayer->setGeometry(0, 0, kPictureSize, kPictureSize);
    // 45px is half of kPictureSize, which makes the layer a circle; change the two together.
    m_busyLayer->setStyleSheet(QStringLiteral("background: rgba(0,0,0,0.35); border-radius: 45px;"));
    auto *busyBox = new QVBoxLayout(m_busyLayer);
    busyBox->addWidget(new ActivityIndicator(Qt::white, m_busyLayer), 0, Qt::AlignCenter);
    m_busyLayer->hide();

    m_name = new LightInput(QString(), QString(), pickText("نام اپراتور", "Name"), dark, m_editPage);
    m_name->setObjectName(QStringLiteral("nameField"));
    form->addWidget(m_name);
    m_post = new LightInput(QString(), QString(), pickText("موقعیت شغلی", "grade"), dark, m_editPage);
    m_post->setObjectName(QStringLiteral("postField"));
    form->addWidget(m_post);
    m_ok = new FilledButton(pickText("تائید", "OK"), m_editPage);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setFixedSize(theme::kPrimaryButtonWidth, theme::kPrimaryButtonHeight);
    // The texts are read at the moment of activation and sent as they are, empty ones included.
    connect(m_ok, &FilledButton::activated, this,
            [this] { m_bloc->add(OpInfoEditSaveClicked{m_name->text(), m_post->text()}); });
    form->addWidget(m_ok, 0, Qt::AlignHCenter);
    form->addStretch(1);
    // The form gets three fifths of the width up to its maximum. At 1000 that would be 600, so it
    // is held to 500 and the two stretches share the rest.
    auto *centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addWidget(m_editPage, 3);
    centre->addStretch(1);
    column->addLayout(centre, 1);
    // Stays hidden until the first edit state, so the empty fields aren't seen before the record
    // arrives.
    m_editPage->hide();

    connect(m_bloc, &BlocBase::stateChanged, this, [this] {
        render();
        // Every state with a failure is an answer just come: told once each.
        if (const auto *edit = std::get_if<OpInfoEdit>(&m_bloc->state()); edit && edit->failure != OpInfoFailure::None)
            tellRefusal(this, opInfoRefusal(edit->failure));
    });
    // The cache is shared, so pictures for other pages arrive here too and are ignored. The name
    // is compared at arrival, so a late picture under an earlier name causes no redraw.
    connect(&PictureCache::instance(), &PictureCache::arrived, this, [this](const QString &url) {
        if (url == PictureCache::operatorPicture(m_pictureName))
            refreshPicture();
    });
    // Must come last: the bloc is still in its initial state, so this call sends OpInfoGetOp, and
    // drawing the answer needs the connection and the widgets above.
    render();
}

void OperatorInfoScreen::render()
{
    const OpInfoState &state = m_bloc->state();
    if (std::holds_alternative<OpInfoInitial>(state)) {
        m_bloc->add(OpInfoGetOp{});
        return;
    }
    if (std::holds_alternative<OpInfoClose>(state)) {
        close();
        return;
    }
    const auto &edit = std::get<OpInfoEdit>(state);
    m_spinnerPage->hide();
    m_editPage->show();
    m_busy = edit.busy;
    m_busyLayer->setVisible(edit.busy);
    // A field the operator emptied shows the stored value again.
    if (m_name->text().isEmpty())
        m_name->refresh(edit.op.name.value_or(QString()));
    // On the first load both fields are empty, so this is also what fills them. Text already typed
    // survives the states a picture change publishes, even though it isn't saved yet.
    if (m_post->text().isEmpty())
        m_post->refresh(edit.op.post.value_or(QString()));
    // Stored before the redraw, because refreshPicture and the arrived handler both look the
    // picture up by this name.
    m_pictureName = edit.op.picture;
    refreshPicture();
}

void OperatorInfoScreen::refreshPicture()
{
    // If what comes back is null, circle draws the missing-picture sign instead.
    const QPixmap source = PictureCache::instance().pictureOr(PictureCache::operatorPicture(m_pictureName),
                                                      PictureCache::operatorFallbackPicture());
    m_picture->setPixmap(circle(source, theme::isDark(this)));
}

void OperatorInfoScreen::close()
{
    // A second close state must not queue a second pop.
    if (m_closing)
        return;
    m_closing = true;
    QPointer<OperatorInfoScreen> self(this);
    // The pop waits for the event loop because close is reached from inside stateChanged, a signal
    // of a bloc this page owns. Removing the page at once could destroy both in the middle of that
    // call.
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // Pops only when this page is on top, since otherwise another page would be removed, and
        // only above depth 1, so the stack keeps its last page.
        if (PageStack *stack = PageStack::of(self); stack && stack->top() == self && stack->depth() > 1)
            stack->pop();
        else
            self->hide();  // not a page of a stack: whoever shows it owns it
    });
}

// Leads from the file dialog to the photo event. Each early return, for a missing selector, a
// cancelled choice, an unreadable file or bytes that are no raster picture, adds no event and
// leaves the page as it was.
QCoro::Task<> OperatorInfoScreen::choosePicture()
{
    QPointer<OperatorInfoScreen> self(this);
    const auto selector = platform::services().fileSelector;
    if (!selector)
        co_return;
    std::optional<QString> path = co_await selector->pickImage(this, pickText("انتخاب تصویر", "Choose a picture"));
    // The page may be destroyed while the dialog is open, so self is tested before m_bloc is used.
    if (!self || !path)
        co_return;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        co_return;
    std::optional<QByteArray> prepared = prepareProfilePhoto(file.readAll());
    if (!prepared)
        co_return;
    m_bloc->add(OpInfoNewProfilePhoto{*prepared});
}

}  // namespace lumeno
