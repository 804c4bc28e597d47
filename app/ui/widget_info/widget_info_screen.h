#pragma once

#include "data/widget.h"
#include "ui/utils/widgets/bar_page.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/widget_info/wi_info_states.h"

#include <QPointer>
#include <QCoro/QCoroTask>

#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QGridLayout;

namespace lumeno {

class ActivityIndicator;
class CirclePicture;
class FormSwitch;
class LightInput;
class PatternButton;
class TabModelButton;
class WiInfoBloc;

// What the form holds apart from its three texts; starts as for a new widget.
struct WidgetForm {
    bool nightmode = false;
    bool enaFile = true;
    bool enaVoice = true;
    bool landingphotoEn = false;
    bool showOperatorsOnLanding = true;
    QString pattern = QStringLiteral("none");
    QString tabMode = QStringLiteral("1");
    QString lang = QStringLiteral("fa");
    quint32 color = kBlueAccent;
    bool valuesTaken = false;
};

// The record "OK" submits: for a new widget a new configuration from the
// form with the default department of its language; for an existing one the
// latest loaded record with the form's texts and values put in.
MWidget recordFromForm(const std::optional<MWidget> &loaded, const WidgetForm &form, const QString &name,
                       const QString &title, const QString &content);

// The editor's refusal of this kind, told by the console's one teller.
Refusal wiInfoRefusal(WiInfoFailure failure);

// The form that creates a widget ("new") or edits one. Closes with the
// created MWidget (a QVariant holding it) after a creation, and with nothing
// otherwise.
//
//   auto result = co_await PageStack::of(this)->push(new WidgetInfoScreen("new", dark));
//   if (result && result->canConvert<MWidget>()) ...
class WidgetInfoScreen : public BarPage {
    Q_OBJECT
public:
    WidgetInfoScreen(QString widgetAu, bool dark, QWidget *parent = nullptr);
    ~WidgetInfoScreen() override;

    WiInfoBloc *bloc() const { return m_bloc; }
    const WidgetForm &form() const { return m_form; }
    // What "OK" would submit now.
    MWidget currentRecord() const;

    // Picks the logo, as the camera button does, from picked bytes.
    void sendLogo(const QByteArray &picked);

private:
    void buildForm();
    QWidget *buildLogoBlock();
    QWidget *switchRow(const QString &title, const char *name, FormSwitch **out, std::function<void(bool)> set);
    void render();
    void renderArticles(const WiInfoShow &show);
    // The help centre in selection mode; the picked article joins the home page.
    QCoro::Task<> pickArticle();
    QCoro::Task<> react(WiInfoState state);
    QCoro::Task<> pickLogo();
    QCoro::Task<> pickLandingLogo();
    void changed();

    QString m_widgetAu;
    WiInfoBloc *m_bloc = nullptr;
    WidgetForm m_form;

    ActivityIndicator *m_loading = nullptr;
    QWidget *m_formWidget = nullptr;
    QWidget *m_logoButtons = nullptr;
    CirclePicture *m_logo = nullptr;
    QWidget *m_logoBusy = nullptr;
    LightInput *m_name = nullptr;
    QList<TabModelButton *> m_tabs;
    QWidget *m_landing = nullptr;
    FormSwitch *m_landingSwitch = nullptr;
    QWidget *m_landingUploadRow = nullptr;
    CirclePicture *m_landingPreview = nullptr;
    ActivityIndicator *m_landingBusy = nullptr;
    FormSwitch *m_operatorsSwitch = nullptr;
    QLabel *m_swatch = nullptr;
    QPushButton *m_persian = nullptr;
    QPushButton *m_english = nullptr;
    FormSwitch *m_voiceSwitch = nullptr;
    FormSwitch *m_fileSwitch = nullptr;
    LightInput *m_title = nullptr;
    LightInput *m_description = nullptr;
    QList<PatternButton *> m_patterns;
    QWidget *m_articles = nullptr;
    QPushButton *m_ok = nullptr;
    ActivityIndicator *m_okBusy = nullptr;
};

}  // namespace lumeno

