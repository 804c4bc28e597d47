/*
 * Shows the progress of a deletion that begins with the page itself. The constructor builds the
 * message, the indicator and the failure page, then the bloc, and adds the first event. From then
 * on render() switches between them by the bloc's state: indicator and notice while deleting,
 * failure page with a retry button after giving up. The retry adds the same event, which the bloc
 * accepts again once it has given up.
 */
#include "ui/widget_delete/wi_delete_screen.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/activity_indicator.h"
#include "ui/utils/widgets/automation_parts.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"
#include "ui/widget_delete/wi_delete_bloc.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumeno {

namespace {

// A lost connection leaves the outcome open, so that text asks for a look at the list first; after
// a refusal it can say plainly that nothing was deleted.
QString gaveUpText(WiDeleteFailure failure)
{
    if (failure == WiDeleteFailure::Connection)
        return pickText("ارتباط با سرور قطع شد و معلوم نیست ویجت حذف شده است یا نه. فهرست ویجت ها را "
                                       "بررسی کنید و در صورت نیاز دوباره تلاش کنید.",
                        "The connection to the server was lost, so it is not known whether the widget "
                                       "was deleted. Check your widgets and try again if needed.");
    return pickText("ویجت حذف نشد: سرور پس از چند تلاش درخواست حذف را نپذیرفت. لطفا بعدا دوباره تلاش "
                                   "کنید.",
                    "The widget was not deleted: the server refused the deletion after several "
                                   "attempts. Please try again later.");
}

}  // namespace

WiDeleteScreen::WiDeleteScreen(MWidget widget, bool dark, QWidget *parent)
    : BarPage(pickText("حذف ویجت", "Delete Widget"), QString(), dark,
              {Body::Scrolling, theme::kOperatorsMaxWidth}, parent),
      m_widget(std::move(widget))
{
    setObjectName(QStringLiteral("WiDeleteScreen"));
    qDebug().noquote() << "mylog : WiDeleteScreen created";
    setTrailingText(m_widget.name);
    column()->addSpacing(theme::kPagePadding * 2);
    m_indicator = addIndicator(QStringLiteral("deleteIndicator"));
    m_message = settingsLabel(QString(), theme::bodyFont(), settingsTextColour(dark), columnWidget());
    m_message->setObjectName(QStringLiteral("deleteMessage"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    column()->addWidget(m_message);
    column()->addStretch();
    // Given up: the page every screen shows for a failure a retry can mend.
    m_gaveUp = makeFailurePage(columnWidget(), dark, &m_retry,
                               pickText("ویجت حذف نشد", "The widget was not deleted"),
                               QString());
    m_gaveUp->setObjectName(QStringLiteral("deleteGaveUp"));
    m_retry->setObjectName(QStringLiteral("deleteRetry"));
    // m_bloc is read at the click, so it may be created further down.
    connect(m_retry, &QPushButton::clicked, this, [this] { m_bloc->add(WiDeleteRequestToDeleteEvent{}); });
    // The stretch is the last item, so count() - 1 puts the failure page just before it.
    column()->insertWidget(column()->count() - 1, m_gaveUp);

    m_bloc = new WiDeleteBloc(OperatorRepository::instance(), WidgetRepository::instance(), m_widget, this);
    connect(m_bloc, &BlocBase::stateChanged, this, &WiDeleteScreen::render);
    // The deletion starts from the first state only; later renders start nothing.
    const bool start = std::holds_alternative<WiDeleteInitial>(m_bloc->state());
    // Draws the initial state first, as the connection above reports only later changes.
    render();
    if (start)
        m_bloc->add(WiDeleteRequestToDeleteEvent{});
}

WiDeleteScreen::~WiDeleteScreen()
{
    // The bloc is a child object and is deleted only after this body, so it is closed while the
    // page is still whole.
    m_bloc->close();
    qDebug().noquote() << "mylog : WiDeleteScreen closed";
}

void WiDeleteScreen::render()
{
    const WiDeleteState &state = m_bloc->state();
    const auto *gaveUp = std::get_if<WiDeleteGaveUp>(&state);
    // Also visible in the deleted state, until the restart takes over.
    m_indicator->setVisible(!gaveUp);
    m_gaveUp->setVisible(gaveUp != nullptr);
    if (gaveUp) {
        setReadFailureText(m_gaveUp, gaveUpText(gaveUp->failure));
        m_message->clear();
    } else if (std::holds_alternative<WiDeleteRequested>(state)) {
        m_message->setText(pickText("در حال حذف ویجت، لطفاً تا زمانی که فرآیند کامل نشده است، صفحه را "
                                                   "ترک نکنید",
                                    "Deleting widget, please do not leave the page until the process "
                                                   "is complete"));
    } else {
        m_message->clear();
    }
    // An empty label left visible would still take up room in the column.
    m_message->setVisible(!m_message->text().isEmpty());
}

QLabel *WiDeleteScreen::message() const
{
    // After giving up, the text on show is the failure page's own label, found by its object name;
    // findChild returns null if no label bears that name.
    if (std::holds_alternative<WiDeleteGaveUp>(m_bloc->state()))
        return m_gaveUp->findChild<QLabel *>(QStringLiteral("readFailureText"));
    return m_message;
}

}  // namespace lumeno
