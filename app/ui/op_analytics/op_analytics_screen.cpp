/*
 * Shows one operator's statistics on the shared analytics page. The overrides requestFigures and
 * dropFigures only add events to the bloc; the bloc answers through stateChanged, and render turns
 * the model into tile rows for showResult. The head with picture, name and post is built once from
 * the operator handed in, and later states don't touch it.
 */
#include "ui/op_analytics/op_analytics_screen.h"

#include "data/repository/operator_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/network_picture.h"
#include "ui/utils/widgets/theme.h"
#include "ui/op_analytics/op_analytics_bloc.h"

namespace lumeno {

OpAnalyticsScreen::OpAnalyticsScreen(Operator op, QString widgetAu, bool dark, QWidget *parent)
    : AnalyticsScreenBase(pickText("آمار اپراتور", "Operator Statistics"), {}, dark,
                          parent)
{
    setObjectName(QStringLiteral("OpAnalyticsScreen"));
    // The head lines read op here because it is moved into the bloc below; after that it must not
    // be read.
    addPicture(new CirclePicture(theme::kBillingPictureSize), QStringLiteral("pictures/op/") + op.picture + QStringLiteral(".png"),
               QStringLiteral("pictures/op/none.png"));
    addNameRow(op.name.value_or(QString()));
    addLine(op.post.value_or(QString()), "headPost");
    m_bloc = new OpAnalyticsBloc(OperatorRepository::instance(), std::move(op), std::move(widgetAu), this);
    // Connected before the first event is added, so the state it publishes reaches render.
    connect(m_bloc, &OpAnalyticsBloc::stateChanged, this, &OpAnalyticsScreen::render);
    m_bloc->add(OpAnalyticsLoadEvent{});
}

void OpAnalyticsScreen::requestFigures(QDate start, QDate end)
{
    m_bloc->add(OpAnalyticsGetAnalyticsEvent{start, end});
}

void OpAnalyticsScreen::dropFigures()
{
    // The load event publishes a state without a model and also outdates a running fetch, so a
    // late answer can't bring the dropped figures back.
    m_bloc->add(OpAnalyticsLoadEvent{});
}

void OpAnalyticsScreen::render()
{
    const auto *loaded = std::get_if<OpAnalyticsLoaded>(&m_bloc->state());
    if (!loaded)
        return;
    // rows stays unset while there is no model: after a load event, during a fetch and after a
    // failure.
    std::optional<QList<TileRow>> rows;
    if (loaded->model)
        rows = tileRows(*loaded->model);
    showResult(loaded->loading, loaded->failed, rows);
}

QList<TileRow> OpAnalyticsScreen::tileRows(const OpAnalyticsModel &m)
{
    using S = TileRow::Shape;
    const auto t = tileSpec;
    return {
        {S::Whole,
         {t("درصد مشارکت در پاسخگویی", "Participation in the response", QString::number(m.ppr) + QLatin1Char('%'))}},
        {S::DoubleFirst,
         {t("کل زمان فعالیت", "Total activity time", durationText(m.at)),
          t("میانگین زمان در روز", "Average time per day", durationText(m.mtpd)),
          t("امتیاز نظر سنجی کاربران", "Satisfaction", m.ps)}},
        answerTimesRow(m.mtr, m.mtc, m.ac),
        messagesRow(m.cs, m.cr, m.am),
    };
}

}  // namespace lumeno
