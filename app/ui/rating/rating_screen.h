#pragma once

#include "data/widget.h"
#include "ui/utils/widgets/bar_page.h"

#include <QCoro/QCoroTask>

class QLabel;
class QPlainTextEdit;
class QStackedWidget;

namespace lumeno {

class FilledButton;
class FormSwitch;
class RatingBloc;

// The text a widget asks for a rating with while it has none of its own.
QString defaultRatingMessage();

// Whether the widget asks its visitors to rate a closed conversation, and
// the text it asks with. "OK" shows while either differs from what the
// server holds. Opened by the widget settings hub with its widget.
class RatingScreen : public BarPage {
    Q_OBJECT
public:
    RatingScreen(MWidget widget, bool dark, QWidget *parent = nullptr);
    ~RatingScreen() override;

    RatingBloc *bloc() const { return m_bloc; }
    QStackedWidget *pages() const { return m_pages; }
    FormSwitch *showSwitch() const { return m_switch; }
    QPlainTextEdit *messageInput() const { return m_message; }
    FilledButton *okButton() const { return m_ok; }
    void setShow(bool show);
    void confirm();

    enum Page { Waiting, Failure, Form };

private:
    void onState();
    void render();

    RatingBloc *m_bloc = nullptr;
    QStackedWidget *m_pages = nullptr;
    FormSwitch *m_switch = nullptr;
    QPlainTextEdit *m_message = nullptr;
    FilledButton *m_ok = nullptr;
    bool m_show = false;
};

}  // namespace lumeno
