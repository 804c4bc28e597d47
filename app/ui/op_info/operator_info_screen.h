#pragma once

#include "ui/op_info/op_info_bloc.h"

#include "ui/utils/widgets/bar_page.h"
#include "ui/utils/widgets/failure_report.h"

#include <QString>

class QLabel;
class QToolButton;

namespace lumeno {

class ActivityIndicator;
class FilledButton;
class LightInput;

// A refused change of the profile, told by the console's one teller.
Refusal opInfoRefusal(OpInfoFailure failure);

// The signed-in operator's profile page: his picture with buttons to
// replace or delete it, his name and post with an OK that saves and closes.
class OperatorInfoScreen : public BarPage {
    Q_OBJECT
public:
    OperatorInfoScreen(OpInfoStartWith startWith, QString au, bool dark, QWidget *parent = nullptr);

    OpInfoBloc *bloc() const { return m_bloc; }
    LightInput *nameField() const { return m_name; }
    LightInput *postField() const { return m_post; }
    bool isBusy() const { return m_busy; }

private:
    void render();
    void close();
    void back() override { close(); }
    QCoro::Task<> choosePicture();
    void refreshPicture();

    OpInfoStartWith m_startWith;
    QString m_au;
    OpInfoBloc *m_bloc = nullptr;
    QWidget *m_spinnerPage = nullptr;
    QWidget *m_editPage = nullptr;
    QLabel *m_picture = nullptr;
    QWidget *m_busyLayer = nullptr;
    LightInput *m_name = nullptr;
    LightInput *m_post = nullptr;
    FilledButton *m_ok = nullptr;
    QString m_pictureName;
    bool m_busy = false;
    bool m_closing = false;
};

}  // namespace lumeno
