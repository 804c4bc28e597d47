/*
 * Shows a widget's rating switch and request text on one of three stacked pages, picked by the
 * bloc's state. Construction runs onState once by hand, which finds the initial state and asks for
 * the load; after that stateChanged drives it. Edits live in m_show and the text box, and render
 * compares them with the loaded values to decide whether OK shows. confirm sends both to the bloc,
 * and the next loaded state ends the waiting and reports a refusal.
 */
#include "ui/rating/rating_screen.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/input_rows.h"
#include "ui/rating/rating_bloc.h"
#include "ui/utils/widgets/activity_indicator.h"
#include "ui/utils/widgets/automation_parts.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/global_focus.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"
#include "ui/utils/widgets/form_switch.h"
#include "ui/utils/widgets/setting_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace lumeno {

QString defaultRatingMessage()
{
    return pickText("به منظور افزایش سطح کیفیت پشتیبانی، لطفا میزان رضایت خود را از پاسخ این "
                                      "اپراتور ارزیابی کنید",
                    "In order to increase the level of support quality, please rate your level of "
                                   "satisfaction with the response of this operator");
}

RatingScreen::RatingScreen(MWidget widget, bool dark, QWidget *parent)
    : BarPage(pickText("نظرسنجی", "Rating"), widget.name, dark, {Body::Own},
              parent)
{
    setObjectName(QStringLiteral("ratingScreen"));
    const theme::Palette pal = theme::palette(dark);
    // The base class has read widget.name by now, so the record can be moved away here.
    m_bloc = new RatingBloc(OperatorRepository::instance(), WidgetRepository::instance(), std::move(widget), this);

    // The text box fills the height of the page: a column, not a scrolling one.
    auto *centre = new QHBoxLayout;
    centre->setContentsMargins(theme::kPagePadding, theme::kPagePadding, theme::kPagePadding, theme::kPagePadding);
    m_pages = new QStackedWidget(this);
    m_pages->setMaximumWidth(theme::kEditorColumnWidth);
    centre->addStretch(1);
    // Stretches of 1:20:1 give the pages nearly all the width until their maximum stops them; the
    // two sides then share the rest and keep them centred.
    centre->addWidget(m_pages, 20);
    centre->addStretch(1);
    body()->addLayout(centre, 1);
    auto *waiting = new QWidget(m_pages);
    auto *waitingLayout = new QVBoxLayout(waiting);
    waitingLayout->addWidget(new ActivityIndicator(pal.bodyText, waiting), 0, Qt::AlignHCenter | Qt::AlignTop);
    // The three pages must be added in the order of enum Page, because its values are passed to
    // setCurrentIndex.
    m_pages->addWidget(waiting);
    QPushButton *retry = nullptr;
    m_pages->addWidget(makeReadFailure(m_pages, dark, &retry));
    connect(retry, &QPushButton::clicked, this, [this] {
        // The page is switched by hand: the bloc publishes nothing when a load starts, only when
        // it ends.
        m_pages->setCurrentIndex(Waiting);
        m_bloc->add(RatingLoadRequest{});
    });

    auto *form = new QWidget(m_pages);
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, theme::kInfoPanelPadding, 0, theme::kInfoPanelPadding);
    layout->setSpacing(theme::kRatingSpacing);
    auto *row = new QHBoxLayout;
    row->addWidget(switchLabel(pickText("نمایش نظرسنجی هنگام بسته شدن مکالمه",
                                        "Show rating when conversation closed"),
                               dark, form),
                   1);
    m_switch = new FormSwitch(QStringLiteral("ratingSwitch"), false, form);
    connect(m_switch, &FormSwitch::toggled, this, &RatingScreen::setShow);
    row->addWidget(m_switch);
    layout->addLayout(row);

    m_message = new QPlainTextEdit(form);
    m_message->setObjectName(QStringLiteral("ratingMessage"));
    styleTextField(m_message, dark);
    setGlobalFocous(m_message, QStringLiteral("ratingContentText"), false);
    connect(m_message, &QPlainTextEdit::textChanged, this, [this] {
        // Emptied, it fills again: not from inside the document's own change.
        if (m_message->toPlainText().isEmpty())
            QTimer::singleShot(0, this, &RatingScreen::render);
        else
            render();
    });
    layout->addWidget(m_message, 1);

    m_ok = new FilledButton(pickText("تائید", "OK"), form);
    m_ok->setObjectName(QStringLiteral("ratingOk"));
    m_ok->setFixedSize(theme::kPrimaryButtonWidth, theme::kPrimaryButtonHeight);
    connect(m_ok, &FilledButton::activated, this, &RatingScreen::confirm);
    layout->addWidget(m_ok, 0, Qt::AlignHCenter);
    m_pages->addWidget(form);

    // Connected before the first onState, because add starts the handler at once and an early
    // publish would otherwise be missed.
    connect(m_bloc, &BlocBase::stateChanged, this, &RatingScreen::onState);
    onState();
}

RatingScreen::~RatingScreen()
{
    // A load or save still suspended finds its guard false after this and publishes nothing into a
    // half-destroyed screen. Left to the QObject base, the child bloc would go only after this
    // class's part is gone.
    m_bloc->close();
}

void RatingScreen::onState()
{
    const RatingState &state = m_bloc->state();
    if (std::holds_alternative<RatingInitial>(state)) {
        m_pages->setCurrentIndex(Waiting);
        m_bloc->add(RatingLoadRequest{});
        // Leaves at once: a publish during add would replace the value that `state` refers to.
        return;
    }
    if (std::holds_alternative<RatingLoadFailed>(state)) {
        m_pages->setCurrentIndex(Failure);
        return;
    }
    const auto &loaded = std::get<RatingLoaded>(state);
    m_pages->setCurrentIndex(Form);
    m_ok->setWaiting(false);
    render();
    // A save that did not succeed leaves the bloc's values as they were, so the user's input still
    // differs from them and OK stays visible for another try.
    if (const std::optional<Refusal> refusal =
            refusalOf(loaded.outcome, pickText("تنظیمات نظرسنجی", "the rating settings"), InputKept::Here))
        tellRefusal(this, *refusal);
}

void RatingScreen::render()
{
    // setShow can be called before a load has arrived; there is nothing to compare with then.
    const auto *loaded = std::get_if<RatingLoaded>(&m_bloc->state());
    if (!loaded)
        return;
    // An empty text can never be sent: the stored one (or the default) comes
    // back, and with it the stored switch.
    if (m_message->toPlainText().isEmpty()) {
        // Unblocked, setPlainText would emit textChanged and enter render again before m_show is
        // restored.
        const QSignalBlocker quiet(m_message);
        m_message->setPlainText(loaded->message.isEmpty() ? defaultRatingMessage() : loaded->message);
        m_show = loaded->show;
    }
    m_switch->setValue(m_show);
    // With an empty stored message the box holds the default text, which differs from it, so OK
    // shows before any edit and pressing it stores the default.
    m_ok->setVisible(m_show != loaded->show || m_message->toPlainText() != loaded->message);
}

void RatingScreen::setShow(bool show)
{
    m_show = show;
    render();
}

void RatingScreen::confirm()
{
    if (!std::holds_alternative<RatingLoaded>(m_bloc->state()) || m_ok->isWaiting())
        return;
    // Set before add: a state published during add clears the mark in onState, and setting it
    // afterwards would leave the button waiting.
    m_ok->setWaiting(true);
    m_bloc->add(RatingSet{m_show, m_message->toPlainText()});
}

}  // namespace lumeno
