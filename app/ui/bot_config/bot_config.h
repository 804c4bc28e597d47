#pragma once

#include "data/widget.h"
#include "ui/utils/widgets/bar_page.h"
#include "ui/utils/widgets/failure_report.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QStackedWidget;

namespace lumeno {

class BotConfigBloc;
class FormSwitch;

// The AI bot's settings of one widget: whether it answers, only while the
// operators are offline, how often per visitor, how creatively, and its
// initial prompt. "OK" shows while a value differs from the saved one.
// Opened by the widget settings hub with the widget and the dark flag.
class BotConfig : public BarPage {
    Q_OBJECT
public:
    BotConfig(MWidget widget, bool dark, QWidget *parent = nullptr);
    ~BotConfig() override;

    BotConfigBloc *bloc() const { return m_bloc; }
    FormSwitch *statusSwitch() const { return m_btact; }
    FormSwitch *offlineSwitch() const { return m_btactWO; }
    QLineEdit *countField() const { return m_count; }
    QSlider *slider() const { return m_slider; }
    QLabel *percentLabel() const { return m_percent; }
    QPlainTextEdit *promptField() const { return m_prompt; }
    QStackedWidget *saveArea() const { return m_saveArea; }
    QPushButton *okButton() const { return m_ok; }

    enum SaveArea { Nothing, Saving, Ok };

    void confirm();

private:
    void onState();
    void renderSaveArea();
    void filterCount(const QString &typed);

    MWidget m_widget;
    BotConfigBloc *m_bloc = nullptr;
    bool m_filled = false;
    QWidget *m_loading = nullptr;
    QWidget *m_content = nullptr;
    FormSwitch *m_btact = nullptr;
    FormSwitch *m_btactWO = nullptr;
    QLineEdit *m_count = nullptr;
    QLabel *m_percent = nullptr;
    QSlider *m_slider = nullptr;
    QPlainTextEdit *m_prompt = nullptr;
    QStackedWidget *m_saveArea = nullptr;
    QPushButton *m_ok = nullptr;
    RefusalWatch m_refusals;
};

// Only the Latin digits of a text, at most `max` of them.
QString latinDigits(const QString &text, int max);

}  // namespace lumeno
