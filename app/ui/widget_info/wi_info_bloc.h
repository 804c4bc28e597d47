#pragma once

#include "ui/utils/core/bloc.h"
#include "ui/widget_info/wi_info_events.h"
#include "ui/widget_info/wi_info_states.h"

#include <functional>

namespace lumeno {

class OperatorRepository;
class WidgetRepository;
struct DocumentUpload;

// Copies what the widget editor's form edits from `from` into `into`.
void takeEditorFields(const MWidget &from, MWidget &into);

// The widget editor's controller, for a new widget ("new") and for an
// existing one: loads it with its help-centre categories, creates or saves it
// whole, uploads and removes its logo, uploads the landing-page logo and
// keeps the home-page articles.
class WiInfoBloc : public Bloc<WiInfoEvent, WiInfoState> {
    Q_OBJECT
public:
    WiInfoBloc(QString widgetAu, WidgetRepository &widgets, OperatorRepository &operators,
               QObject *parent = nullptr);
    ~WiInfoBloc() override;

    bool isNew() const { return m_widgetAu == QLatin1String("new"); }
    const std::optional<MWidget> &widget() const { return m_widget; }

protected:
    QCoro::Task<> handle(WiInfoEvent event) override;

private:
    QCoro::Task<> load();
    QCoro::Task<> submit(MWidget record);
    QCoro::Task<> newLogo(QByteArray file);
    QCoro::Task<> removeLogo();
    QCoro::Task<> newLandingLogo(QByteArray file);
    // Hands a picture's upload to the outbox with the widget save that names
    // it (`change`, on the widget's one line) to follow it; then reads the
    // widget back.
    QCoro::Task<WiInfoFailure> pictureWithSave(QString kind, DocumentUpload upload,
                                               std::function<void(MWidget &)> change, WiInfoFailure refused,
                                               WiInfoFailure saveRefused);
    // Runs one picture request with its busy count, then shows what came of it.
    QCoro::Task<> pictureRequest(int &count, const char *what, std::function<QCoro::Task<WiInfoFailure>()> body);
    QString currentPicture() const;
    void show(WiInfoFailure failure = WiInfoFailure::None);

    QString m_widgetAu;
    WidgetRepository &m_widgets;
    OperatorRepository &m_operators;
    QString m_browserId;
    QList<HelpCat> m_categories;
    std::optional<MWidget> m_widget;
    int m_logoRequests = 0;
    int m_landingRequests = 0;
    int m_submits = 0;
};

}  // namespace lumeno
