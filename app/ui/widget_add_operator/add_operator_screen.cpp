/*
 * Shows one form for both steps of adding an operator and lets the bloc's state decide which rows
 * are visible. confirm() reads that state to choose between checking the mail and creating an
 * account. Every state change comes back through render(), which updates the rows at once, and
 * then react(), which reports a failure if the state holds one. Once the operator is added,
 * render() hides the form and leaves the page.
 */
#include "ui/widget_add_operator/add_operator_screen.h"

#include "data/repository/operator_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/input_rows.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/light_input.h"
#include "ui/utils/widgets/theme.h"
#include "ui/widget_add_operator/add_operator_bloc.h"
#include "ui/utils/widgets/failure_texts.h"

#include <QDebug>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace lumeno {

namespace {

// CreateRefused is worded around the new account, the other failures around the widget's new
// operator. The second field is false only for Connection, so CheckRefused and AddRefused both
// give true.
Refusal refusalOf(AddOperatorFailure failure)
{
    if (failure == AddOperatorFailure::CreateRefused)
        return Refusal{pickText("حساب جدید اپراتور", "the operator's new account"), true, InputKept::Here, {}};
    return Refusal{pickText("اپراتور جدید ویجت", "the widget's new operator"), failure != AddOperatorFailure::Connection,
                   InputKept::Here, {}};
}

// AddOperatorOk carries no failure, so it ends at None, and react() stays silent for it.
AddOperatorFailure failureOf(const AddOperatorState &state)
{
    if (const auto *s = std::get_if<AddOperatorInitial>(&state))
        return s->failure;
    if (const auto *s = std::get_if<AddOperatorCreate>(&state))
        return s->failure;
    return AddOperatorFailure::None;
}

bool busyIn(const AddOperatorState &state)
{
    if (const auto *s = std::get_if<AddOperatorInitial>(&state))
        return s->busy;
    if (const auto *s = std::get_if<AddOperatorCreate>(&state))
        return s->busy;
    return false;
}

}  // namespace

AddOperatorScreen::AddOperatorScreen(bool dark, MWidget widget, QWidget *parent)
    : BarPage(pickText("افزودن اپراتور", "Add Operator"), QString(), dark,
              {Body::Scrolling, theme::kOperatorsMaxWidth}, parent),
      m_widget(std::move(widget))
{
    setObjectName(QStringLiteral("AddOperatorScreen"));
    qDebug().noquote() << "mylog : AddOperatorScreen created";
    setTrailingText(m_widget.name);

    m_form = new QWidget(columnWidget());
    m_form->setObjectName(QStringLiteral("addOperatorForm"));
    auto *form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(theme::kSettingsSpacing);
    m_mail = new LightInput(QString(), QStringLiteral("example@gmail.com"),
                            pickText("ایمیل", "Mail"), dark, m_form);
    m_mail->editor()->setObjectName(QStringLiteral("mailField"));
    // A mail address reads left to right whatever the language.
    m_mail->editor()->setLayoutDirection(Qt::LeftToRight);
    m_password = new LightInput(QString(), QString(), pickText("رمز عبور", "Password"),
                                dark, m_form);
    m_password->editor()->setObjectName(QStringLiteral("passwordField"));
    m_repeat = new LightInput(QString(), QString(), pickText("تکرار رمز", "Repeat pass"),
                              dark, m_form);
    m_repeat->editor()->setObjectName(QStringLiteral("repeatField"));
    for (LightInput *row : {m_mail, m_password, m_repeat}) {
        form->addWidget(row);
        // Enter in any of the three fields does the same as the OK button.
        connect(row->editor(), &QLineEdit::returnPressed, this, &AddOperatorScreen::confirm);
    }
    for (LightInput *row : {m_password, m_repeat})
        row->editor()->setEchoMode(QLineEdit::Password);
    m_ok = new FilledButton(pickText("تائید", "OK"), m_form);
    m_ok->setObjectName(QStringLiteral("addOperatorOk"));
    m_ok->setFixedSize(theme::kPrimaryButtonWidth, theme::kPrimaryButtonHeight);
    connect(m_ok, &FilledButton::activated, this, &AddOperatorScreen::confirm);
    form->addSpacing(theme::kSettingsSpacing);
    form->addWidget(m_ok, 0, Qt::AlignHCenter);
    column()->addWidget(m_form);
    column()->addStretch();

    m_bloc = new AddOperatorBloc(OperatorRepository::instance(), this);
    // render() runs within the signal, while react() waits for the next turn of the event loop. It
    // gets a copy of the state because the bloc may have moved on by then. With this as the
    // timer's context, the call is dropped if the screen is destroyed first.
    connect(m_bloc, &BlocBase::stateChanged, this, [this] {
        render();
        QTimer::singleShot(0, this, [this, state = m_bloc->state()] { react(state); });
    });
    // The bloc got its first state before the connection was made, so that state has to be drawn
    // by hand. This is what hides the password rows at the start.
    render();
}

AddOperatorScreen::~AddOperatorScreen()
{
    // The bloc is a child object and would otherwise be deleted only in the QObject base
    // destructor, after this class's own part is gone.
    m_bloc->close();
    qDebug().noquote() << "mylog : AddOperatorScreen closed";
}

void AddOperatorScreen::confirm()
{
    const AddOperatorState &state = m_bloc->state();
    // Enter and the button are ignored while a request is running, so it is not sent twice.
    if (busyIn(state))
        return;
    const QString mail = m_mail->text();
    if (std::holds_alternative<AddOperatorInitial>(state)) {
        // Sent as typed: the server decides what a mail is.
        if (!mail.isEmpty())
            m_bloc->add(AddOperatorCheckMail{m_widget, mail});
        return;
    }
    // Only the added state gets this far without being the create form, and it has nothing left to
    // confirm.
    if (!std::holds_alternative<AddOperatorCreate>(state))
        return;
    const QString password = m_password->text();
    const QString repeat = m_repeat->text();
    if (mail.isEmpty() || password.isEmpty() || repeat.isEmpty())
        return;
    if (password != repeat) {
        // QCoro starts a task when it is called, so the dialog opens although nothing awaits it
        // here. The return that follows keeps the differing passwords from being sent.
        passwordsDiffer();
        return;
    }
    m_bloc->add(AddOperatorCreateNew{mail, password});
}

QCoro::Task<> AddOperatorScreen::passwordsDiffer()
{
    co_await oneBtnDialog(this, pickText("خطا", "Error"),
                          pickText("رمز عبور و تکرار آن یکسان نیست",
                                   "The password and its repetition are not the same"),
                          pickText("تائید", "OK"));
}

void AddOperatorScreen::render()
{
    const AddOperatorState &state = m_bloc->state();
    const bool create = std::holds_alternative<AddOperatorCreate>(state);
    const bool done = std::holds_alternative<AddOperatorOk>(state);
    // The new-account form starts with empty passwords; a refusal keeps them.
    if (create && !m_askedPassword) {
        m_password->editor()->clear();
        m_repeat->editor()->clear();
    }
    // Remembers that the password form is already open. Coming from the mail form the flag is
    // false and the fields are cleared; going on to busy and then to CreateRefused it is true, so
    // the typed passwords survive.
    m_askedPassword = create;
    m_form->setVisible(!done);
    m_password->setVisible(create);
    m_repeat->setVisible(create);
    m_ok->setWaiting(busyIn(state));
    // Only a fresh password form takes the focus. After a failure the focus is not moved here.
    if (create && !busyIn(state) && failureOf(state) == AddOperatorFailure::None)
        m_password->editor()->setFocus();
    if (done)
        leave();
}

QCoro::Task<> AddOperatorScreen::react(AddOperatorState state)
{
    const AddOperatorFailure failure = failureOf(state);
    // Busy states and newly opened forms hold None, so only a real failure opens a report.
    if (failure == AddOperatorFailure::None)
        co_return;
    QCoro::Task<> told = tellRefusal(this, refusalOf(failure));
    co_await std::move(told);
}

}  // namespace lumeno
