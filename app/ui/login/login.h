#pragma once

#include "ui/login/login_parts.h"
#include "ui/login/login_states.h"

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace lumeno {

class LoginBloc;
class LoginOperations;

// The sign-in screen: the form of the controller's state (sign-in, sign-up,
// recovery mail, new password), the alerts of its states, and the hand-over
// to the home screen once the operator is signed in.
class Login : public QWidget {
    Q_OBJECT
public:
    Login(bool dark, std::optional<QString> rp, QWidget *parent = nullptr);
    ~Login() override;

    bool dark() const { return m_dark; }
    const std::optional<QString> &rp() const { return m_rp; }
    LoginBloc *bloc() const { return m_bloc; }
    LoginPartView *part() const { return m_part; }
    // The picture behind the form is read away from the window's thread.
    bool hasPicture() const { return !m_picture.isNull(); }

    // Where the controller's operations come from; tests put fakes here.
    using OperationsFactory = std::function<std::shared_ptr<LoginOperations>()>;
    static OperationsFactory &operationsFactory();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildNavBar();
    void loadPicture();
    void render();
    QCoro::Task<> react(LoginState state);
    void openHome();

    bool m_dark;
    std::optional<QString> m_rp;
    LoginBloc *m_bloc = nullptr;
    QVBoxLayout *m_formHolder = nullptr;
    QPointer<LoginPartView> m_part;
    QPixmap m_picture;
    bool m_pictureAsked = false;
    bool m_leaving = false;
};

}  // namespace lumeno
