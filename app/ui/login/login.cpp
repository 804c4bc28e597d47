#include "ui/login/login.h"

#include "gen_l10n/app_localizations.h"
#include "ui/home/home_screen.h"
#include "ui/login/login_alerts.h"
#include "ui/login/login_bloc.h"
#include "ui/login/login_parts.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/theme.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QApplication>
#include <QImageReader>
#include <QPainter>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

namespace lumeno {

Login::OperationsFactory &Login::operationsFactory()
{
    static OperationsFactory factory = &repositoryLoginOperations;
    return factory;
}

namespace {

// The bundled pictures are PNG, which Qt reads itself: naming the format and
// turning detection off keeps the reader from loading every image plug-in
// to ask it, which cost the first window time and memory.
QImage bundledPicture(const QString &path, const QRect &part = {})
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    if (!part.isNull())
        reader.setClipRect(part);
    return reader.read();
}

// The picture lies partly beyond the lower left corner: only its upper right
// part is ever seen, and only that part is kept (less than half of its memory).
QRect seenPart(int side)
{
    const int outside = int(side * theme::kLoginPictureOutside);
    return QRect(outside, 0, side - outside, side - outside);
}

}  // namespace

Login::Login(bool dark, std::optional<QString> rp, QWidget *parent)
    : QWidget(parent), m_dark(dark), m_rp(std::move(rp))
{
    setObjectName(QStringLiteral("Login"));
    qDebug().noquote() << "mylog : Login created";
    theme::markDark(this, dark);
    const auto colours = theme::palette(dark);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, colours.bodyText);
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildNavBar());

    // The form, centred and at most 500 wide.
    auto *centre = new QHBoxLayout;
    centre->setContentsMargins(theme::kPagePadding, theme::kPagePadding, theme::kPagePadding, theme::kPagePadding);
    auto *holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("formHolder"));
    holder->setMaximumWidth(theme::kLoginFormMaxWidth);
    holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_formHolder = new QVBoxLayout(holder);
    m_formHolder->setContentsMargins(0, 0, 0, 0);
    centre->addStretch();
    centre->addWidget(holder, 1);
    centre->addStretch();
    layout->addStretch();
    layout->addLayout(centre);
    layout->addStretch();

    m_bloc = new LoginBloc(operationsFactory()(), this);
    connect(m_bloc, &LoginBloc::stateChanged, this, &Login::render);
    render();
    m_bloc->add(LoginLoaded{m_rp});
}

Login::~Login()
{
    qDebug().noquote() << "mylog : Login closed";
}

QWidget *Login::buildNavBar()
{
    const auto colours = theme::palette(m_dark);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("navBar"));
    bar->setFixedHeight(theme::kLoginNavBarHeight);
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, colours.barBackground);
    bar->setPalette(pal);
    auto *grid = new QGridLayout(bar);
    grid->setContentsMargins(theme::kDialogPadding, 0, theme::kDialogPadding, 0);

    auto *title = new QLabel(pickText("ورود به حساب", "Login to account"), bar);
    title->setObjectName(QStringLiteral("navTitle"));
    title->setFont(theme::navTitleFont());
    QPalette titlePal = title->palette();
    titlePal.setColor(QPalette::WindowText, colours.bodyText);
    title->setPalette(titlePal);
    grid->addWidget(title, 0, 0, Qt::AlignCenter);

    // Leads nowhere yet: there is no page before this one.
    auto *mainPage = new QPushButton(pickText("صفحه اصلی", "Main page"), bar);
    mainPage->setObjectName(QStringLiteral("mainPageButton"));
    mainPage->setFlat(true);
    mainPage->setFont(theme::navActionFont());
    mainPage->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }")
                                .arg(colours.primary.name(QColor::HexArgb)));
    grid->addWidget(mainPage, 0, 0, Qt::AlignLeading | Qt::AlignVCenter);
    return bar;
}

void Login::loadPicture()
{
    // Decoding the large picture took a good part of the time to the first
    // window, and decoding it on another thread while the window was built
    // and mapped still slowed both: it is read once the page is first painted,
    // and painted when it is in.
    QPointer<Login> self(this);
    QThreadPool::globalInstance()->start([self] {
        QImage image = bundledPicture(QStringLiteral(":/assets/lumenogls.png"), seenPart(theme::kLoginPictureSize));
        QMetaObject::invokeMethod(
            qApp,
            [self, image = std::move(image)]() mutable {
                if (!self)
                    return;
                self->m_picture = QPixmap::fromImage(std::move(image));
                self->update();
            },
            Qt::QueuedConnection);
    });
}

void Login::paintEvent(QPaintEvent *)
{
    if (!m_pictureAsked) {
        m_pictureAsked = true;
        loadPicture();
    }
    QPainter p(this);
    p.fillRect(rect(), theme::palette(m_dark).screenBackground);
    if (m_picture.isNull())
        return;
    // Large, and partly beyond the lower left corner: its seen part in the corner.
    const QRect seen = seenPart(theme::kLoginPictureSize);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(QRect(0, height() - seen.height(), seen.width(), seen.height()), m_picture);
}

void Login::render()
{
    const LoginState state = m_bloc->state();
    const LoginPart part = partOf(state);
    if (!m_part || m_part->part() != part) {
        // Another form starts empty; the same form keeps what was typed.
        if (m_part)
            m_part->deleteLater();
        m_part = makeLoginPart(part, AppLocalizations::of(this), m_dark,
                               [bloc = QPointer<LoginBloc>(m_bloc)](LoginEvent event) {
                                   if (bloc)
                                       bloc->add(std::move(event));
                               },
                               m_formHolder->parentWidget());
        m_formHolder->addWidget(m_part);
    }
    m_part->showState(state);
    // After the frame, like every reaction to a state.
    QTimer::singleShot(0, this, [this, state] { react(state); });
}

QCoro::Task<> Login::react(LoginState state)
{
    QPointer<Login> self(this);
    const AppLocalizations &l10n = AppLocalizations::of(this);
    if (std::holds_alternative<LoginOpenApp>(state)) {
        openHome();
        co_return;
    }
    if (std::holds_alternative<LoginOperatorNotFound>(state)) {
        const auto answer = co_await signInFailedAlert(this, l10n, m_dark);
        if (!self || m_bloc->isClosed())
            co_return;
        if (answer == 0)
            m_bloc->add(LoginForgetPasswordClicked{});
        else if (answer == 1)
            m_bloc->add(LoginSigninClicked{});
        co_return;
    }
    const auto *forget = qobject_cast<ForgetPassPart *>(m_part.data());
    const auto alert = stateAlert(state, l10n, forget ? forget->mail() : QString());
    if (!alert)
        co_return;
    co_await errorDialog(this, alert->title, alert->text, l10n, m_dark);
    if (!self || !alert->then)
        co_return;
    m_bloc->add(*alert->then);
}

void Login::openHome()
{
    if (m_leaving)
        return;
    auto *stack = PageStack::of(this);
    if (!stack) {
        qWarning().noquote() << "mylog : Login is not inside a page stack";
        return;
    }
    m_leaving = true;
    stack->replaceAll(new HomeScreen(m_dark));
}

}  // namespace lumeno
