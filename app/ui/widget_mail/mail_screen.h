#pragma once

#include "data/widget.h"
#include "ui/utils/widgets/bar_page.h"
#include "ui/widget_mail/mail_screen_states.h"
#include "ui/utils/widgets/failure_report.h"

#include <QCoro/QCoroTask>

#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace lumeno {

class ActivityIndicator;
class FormSwitch;
class LabelledRow;
class MailScreenBloc;

// Whether the widget mails a visitor who has left when an operator writes
// to him, with which subject and text. Opened by the widget settings hub
// with a copy of its widget; `setOnSaved` hands back each widget record
// that reached the server, for the hub to keep.
class MailScreen : public BarPage {
    Q_OBJECT
public:
    MailScreen(MWidget widget, bool dark, QWidget *parent = nullptr);
    ~MailScreen() override;

    MailScreenBloc *bloc() const { return m_bloc; }
    LabelledRow *titleRow() const { return m_title; }
    QPlainTextEdit *contentField() const { return m_content; }
    FormSwitch *mailSwitch() const { return m_switch; }
    QPushButton *okButton() const { return m_ok; }
    bool flag() const { return m_flag; }
    void setOnSaved(std::function<void(const MWidget &)> onSaved);

private:
    void render();
    void fill(const MailScreenLoaded &state);
    QCoro::Task<> react(MailScreenState state);

    MWidget m_widget;
    MailScreenBloc *m_bloc = nullptr;
    // What the operator is editing.
    bool m_flag = false;
    bool m_filling = false;

    ActivityIndicator *m_loading = nullptr;
    QWidget *m_form = nullptr;
    FormSwitch *m_switch = nullptr;
    LabelledRow *m_title = nullptr;
    QPlainTextEdit *m_content = nullptr;
    QPushButton *m_ok = nullptr;
};

// What the operator is told when a save of the mail settings did not go through.
std::optional<Refusal> mailRefusal(std::optional<UploadEnd> outcome);

}  // namespace lumeno
