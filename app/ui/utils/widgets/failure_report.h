#pragma once

#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>

class QPushButton;
class QWidget;

namespace lumeno {

// The console tells a failure one way per kind, on every screen.
//
// A save the server refused, or that never reached it: an alert titled
// "خطا"/"Error" with one "OK", over the screen that keeps what the operator
// typed. `text` says what was not saved and what to do; the helpers below
// give the usual wordings.
QCoro::Task<> reportRefusedSave(QWidget *context, QString text);

// A widget document's upload that fails once its screen is gone is told
// with the same alert, over whatever window is shown. Done once.
void tellLateUploadFailures();

// Asked when the window closes, or the operator signs out, with changes
// still on their way (named in `onItsWay`): true when he leaves anyway
// (`leave` names the button), false to wait.
QCoro::Task<bool> askLeaveUnsaved(QWidget *context, QStringList onItsWay, QString leave);

// "The server did not save …" when it answered no, "… did not reach the
// server" when no answer came; `what` names the thing, in the language picked.
QString refusedSaveText(bool reached, const QString &what);

// A read that failed: a page-centred text and "Try again"; the screen
// connects the button (handed back through `retry`) to its reload. Without
// a text the page says the part could not be read and nothing is saved
// until it is.
QWidget *makeReadFailure(QWidget *parent, bool dark, QPushButton **retry, const QString &text = {});

// The same page for another failure that a retry can mend (a deletion that
// gave up), with its own title.
QWidget *makeFailurePage(QWidget *parent, bool dark, QPushButton **retry, const QString &title, const QString &text);

// The default text of that page.
QString readFailureText();

// Says on such a page what could not be read; an empty text puts the default back.
void setReadFailureText(QWidget *failure, const QString &text);

}  // namespace lumeno
