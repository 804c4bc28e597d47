#include "ui/widget_delete/wi_delete_screen.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/activity_indicator.h"
#include "ui/utils/widgets/automation_parts.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"
#include "ui/widget_delete/wi_delete_bloc.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumeno {

namespace {

QString gaveUpText(WiDeleteFailure failure)
{
    if (failure == WiDeleteFailure::Connection)
        return pickText(QStringLiteral("ارتباط با سرور قطع شد و معلوم نیست ویجت حذف شده است یا نه. فهرست ویجت ها را "
                                       "بررسی کنید و در صورت نیاز دوباره تلاش کنید."),
                        QStringLiteral("The connection to the server was lost, so it is not known whether the widget "
                                       "was deleted. Check your widgets and try again if needed."));
    return pickText(QStringLiteral("ویجت حذف نشد: سرور پس از چند تلاش درخواست حذف را نپذیرفت. لطفا بعدا دوباره تلاش "
                                   "کنید."),
                    QStringLiteral("The widget was not deleted: the server refused the deletion after several "
                                   "attempts. Please try again later."));
}

}  // namespace

WiDeleteScreen::WiDeleteScreen(MWidget widget, bool dark, QWidget *parent)
    : BarPage(pickText(QStringLiteral("حذف ویجت"), QStringLiteral("Delete Widget")), QString(), dark,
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
    m_retry = makeTextButton(columnWidget(), pickText(QStringLiteral("تلاش دوباره"), QStringLiteral("Try again")),
                             [this] { m_bloc->add(WiDeleteRequestToDeleteEvent{}); });
    m_retry->setObjectName(QStringLiteral("deleteRetry"));
    column()->addWidget(m_retry, 0, Qt::AlignHCenter);
    column()->addStretch();

    m_bloc = new WiDeleteBloc(OperatorRepository::instance(), WidgetRepository::instance(), m_widget, this);
    connect(m_bloc, &BlocBase::stateChanged, this, &WiDeleteScreen::render);
    // The deletion starts from the first state only; later renders start nothing.
    const bool start = std::holds_alternative<WiDeleteInitial>(m_bloc->state());
    render();
    if (start)
        m_bloc->add(WiDeleteRequestToDeleteEvent{});
}

WiDeleteScreen::~WiDeleteScreen()
{
    m_bloc->close();
    qDebug().noquote() << "mylog : WiDeleteScreen closed";
}

void WiDeleteScreen::render()
{
    const WiDeleteState &state = m_bloc->state();
    const auto *gaveUp = std::get_if<WiDeleteGaveUp>(&state);
    m_indicator->setVisible(!gaveUp);
    m_retry->setVisible(gaveUp != nullptr);
    setTextColour(m_message, gaveUp ? QColor::fromRgba(theme::kDestructive) : settingsTextColour(dark()));
    if (gaveUp)
        m_message->setText(gaveUpText(gaveUp->failure));
    else if (std::holds_alternative<WiDeleteRequested>(state))
        m_message->setText(pickText(QStringLiteral("در حال حذف ویجت، لطفاً تا زمانی که فرآیند کامل نشده است، صفحه را "
                                                   "ترک نکنید"),
                                    QStringLiteral("Deleting widget, please do not leave the page until the process "
                                                   "is complete")));
    else
        m_message->clear();
    m_message->setVisible(!m_message->text().isEmpty());
}

}  // namespace lumeno
