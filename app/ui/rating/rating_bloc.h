#pragma once

#include "data/widget.h"
#include "ui/rating/rating_events.h"
#include "ui/rating/rating_states.h"
#include "ui/utils/core/bloc.h"

namespace lumeno {

class OperatorRepository;
class WidgetRepository;

// Whether a widget asks its visitors to rate a closed conversation, and
// with which text. Reloads the widget once, then saves the whole record;
// the record takes the new values only once the server has them.
class RatingBloc : public Bloc<RatingEvent, RatingState> {
    Q_OBJECT
public:
    RatingBloc(OperatorRepository &operators, WidgetRepository &widgets, MWidget widget, QObject *parent = nullptr);

    const MWidget &widget() const { return m_widget; }

protected:
    QCoro::Task<> handle(RatingEvent event) override;

private:
    QCoro::Task<> load();
    QCoro::Task<> save(RatingSet set);
    void publishLoaded(std::optional<UploadEnd> outcome);

    OperatorRepository &m_operators;
    WidgetRepository &m_widgets;
    MWidget m_widget;
};

}  // namespace lumeno
