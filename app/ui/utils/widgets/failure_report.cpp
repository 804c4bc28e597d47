#include "ui/utils/widgets/failure_report.h"

#include "gen_l10n/app_localizations.h"
#include "ui/utils/core/document_uploads.h"
#include "ui/utils/core/outbox_writes.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/widgets/automation_parts.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/input_rows.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace lumeno {

QCoro::Task<> reportRefusedSave(QWidget *context, QString text)
{
    const bool dark = theme::isDark(context);
    co_await errorDialog(context, pickText(QString::fromUtf8("خطا"), QStringLiteral("Error")), std::move(text),
                         AppLocalizations::of(context), dark);
}

namespace {

QWidget *shownWindow()
{
    QWidget *shown = QApplication::activeWindow();
    for (QWidget *top : QApplication::topLevelWidgets())
        if (!shown && top->isVisible())
            shown = top;
    // Over the window itself, not over an alert or a menu that is going
    // (taking what it parents with it).
    while (shown && shown->parentWidget() && (qobject_cast<QDialog *>(shown) || shown->windowType() == Qt::Popup))
        shown = shown->parentWidget()->window();
    return shown;
}

// The changes named in one line, in the language picked.
QString listed(const QStringList &whats)
{
    return whats.join(pickText(QString::fromUtf8("، "), QStringLiteral(", ")));
}

}  // namespace

void tellLateUploadFailures()
{
    DocumentUploads::instance().setTeller(
        [](bool reached, const QString &what) { reportRefusedSave(shownWindow(), refusedSaveText(reached, what)); });
    OutboxQuestion question;
    question.ask = [](QStringList onItsWay) {
        return askLeaveUnsaved(shownWindow(), std::move(onItsWay), pickText("خروج از حساب", "Logout"));
    };
    question.tellDropped = [](const QStringList &dropped) {
        if (!dropped.isEmpty())
            reportRefusedSave(shownWindow(), refusedSaveText(false, listed(dropped)));
    };
    setOutboxQuestion(std::move(question));
}

QCoro::Task<bool> askLeaveUnsaved(QWidget *context, QStringList onItsWay, QString leave)
{
    const QString named = listed(onItsWay);
    const QString text =
        named.isEmpty()
            ? pickText("تغییری که داده اید هنوز به سرور نرسیده است. اگر اکنون ببندید، ممکن است ذخیره نشود.",
                       "A change you made has not reached the server yet. If you close now, it may not be saved.")
            : pickText(QString::fromUtf8("هنوز به سرور نرسیده است: %1. اگر اکنون ادامه دهید، ممکن است ذخیره نشود.")
                           .arg(named),
                       QStringLiteral("Not on the server yet: %1. If you go on now, it may not be saved.").arg(named));
    const std::optional<int> answer =
        co_await twoBtnDialog(context, pickText("ذخیره در جریان است", "A change is being saved"), text,
                              pickText("صبر می کنم", "Wait"), std::move(leave));
    co_return answer == 1;
}

QString refusedSaveText(bool reached, const QString &what)
{
    return reached ? pickText(QString::fromUtf8("سرور %1 را ذخیره نکرد. لطفا دوباره تلاش کنید.").arg(what),
                              QStringLiteral("The server did not save %1. Please try again.").arg(what))
                   : pickText(QString::fromUtf8("%1 به سرور نرسید. لطفا اتصال خود را بررسی کنید و دوباره تلاش کنید.")
                                  .arg(what),
                              QStringLiteral("%1 did not reach the server. Please check your connection and try "
                                             "again.")
                                  .arg(what));
}

QString readFailureText()
{
    return pickText(QString::fromUtf8("این بخش از سرور خوانده نشد. تا خوانده نشود چیزی ذخیره نمی شود "
                                      "تا نسخه ی ذخیره شده از بین نرود."),
                    QStringLiteral("This could not be read from the server. Nothing is saved until "
                                   "it is, so the stored copy is not lost."));
}

namespace {

// The page of a failed read, the same wherever it stands: in a scrolling
// column it takes the height left under what stands above it, so that it is
// centred as on a page of its own.
class ReadFailurePage : public QWidget {
public:
    explicit ReadFailurePage(QWidget *parent) : QWidget(parent) {}

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        if (!m_scroll) {
            for (QWidget *w = parentWidget(); w; w = w->parentWidget())
                if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
                    m_scroll = scroll;
                    scroll->viewport()->installEventFilter(this);
                    break;
                }
        }
        fill();
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Resize)
            fill();
        return QWidget::eventFilter(watched, event);
    }

private:
    void fill()
    {
        if (!m_scroll || !m_scroll->widget() || !isVisible())
            return;
        const int above = mapTo(m_scroll->widget(), QPoint(0, 0)).y();
        setMinimumHeight(std::max(0, m_scroll->viewport()->height() - above - theme::kPagePadding));
    }

    QPointer<QScrollArea> m_scroll;
};

}  // namespace

QWidget *makeReadFailure(QWidget *parent, bool dark, QPushButton **retry, const QString &text)
{
    return makeFailurePage(parent, dark, retry, pickText(QString::fromUtf8("خوانده نشد"), QStringLiteral("Could not be read")),
                           text.isEmpty() ? readFailureText() : text);
}

QWidget *makeFailurePage(QWidget *parent, bool dark, QPushButton **retry, const QString &titleText, const QString &text)
{
    auto *box = new ReadFailurePage(parent);
    box->setObjectName(QStringLiteral("readFailure"));
    auto *outer = new QVBoxLayout(box);
    outer->setContentsMargins(theme::kPagePadding, 0, theme::kPagePadding, 0);
    outer->addStretch();
    auto *card = new QWidget(box);
    card->setMaximumWidth(theme::kReadFailureWidth);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::kSettingsSpacing);
    auto *icon = new QLabel(card);
    icon->setObjectName(QStringLiteral("readFailureIcon"));
    icon->setPixmap(lineIconPixmap(LineIcon::SyncDisabled, QColor::fromRgba(theme::kGreyText), theme::kNoticeIconSize));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    auto *title = new QLabel(titleText, card);
    title->setObjectName(QStringLiteral("readFailureTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setFont(theme::font(theme::kNoticeTitleSize, theme::kBodyWeight));
    setTextColour(title, theme::palette(dark).bodyText);
    layout->addWidget(title);
    auto *label = new QLabel(text, card);
    label->setObjectName(QStringLiteral("readFailureText"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(theme::bodyFont());
    setTextColour(label, theme::palette(dark).bodyText);
    layout->addWidget(label);
    auto *button = new FilledButton(pickText(QString::fromUtf8("تلاش دوباره"), QStringLiteral("Try again")), card);
    button->setObjectName(QStringLiteral("readFailureRetry"));
    button->setFixedWidth(theme::kReadFailureButtonWidth);
    layout->addSpacing(theme::kSettingsSpacing);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    outer->addWidget(card, 0, Qt::AlignHCenter);
    outer->addStretch();
    if (retry)
        *retry = button;
    return box;
}

void setReadFailureText(QWidget *failure, const QString &text)
{
    if (auto *label = failure->findChild<QLabel *>(QStringLiteral("readFailureText")))
        label->setText(text.isEmpty() ? readFailureText() : text);
}

}  // namespace lumeno
