#include "ui/op_analytics/op_analytics_screen.h"

#include "data/repository/operator_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/op_analytics/op_analytics_bloc.h"

namespace lumeno {

OpAnalyticsScreen::OpAnalyticsScreen(Operator op, QString widgetAu, bool dark, QWidget *parent)
    : AnalyticsScreenBase(pickText(QStringLiteral("آمار اپراتور"), QStringLiteral("Operator Statistics")), {}, dark,
                          parent)
{
    setObjectName(QStringLiteral("OpAnalyticsScreen"));
    addPicture(QStringLiteral("pictures/op/") + op.picture + QStringLiteral(".png"),
               QStringLiteral("pictures/op/none.png"), std::nullopt);
    addNameRow(op.name.value_or(QString()));
    addLine(op.post.value_or(QString()), "headPost");
    m_bloc = new OpAnalyticsBloc(OperatorRepository::instance(), std::move(op), std::move(widgetAu), this);
    connect(m_bloc, &OpAnalyticsBloc::stateChanged, this, &OpAnalyticsScreen::render);
    m_bloc->add(OpAnalyticsLoadEvent{});
}

void OpAnalyticsScreen::requestFigures(QDate start, QDate end)
{
    m_bloc->add(OpAnalyticsGetAnalyticsEvent{start, end});
}

void OpAnalyticsScreen::dropFigures()
{
    m_bloc->add(OpAnalyticsLoadEvent{});
}

void OpAnalyticsScreen::render()
{
    const auto *loaded = std::get_if<OpAnalyticsLoaded>(&m_bloc->state());
    if (!loaded)
        return;
    std::optional<QList<TileRow>> rows;
    if (loaded->model)
        rows = tileRows(*loaded->model);
    showResult(loaded->loading, loaded->failed, rows);
}

QList<TileRow> OpAnalyticsScreen::tileRows(const OpAnalyticsModel &m)
{
    using S = TileRow::Shape;
    const auto t = [](const char *fa, const char *en, const QString &value) {
        return TileSpec{pickText(QString::fromUtf8(fa), QString::fromUtf8(en)), value};
    };
    const auto n = [](qint64 v) { return QString::number(v); };
    return {
        {S::Whole, {t("درصد مشارکت در پاسخگویی", "Participation in the response", n(m.ppr) + QLatin1Char('%'))}},
        {S::DoubleFirst,
         {t("کل زمان فعالیت", "Total activity time", durationText(m.at)),
          t("میانگین زمان در روز", "Average time per day", durationText(m.mtpd)),
          t("امتیاز نظر سنجی کاربران", "Satisfaction", m.ps)}},
        {S::SingleFirst,
         {t("میانگین زمان پاسخ", "Average response time", durationText(m.mtr)),
          t("میانگین زمان بستن گفتگو", "Average time to close", durationText(m.mtc)),
          t("مکالمات قبول شده", "Accepted conversations", n(m.ac))}},
        {S::DoubleFirst,
         {t("تعداد پیام ارسالی", "Sent messages", n(m.cs)), t("تعداد پیام دریافتی", "Received messages", n(m.cr)),
          t("کل پیام ها", "All messages", n(m.am))}},
    };
}

}  // namespace lumeno
