#pragma once

#include "ui/login/login_events.h"
#include "ui/login/login_states.h"

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace lumeno {

class AppLocalizations;
class FilledButton;
class FilledInput;
class MailFilledInput;
class PassFilledInput;

// One form of the sign-in screen: a title, its rows, the main button and the
// links under it. A form lives as long as consecutive states show it, so
// what was typed survives the alerts that come back to it.
class LoginPartView : public QWidget {
    Q_OBJECT
public:
    using Send = std::function<void(LoginEvent)>;

    LoginPart part() const { return m_part; }
    FilledButton *mainButton() const { return m_button; }
    // Puts the form into the look of the state (the waiting button).
    virtual void showState(const LoginState &) {}

protected:
    LoginPartView(LoginPart part, const AppLocalizations &l10n, bool dark, Send send, QWidget *parent);

    void addTitle(const QString &text);
    template <class Row>
    Row *addRow(Row *row, const char *name);
    FilledButton *addMainButton(const QString &text);
    QHBoxLayout *addLinks();
    QPushButton *addLink(QHBoxLayout *links, const QString &text, const char *name, LoginEvent event);

    const AppLocalizations &m_l10n;
    bool m_dark;
    Send m_send;

private:
    LoginPart m_part;
    QVBoxLayout *m_layout = nullptr;
    FilledButton *m_button = nullptr;
};

class SignInPart : public LoginPartView {
    Q_OBJECT
public:
    SignInPart(const AppLocalizations &l10n, bool dark, Send send, QWidget *parent = nullptr);
    void showState(const LoginState &state) override;

private:
    MailFilledInput *m_mail = nullptr;
    PassFilledInput *m_pass = nullptr;
};

class SignUpPart : public LoginPartView {
    Q_OBJECT
public:
    SignUpPart(const AppLocalizations &l10n, bool dark, Send send, QWidget *parent = nullptr);
    void showState(const LoginState &state) override;

private:
    FilledInput *m_name = nullptr;
    MailFilledInput *m_mail = nullptr;
    PassFilledInput *m_pass = nullptr;
    PassFilledInput *m_repeat = nullptr;
};

class ForgetPassPart : public LoginPartView {
    Q_OBJECT
public:
    ForgetPassPart(const AppLocalizations &l10n, bool dark, Send send, QWidget *parent = nullptr);
    QString mail() const;

private:
    MailFilledInput *m_mail = nullptr;
};

// The new password with its repetition, for the launch link's reset code.
class Forget2Part : public LoginPartView {
    Q_OBJECT
public:
    Forget2Part(const AppLocalizations &l10n, bool dark, Send send, QWidget *parent = nullptr);

private:
    void submit();

    PassFilledInput *m_pass = nullptr;
    PassFilledInput *m_repeat = nullptr;
};

LoginPartView *makeLoginPart(LoginPart part, const AppLocalizations &l10n, bool dark, LoginPartView::Send send,
                             QWidget *parent);

}  // namespace lumeno
