#pragma once

#include "ui/login/login_events.h"
#include "ui/login/login_states.h"

#include <QString>
#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

namespace lumeno {

class AppLocalizations;

// An errorDialog alert that a state raises, and the event sent once it closes.
struct StateAlert {
    QString title;
    QString text;
    std::optional<LoginEvent> then;
};

// The alert of a state; nullopt for states that raise none (and for the
// sign-in failure, whose alert has two actions of its own). typedMail is the
// recovery form's mail field as it stands now.
std::optional<StateAlert> stateAlert(const LoginState &state, const AppLocalizations &l10n, const QString &typedMail);

// The sign-in failure alert: 0 for "Forget password", 1 for "OK".
QCoro::Task<std::optional<int>> signInFailedAlert(QWidget *context, const AppLocalizations &l10n, bool dark);

// The new-password form's own checks; nothing is sent after them.
enum class FormAlert { WeakPassword, RepetitionDiffers };
void showFormAlert(QWidget *context, FormAlert alert, const AppLocalizations &l10n, bool dark);

}  // namespace lumeno
