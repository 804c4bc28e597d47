#pragma once

#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>

#include <optional>

class QPushButton;
class QWidget;

namespace lumeno {

enum class UploadEnd;

// The console tells a failure one way per kind, on every screen.
//
// A save the server refused, or that never reached it, is told by one
// teller in one sentence form: what was not saved, and what became of the
// operator's input. One title "خطا"/"Error" and one "OK", over the screen.
enum class InputKept {
    Here,        // the screen keeps what the operator entered: try again
    NextChange,  // it stays and goes again with the next change
    Stored,      // the screen shows again what the server holds
    Lost,        // nothing of it is kept: make it again
    Closed,      // its screen is gone: open it again to see what the server holds
};

struct Refusal {
    QString what;         // names what was not saved, in the language picked
    bool reached = true;  // the server answered no; false when no answer came
    InputKept kept = InputKept::Here;
    QString given;        // words the screen's own description gives stand as given
};

// The refusal a save's end tells, naming `what`: none when the save was
// taken, replaced or not answered yet. A refused follow-up is named by the
// screen that knows what followed.
std::optional<Refusal> refusalOf(std::optional<UploadEnd> end, const QString &what, InputKept kept);

QString refusalTitle();
QString refusalText(const Refusal &refusal);

// Shows the alert; the same refusal already open over the window is not
// shown twice.
QCoro::Task<> tellRefusal(QWidget *context, Refusal refusal);

// A screen renders the state that carries an answer more than once: this
// tells each answer once, when a save ends or the refusal changes.
class RefusalWatch {
public:
    void seen(QWidget *context, bool saving, const std::optional<Refusal> &refusal);

private:
    bool m_saving = false;
    QString m_last;
};

// A widget document's upload that fails once its screen is gone is told
// by the same teller, over whatever window is shown. Done once.
void tellLateUploadFailures();

// Asked when the window closes, or the operator signs out, with changes
// still on their way (named in `onItsWay`): true when he leaves anyway
// (`leave` names the button), false to wait.
QCoro::Task<bool> askLeaveUnsaved(QWidget *context, QStringList onItsWay, QString leave);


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
