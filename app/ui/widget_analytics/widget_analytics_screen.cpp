/*
 * Fills the shared analytics page with the figures of one widget. Requests for a range, or to drop
 * the figures, go to the bloc as events, and its states come back through render(). That method
 * turns a model into rows of tiles and hands them to the base class together with the loading and
 * failed flags.
 */
#include "ui/widget_analytics/widget_analytics_screen.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/network_picture.h"
#include "ui/utils/widgets/theme.h"
#include "ui/widget_analytics/widget_analytics_bloc.h"

namespace lumeno {

WidgetAnalyticsScreen::WidgetAnalyticsScreen(MWidget widget, bool dark, QWidget *parent)
    : AnalyticsScreenBase(pickText("آمار ویجت", "Widget statistics"), widget.name,
                          dark, parent)
{
    setObjectName(QStringLiteral("WidgetAnalyticsScreen"));
    std::optional<QColor> fill;
    if (widget.config.color)
        fill = QColor::fromRgba(*widget.config.color);
    // A widget without a picture asks for pictures/op/null.png, and one whose picture is abc for
    // pictures/op/abc.png.
    m_logo = addPicture(CirclePicture::widgetLogo(theme::kBillingPictureSize, fill, nullptr),
                        QStringLiteral("pictures/op/") + widget.config.picture.value_or(QStringLiteral("null"))
                            + QStringLiteral(".png"),
                        QStringLiteral("pictures/op/defwi.png"));
    addNameRow(widget.name);
    // The widget is moved away here, so its name, colour and picture have to be read before this
    // line.
    m_bloc = new WidgetAnalyticsBloc(WidgetRepository::instance(), OperatorRepository::instance(), std::move(widget),
                                     this);
    connect(m_bloc, &WidgetAnalyticsBloc::stateChanged, this, &WidgetAnalyticsScreen::render);
    // Sent after the connection is made, so the empty result it publishes reaches render().
    m_bloc->add(WidgetAnalyticsLoadEvent{});
}

void WidgetAnalyticsScreen::requestFigures(QDate start, QDate end)
{
    m_bloc->add(WidgetAnalyticsGetAnalyticsEvent{start, end});
}

void WidgetAnalyticsScreen::dropFigures()
{
    // The load event does more than clear the page: it also outdates a fetch still under way, so
    // late figures cannot reappear.
    m_bloc->add(WidgetAnalyticsLoadEvent{});
}

void WidgetAnalyticsScreen::render()
{
    const auto *loaded = std::get_if<WidgetAnalyticsLoaded>(&m_bloc->state());
    if (!loaded)
        return;
    // Stays empty while loading and after a failure, since those states carry no model.
    std::optional<QList<TileRow>> rows;
    if (loaded->model)
        rows = tileRows(*loaded->model);
    showResult(loaded->loading, loaded->failed, rows);
}

QList<TileRow> WidgetAnalyticsScreen::tileRows(const WidgetAnalyticsModel &m)
{
    using S = TileRow::Shape;
    const auto t = tileSpec;
    const auto n = [](qint64 v) { return QString::number(v); };
    return {
        {S::Whole, {t("میانگین کاربر جدید در روز", "Average new user per day", n(m.mnv))}},
        {S::DoubleFirst,
         {t("کاربران دارای مکالمه", "Users with conversation", n(m.vc)),
          t("کاربر بدون مکالمه", "Users without conversation", n(m.vnc)),
          t("کل کاربران جدید", "Total new users", n(m.anv))}},
        answerTimesRow(m.mtr, m.mtc, m.ac),
        messagesRow(m.cs, m.cr, m.am),
        {S::Whole, {t("امتیاز نظر سنجی کاربران", "Satisfaction", m.ps)}},
    };
}

}  // namespace lumeno
