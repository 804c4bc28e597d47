#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace lumeno {

// The sign-in screen. This first version is a plain page; sign-in, sign-up
// and password recovery arrive with the sign-in controller.
class Login : public QWidget {
    Q_OBJECT
public:
    Login(bool dark, std::optional<QString> rp, QWidget *parent = nullptr);
    bool dark() const { return m_dark; }
    const std::optional<QString> &rp() const { return m_rp; }

private:
    bool m_dark;
    std::optional<QString> m_rp;
};

}  // namespace lumeno
