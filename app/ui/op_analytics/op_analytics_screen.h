#pragma once

#include "data/operator.h"
#include "ui/utils/widgets/analytics_parts.h"

namespace lumeno {

class OpAnalyticsBloc;
struct OpAnalyticsModel;

// The figures of one operator in one widget over a range of Jalali days.
class OpAnalyticsScreen : public AnalyticsScreenBase {
    Q_OBJECT
public:
    OpAnalyticsScreen(Operator op, QString widgetAu, bool dark, QWidget *parent = nullptr);
    OpAnalyticsBloc *bloc() const { return m_bloc; }

    static QList<TileRow> tileRows(const OpAnalyticsModel &model);

protected:
    void requestFigures(QDate start, QDate end) override;
    void dropFigures() override;

private:
    void render();

    OpAnalyticsBloc *m_bloc = nullptr;
};

}  // namespace lumeno
