/*
 * Joins the shared analytics page to one widget's bloc: the overrides post events and render()
 * draws the resulting states.
 */
#pragma once

#include "data/widget.h"
#include "ui/utils/widgets/analytics_parts.h"

namespace lumeno {

class WidgetAnalyticsBloc;
struct WidgetAnalyticsModel;

// The figures of one widget over a range of Jalali days.
class WidgetAnalyticsScreen : public AnalyticsScreenBase {
    Q_OBJECT
public:
    WidgetAnalyticsScreen(MWidget widget, bool dark, QWidget *parent = nullptr);
    WidgetAnalyticsBloc *bloc() const { return m_bloc; }
    CirclePicture *logo() const { return m_logo; }

    // Needs only the model, so the rows can be built without a screen.
    static QList<TileRow> tileRows(const WidgetAnalyticsModel &model);

protected:
    void requestFigures(QDate start, QDate end) override;
    void dropFigures() override;

private:
    void render();

    WidgetAnalyticsBloc *m_bloc = nullptr;
    CirclePicture *m_logo = nullptr;
};

}  // namespace lumeno
