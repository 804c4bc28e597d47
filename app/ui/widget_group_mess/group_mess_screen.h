#pragma once

#include "data/widget.h"
#include "ui/utils/widgets/bar_page.h"
#include "ui/widget_group_mess/group_mess_states.h"

#include <QCoro/QCoroTask>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace lumeno {

class ActivityIndicator;
class FormSwitch;
class GroupMessBloc;

// Sends one text to many visitors of a widget, narrowed by visit count,
// a phone or mail on record and an earlier conversation. Opened by the
// widget settings hub; changes no setting of the widget.
class GroupMessScreen : public BarPage {
    Q_OBJECT
public:
    GroupMessScreen(MWidget widget, bool dark, QWidget *parent = nullptr);
    ~GroupMessScreen() override;

    GroupMessBloc *bloc() const { return m_bloc; }
    QPlainTextEdit *messageField() const { return m_message; }
    QLineEdit *countField() const { return m_count; }
    FormSwitch *countSwitch() const { return m_countSwitch; }
    FormSwitch *phoneOrMailSwitch() const { return m_phoneOrMailSwitch; }
    FormSwitch *conversationSwitch() const { return m_conversationSwitch; }
    QPushButton *sendButton() const { return m_send; }
    ActivityIndicator *sendingIndicator() const { return m_sending; }

private:
    QWidget *switchLine(const QString &text, FormSwitch *toggle);
    void render();
    void send();
    QCoro::Task<> showResult(QString status);

    MWidget m_widget;
    GroupMessBloc *m_bloc = nullptr;
    bool m_countFilter = false;
    bool m_phoneOrMail = false;
    bool m_conversation = false;

    QPlainTextEdit *m_message = nullptr;
    FormSwitch *m_countSwitch = nullptr;
    FormSwitch *m_phoneOrMailSwitch = nullptr;
    FormSwitch *m_conversationSwitch = nullptr;
    QWidget *m_countLine = nullptr;
    QLineEdit *m_count = nullptr;
    QPushButton *m_send = nullptr;
    ActivityIndicator *m_sending = nullptr;
};

}  // namespace lumeno
