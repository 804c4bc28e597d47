/*
 * Composes one message to many visitors, with optional filters, and reports how the send ended.
 * Input handlers store the switches in fields and call render(), which derives visibility from
 * those fields, the message text and the bloc's state. send() packs the input into one event; the
 * bloc answers with a sending state and then an idle state that carries a status. That status
 * opens a dialog in showResult(), and closing it adds the refresh event, which returns the bloc to
 * an idle state without one. The widgets must exist before the bloc, and the bloc before the first
 * render().
 */
#include "ui/widget_group_mess/group_mess_screen.h"

#include "data/repository/visitor_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/activity_indicator.h"
#include "ui/utils/widgets/automation_parts.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/global_focus.h"
#include "ui/utils/widgets/theme.h"
#include "ui/widget_group_mess/group_mess_bloc.h"
#include "ui/utils/widgets/form_switch.h"
#include "ui/utils/widgets/setting_rows.h"
#include "ui/utils/widgets/failure_texts.h"
#include "ui/utils/widgets/screen_parts.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace lumeno {

GroupMessScreen::GroupMessScreen(MWidget widget, bool dark, QWidget *parent)
    : BarPage(pickText("ارسال پیام گروهی", "send group message"), QString(), dark,
              {Body::Scrolling, theme::kGroupMessMaxWidth}, parent),
      m_widget(std::move(widget))
{
    setObjectName(QStringLiteral("GroupMessScreen"));
    qDebug().noquote() << "mylog : GroupMessScreen created";
    setTrailingText(m_widget.name);
    QWidget *body = columnWidget();

    m_message = new QPlainTextEdit(body);
    m_message->setObjectName(QStringLiteral("groupMessage"));
    m_message->setPlaceholderText(pickText("متن پیام", "Message Text"));
    m_message->setMinimumHeight(theme::kTextBoxMinHeight);
    styleTextField(m_message, dark);
    setGlobalFocous(m_message, QStringLiteral("groupMessTitle"));
    // The send button depends on whether there is text, so an edit renders again. render() reads
    // m_bloc, so no text may be set before the bloc exists.
    connect(m_message, &QPlainTextEdit::textChanged, this, [this] { render(); });
    column()->addWidget(m_message);

    column()->addWidget(settingsLabel(pickText("فیلتر ها", "Filters"),
                                      theme::font(theme::kBodySize + theme::kSectionTitleGrowth,
                                                  theme::kSectionTitleWeight),
                                      settingsTextColour(dark), body));

    m_countSwitch = new FormSwitch(QStringLiteral("visitCountSwitch"), false, body);
    // The field is the value that counts: render() writes it back to the switch and shows or hides
    // the number line by it.
    connect(m_countSwitch, &FormSwitch::toggled, this, [this](bool on) {
        m_countFilter = on;
        render();
    });
    column()->addWidget(switchLine(pickText("فیلتر بر اساس تعداد بازدید",
                                            "Filter by visit count"),
                                   m_countSwitch));

    // Label, field and hairline share one parent, so that a single setVisible() hides the whole
    // line.
    m_countLine = new QWidget(body);
    auto *countLayout = new QVBoxLayout(m_countLine);
    countLayout->setContentsMargins(0, 0, 0, 0);
    auto *countRow = new QHBoxLayout;
    auto *countLabel = editorLabel(pickText("تعداد بازدید بیشتر از",
                                            "The number of visits is more than"),
                                   dark, m_countLine);
    countRow->addWidget(countLabel, 1);
    m_count = new QLineEdit(m_countLine);
    m_count->setObjectName(QStringLiteral("visitCount"));
    m_count->setAlignment(Qt::AlignCenter);
    m_count->setFixedSize(theme::kVisitCountFieldWidth, theme::kInputRowHeight);
    // At most five digits, so the largest value is 99999 and toInt() cannot overflow. Empty input
    // is allowed and reads as 0 in send().
    m_count->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), m_count));
    m_count->setInputMethodHints(Qt::ImhDigitsOnly);
    styleTextField(m_count, dark);
    setGlobalFocous(m_count, QStringLiteral("groupVisitCount"));
    connect(m_count, &QLineEdit::textChanged, this, [this] { render(); });
    countRow->addWidget(m_count);
    countLayout->addLayout(countRow);
    countLayout->addWidget(makeHairline(m_countLine, dark));
    column()->addWidget(m_countLine);

    m_phoneOrMailSwitch = new FormSwitch(QStringLiteral("phoneOrMailSwitch"), false, body);
    connect(m_phoneOrMailSwitch, &FormSwitch::toggled, this, [this](bool on) {
        m_phoneOrMail = on;
        render();
    });
    column()->addWidget(switchLine(pickText("کاربر باید شماره تلفن یا ایمیل ثبت شده در پشتیبانی داشته باشد",
                                            "Visitor must have phone-number or mail"),
                                   m_phoneOrMailSwitch));
    m_conversationSwitch = new FormSwitch(QStringLiteral("conversationSwitch"), false, body);
    connect(m_conversationSwitch, &FormSwitch::toggled, this, [this](bool on) {
        m_conversation = on;
        render();
    });
    column()->addWidget(switchLine(pickText("کاربر باید سابقه گفتگو با یکی از پشتیبان ها را داشته باشد",
                                            "Visitor must have conversation"),
                                   m_conversationSwitch));

    auto *sendHolder = new QWidget(body);
    // The fixed height keeps the form from changing size when the button and the indicator swap or
    // are both hidden.
    sendHolder->setFixedHeight(theme::kPrimaryButtonHeight);
    auto *sendLayout = new QHBoxLayout(sendHolder);
    sendLayout->setContentsMargins(0, 0, 0, 0);
    m_send = filledButton(pickText("ارسال به همه", "Send to all"), sendHolder);
    m_send->setObjectName(QStringLiteral("sendToAll"));
    connect(m_send, &QPushButton::clicked, this, [this] { send(); });
    sendLayout->addWidget(m_send, 0, Qt::AlignHCenter);
    m_sending = new ActivityIndicator(theme::palette(dark).bodyText, sendHolder);
    m_sending->setObjectName(QStringLiteral("sending"));
    sendLayout->addWidget(m_sending, 0, Qt::AlignHCenter);
    column()->addWidget(sendHolder);
    column()->addStretch();

    m_bloc = new GroupMessBloc(VisitorRepository::instance(), m_widget, this);
    connect(m_bloc, &GroupMessBloc::stateChanged, this, [this] {
        render();
        // Once for each answer: a later rebuild of the view shows nothing again.
        const auto *idle = std::get_if<GroupMessInitial>(&m_bloc->state());
        // The dialog waits until the signal has returned, with the status copied since the bloc's
        // state may be replaced by then. An empty status, as after the refresh, shows nothing.
        if (idle && !idle->status.isEmpty())
            QTimer::singleShot(0, this, [this, status = idle->status] { showResult(status); });
    });
    // No state has been signalled yet, so this call hides the send button and the indicator while
    // the text is still empty.
    render();
}

GroupMessScreen::~GroupMessScreen()
{
    m_bloc->close();
    qDebug().noquote() << "mylog : GroupMessScreen closed";
}

QWidget *GroupMessScreen::switchLine(const QString &text, FormSwitch *toggle)
{
    auto *line = new QWidget(columnWidget());
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(switchLabel(text, dark(), line), 1);
    // The switch was created under the column widget; here the line becomes its parent, so both
    // are shown and deleted together.
    toggle->setParent(line);
    layout->addWidget(toggle);
    return line;
}

void GroupMessScreen::render()
{
    m_countSwitch->setValue(m_countFilter);
    m_phoneOrMailSwitch->setValue(m_phoneOrMail);
    m_conversationSwitch->setValue(m_conversation);
    m_countLine->setVisible(m_countFilter);
    // Spaces or a line break count as a message; only an empty text does not.
    const bool hasMessage = !m_message->toPlainText().isEmpty();
    const bool sending = std::holds_alternative<GroupMessSending>(m_bloc->state());
    // At most one of the two is visible: with text, the indicator during a send and the button
    // otherwise; without text neither, even during a send.
    m_send->setVisible(hasMessage && !sending);
    m_sending->setVisible(hasMessage && sending);
}

// With the filter on, "12" asks for more than 12 visits and an empty field for more than 0; with
// it off the count is 0 as well.
void GroupMessScreen::send()
{
    // A number left in the hidden field does not narrow the send.
    const int count = m_countFilter ? m_count->text().toInt() : 0;
    m_bloc->add(GroupMessSendEvent{m_message->toPlainText(), count, m_phoneOrMail, m_conversation});
}

QCoro::Task<> GroupMessScreen::showResult(QString status)
{
    // The page can be destroyed while one of the dialogs below is awaited.
    QPointer<GroupMessScreen> self(this);
    if (status == kGroupMessSent) {
        QCoro::Task<> alert = errorDialog(this, pickText("موفقیت آمیز", "Success"),
                                          pickText("پیام ارسال شد", "Message Sent!"),
                                          AppLocalizations::of(this), dark());
        co_await std::move(alert);
    } else if (status == kGroupMessError) {
        // The refused send keeps the words it is given, in both languages.
        QCoro::Task<> told = tellRefusal(this, Refusal{{}, true, InputKept::Here,
                                           QStringLiteral("Unfortunately, an unknown error has occurred")});
        co_await std::move(told);
    } else {
        // Reached by a status other than sent or error, here kGroupMessUnreachable, which the bloc
        // sets when the upload ended as failed.
        QCoro::Task<> told = tellRefusal(this, Refusal{pickText("پیام گروهی", "the group message"), false, InputKept::Here, {}});
        co_await std::move(told);
    }
    if (!self)
        co_return;
    // The refresh publishes an idle state without a status, so the same result is not reported
    // again.
    m_bloc->add(GroupMessRefreshEvent{});
}

}  // namespace lumeno
