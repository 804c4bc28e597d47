#pragma once

#include "data/operator.h"
#include "ui/utils/widgets/bar_page.h"
#include "ui/widget_settings/wi_settings_states.h"

#include <QCoro/QCoroTask>

#include <functional>

class QLabel;

namespace lumeno {

class ActivityIndicator;
class CategoryButton;
class CirclePicture;
class WiSettingsBloc;

// The settings page of one widget, from which every per-widget screen
// opens. The grade of the signed-in operator in the widget decides which
// rows are shown and which refuse him.
//
//   PageStack::of(this)->show(new WidgetSettings(widgetAu, dark, grade, me));
class WidgetSettings : public BarPage {
    Q_OBJECT
public:
    WidgetSettings(QString widgetAu, bool dark, QString grade, Operator op, QWidget *parent = nullptr);
    ~WidgetSettings() override;

    WiSettingsBloc *bloc() const { return m_bloc; }
    const QString &widgetAu() const { return m_widgetAu; }
    bool isPlainOperator() const { return m_grade == QLatin1String("operator"); }
    // The rows shown now, in order, by their English titles.
    QStringList rowTitles() const;
    QWidget *row(const QString &englishTitle) const;

private:
    struct Row;
    void buildRows();
    QWidget *buildNotice();
    QWidget *buildWidgetRow();
    QWidget *buildOperatorsRow();
    void render();
    QCoro::Task<> react(WiSettingsState state);
    void tap(const Row &row);
    QCoro::Task<> open(QWidget *page, bool reload);
    QCoro::Task<> refuse();

    QString m_widgetAu;
    QString m_grade;
    Operator m_operator;
    WiSettingsBloc *m_bloc = nullptr;

    ActivityIndicator *m_loading = nullptr;
    QLabel *m_failed = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_notice = nullptr;
    QLabel *m_noticeText = nullptr;
    QLabel *m_noticeIcon = nullptr;
    ActivityIndicator *m_noticeSpinner = nullptr;
    CirclePicture *m_logo = nullptr;
    QLabel *m_widgetName = nullptr;
    QList<CirclePicture *> m_avatars;
    QList<QPair<QString, QWidget *>> m_rows;
};

// The alert a plain operator sees at a row he may not use.
QCoro::Task<> accessDeniedAlert(QWidget *context);

}  // namespace lumeno
