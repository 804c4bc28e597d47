#pragma once

#include "ui/utils/widgets/centred_panel.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QCoro/QCoroTask>

#include <optional>

class QLabel;
class QPushButton;

namespace lumeno {

class AppLocalizations;

// What the caller may set of an alert's look; by default it follows the
// dark flag of the context's screen and uses the body colour for the title.
struct AlertLook {
    std::optional<bool> dark;
    std::optional<QColor> titleColour;
};

struct AlertAction {
    QString label;
    bool isDefault = false;    // shown bold; Enter presses it
    bool destructive = false;  // shown red
};

// A modal alert centred over the context's window, which it shades: a rounded
// card with the title, the text and the actions side by side in the given
// order. Only an action closes it: a click beside it, Esc and the window's
// close request do nothing.
class AlertDialog : public CentredPanel {
    Q_OBJECT
public:
    AlertDialog(QWidget *context, const QString &title, const QString &text, const QList<AlertAction> &actions,
                const AlertLook &look = {});

    QString title() const;
    QString text() const;
    QPushButton *action(int index) const { return m_actions.value(index); }
    qsizetype actionCount() const { return m_actions.size(); }

    // The alert on top, if any (tests and the focus registry look for it).
    static AlertDialog *current();

Q_SIGNALS:
    void answered(int index);

private:
    void press(int index);

    QLabel *m_title = nullptr;
    QLabel *m_text = nullptr;
    QList<QPushButton *> m_actions;
    bool m_answered = false;
};

// Shows an alert and answers the index of the action that closed it, or
// nullopt when the alert went away without one (its window was destroyed).
QCoro::Task<std::optional<int>> showAlert(QWidget *context, QString title, QString text, QList<AlertAction> actions,
                                          AlertLook look = {});

// The one-button alert: 0 when its button closes it.
QCoro::Task<std::optional<int>> oneBtnDialog(QWidget *context, QString title, QString text, QString label);

// The confirmation: 0 for the first (default, bold) button, 1 for the second.
// Callers put the refusal first and act only on 1.
QCoro::Task<std::optional<int>> twoBtnDialog(QWidget *context, QString title, QString text, QString first,
                                             QString second);

// The one-button alert of the sign-in screens and group messaging: "OK", the
// title white in dark mode and near-black otherwise. Returns once closed.
QCoro::Task<> errorDialog(QWidget *context, QString title, QString text, const AppLocalizations &l10n, bool dark);

}  // namespace lumeno
