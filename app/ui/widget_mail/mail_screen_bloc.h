#pragma once

#include "data/widget.h"
#include "ui/utils/core/bloc.h"
#include "ui/widget_mail/mail_screen_events.h"
#include "ui/widget_mail/mail_screen_states.h"

#include <functional>

namespace lumeno {

class OperatorRepository;
class WidgetRepository;

// Copies the three mail settings of one configuration into another.
void copyMailSettings(WiConfig &to, const WiConfig &from);

// The mail to visitors who left: whether it goes out, its subject and its
// text. The controller edits its own copy of the widget and saves it whole;
// a save that does not go through leaves the copy as it was.
class MailScreenBloc : public Bloc<MailScreenEvent, MailScreenState> {
    Q_OBJECT
public:
    MailScreenBloc(OperatorRepository &operators, WidgetRepository &widgets, MWidget widget,
                   QObject *parent = nullptr);

    const MWidget &widget() const { return m_widget; }
    // Told each configuration the server took, also once the screen has
    // gone: a save answered after Back still reaches whoever keeps it.
    void setOnSaved(std::function<void(const MWidget &)> onSaved) { m_onSaved = std::move(onSaved); }

protected:
    QCoro::Task<> handle(MailScreenEvent event) override;

private:
    QCoro::Task<> save(MailScreenSet set);
    void publishLoaded(std::optional<UploadEnd> outcome);

    OperatorRepository &m_operators;
    WidgetRepository &m_widgets;
    MWidget m_widget;
    std::function<void(const MWidget &)> m_onSaved;
};

}  // namespace lumeno
