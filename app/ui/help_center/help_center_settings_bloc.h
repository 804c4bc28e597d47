#pragma once

#include "data/widget.h"
#include "ui/help_center/help_center_settings_events.h"
#include "ui/help_center/help_center_settings_states.h"
#include "ui/utils/core/bloc.h"
#include "ui/utils/core/document_uploads.h"

namespace lumeno {

class OperatorRepository;
class WidgetRepository;

// The widget's home-page articles after a change of its help centre: the
// stored codes that still name an article, in their order, then the first
// articles not yet among them until there are five.
QStringList homePageArticles(const QStringList &stored, const QList<HelpCat> &categories);

// The help-centre document: the categories' JSON forms, in order.
QString helpCenterToJson(const QList<HelpCat> &categories);

// The document kind of the help centre among a widget's uploads.
inline const OutboxKind<QList<HelpCat>> kHelpCenterUploads{QStringLiteral("helpCenter")};

// One widget's help centre. Every change recomputes the widget's home-page
// articles and hands the whole document to the session's uploads; an
// accepted upload stamps the bot data and saves the widget. They go one at a
// time, each with the newest list, so an older one never lands over a newer one.
class HelpCenterSettingsBloc : public Bloc<HelpCenterSettingsEvent, HelpCenterSettingsState> {
    Q_OBJECT
public:
    HelpCenterSettingsBloc(OperatorRepository &operators, WidgetRepository &widgets, MWidget widget,
                           QObject *parent = nullptr);

    // This controller's own copy of the widget, with its home-page list as
    // the latest change left it.
    const MWidget &widget() const { return m_widget; }
    const std::optional<QList<HelpCat>> &helpCat() const { return m_helpCat; }
    // The document as the server last stored or gave it.
    const QList<HelpCat> &stored() const { return m_stored; }
    bool isStored(const QString &articleCode) const;

protected:
    QCoro::Task<> handle(HelpCenterSettingsEvent event) override;
    void onClose() override;

private:
    QCoro::Task<> load();
    QCoro::Task<> change(QList<HelpCat> categories, std::optional<QString> code);
    void publishLoaded(std::optional<QString> code, std::optional<UploadEnd> outcome);

    OperatorRepository &m_operators;
    WidgetRepository &m_widgets;
    MWidget m_widget;
    std::optional<QList<HelpCat>> m_helpCat;
    QList<HelpCat> m_stored;
};

}  // namespace lumeno
