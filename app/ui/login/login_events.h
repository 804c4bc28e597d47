#pragma once

#include <QString>

#include <optional>
#include <variant>

namespace lumeno {

// What the sign-in screen tells its controller.

// The screen's first build; carries the reset code of the launch link.
struct LoginLoaded {
    std::optional<QString> rp;
};
struct LoginSigninClicked {};
struct LoginSignupClicked {};
struct LoginForgetPasswordClicked {};
struct LoginSignInRequest {
    QString mail;
    QString pass;
};
struct LoginSinUpRequest {
    QString name;
    QString mail;
    QString pass;
    QString repeat;
};
struct LoginForgetPasswordSendRecoveryMail {
    QString mail;
};
struct LoginPassChange {
    QString newPass;
};

using LoginEvent = std::variant<LoginLoaded, LoginSigninClicked, LoginSignupClicked, LoginForgetPasswordClicked,
                                LoginSignInRequest, LoginSinUpRequest, LoginForgetPasswordSendRecoveryMail,
                                LoginPassChange>;

}  // namespace lumeno
