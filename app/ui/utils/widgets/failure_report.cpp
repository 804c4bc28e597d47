/*
 * Tells the operator about saves and reads that failed. For a save, refusalOf turns its end into a
 * Refusal, refusalText words it and tellRefusal shows it as an alert; RefusalWatch stands between
 * a screen's repeated renders and that alert. The set of open refusals is shared by all callers,
 * so that equal alerts do not pile up over one window. tellLateUploadFailures connects the outbox
 * to the same alerts for screens that are gone. For a read, makeReadFailure builds a page with a
 * retry button that fills the height its scroll area has left.
 */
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
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace lumeno {

std::optional<Refusal> refusalOf(std::optional<UploadEnd> end, const QString &what, InputKept kept)
{
    // An empty `end` differs from both values, so a save that is not answered yet also gives no
    // refusal. Refused becomes reached = true and Failed becomes reached = false.
    if (end != UploadEnd::Refused && end != UploadEnd::Failed)
        return std::nullopt;
    return Refusal{what, end == UploadEnd::Refused, kept, {}};
}

QString refusalTitle()
{
    return pickText("خطا", "Error");
}

QString refusalText(const Refusal &refusal)
{
    // Words given by the screen replace the whole text, including the advice about the input.
    if (!refusal.given.isEmpty())
        return refusal.given;
    QString what = refusal.what;
    // Only the English sentence for an unreached server begins with the name: "the logo" becomes
    // "The logo did not reach the server." In the other one it stands in the middle and keeps its
    // case. The empty check guards what[0].
    if (!isPersian() && !refusal.reached && !what.isEmpty())
        what[0] = what[0].toUpper();
    QString text = refusal.reached ? pickText("سرور %1 را ذخیره نکرد.", "The server did not save %1.").arg(what)
                                   : pickText("%1 به سرور نرسید.", "%1 did not reach the server.").arg(what);
    text += QLatin1Char(' ');
    switch (refusal.kept) {
    case InputKept::Here:
        // Returns at once because its unreached wording already asks to check the connection;
        // going on would say so twice. The other cases get that sentence after the switch.
        return text + (refusal.reached
                           ? pickText("آنچه وارد کرده اید همین جاست؛ لطفا دوباره تلاش کنید.",
                                      "What you entered is still here; please try again.")
                           : pickText("آنچه وارد کرده اید همین جاست؛ لطفا اتصال خود را بررسی کنید و دوباره تلاش کنید.",
                                      "What you entered is still here; please check your connection and try again."));
    case InputKept::NextChange:
        text += pickText("تغییر شما همین جا می ماند و با تغییر بعدی دوباره فرستاده می شود.",
                         "Your change stays here and is sent again with the next one.");
        break;
    case InputKept::Stored:
        text += pickText("آنچه می بینید همان است که روی سرور ذخیره شده است.",
                         "What you see is what the server holds.");
        break;
    case InputKept::Lost:
        text += pickText("تغییر شما نگه داشته نشد؛ لطفا آن را دوباره انجام دهید.",
                         "Your change was not kept; please make it again.");
        break;
    case InputKept::Closed:
        text += pickText("صفحه آن بسته شده است؛ آن را دوباره باز کنید تا ببینید روی سرور چه ذخیره شده است.",
                         "Its page is closed; open it again to see what the server holds.");
        break;
    }
    if (!refusal.reached)
        text += QLatin1Char(' ') + pickText("لطفا اتصال خود را بررسی کنید.", "Please check your connection.");
    return text;
}

namespace {

// The refusals open now, by the window they stand over.
QSet<QString> &openRefusals()
{
    // One set for the whole process, made on first use.
    static QSet<QString> open;
    return open;
}

}  // namespace

QCoro::Task<> tellRefusal(QWidget *context, Refusal refusal)
{
    const QString text = refusalText(refusal);
    const QWidget *window = context ? context->window() : nullptr;
    // The key joins the window's address and the full text, so the same words may stand over two
    // windows, and two different refusals over one. Without a context the address is 0. The
    // address serves only as a number and is not followed after the wait, when the window may be
    // gone.
    const QString key = QString::number(quintptr(window), 16) + QLatin1Char('/') + text;
    if (openRefusals().contains(key))
        co_return;
    // Entered before the wait, so that a second call made while the alert is open finds it.
    // errorDialog also returns when the alert goes away unanswered, so the key is removed then too
    // and the refusal can be told again later.
    openRefusals().insert(key);
    const bool dark = theme::isDark(context);
    const QString title = refusalTitle();
    // Built apart from the co_await: no temporaries in its expression.
    QCoro::Task<> alert = errorDialog(context, title, text, AppLocalizations::of(context), dark);
    co_await std::move(alert);
    openRefusals().remove(key);
}

void RefusalWatch::seen(QWidget *context, bool saving, const std::optional<Refusal> &refusal)
{
    const QString text = refusal ? refusalText(*refusal) : QString();
    // A refusal is news when a save has just ended or when its words changed. Saving, then not
    // saving with refusal X, tells X; rendering that state again tells nothing; a second attempt
    // that ends in the same X tells it again, since saving went from true to false.
    const bool fresh = (m_saving && !saving) || text != m_last;
    // Both are stored before the alert is started, so a render that happens while it opens finds
    // nothing new.
    m_saving = saving;
    m_last = text;
    // The task is not awaited: a QCoro task starts at once and runs on after the returned object
    // is dropped.
    if (fresh && refusal)
        tellRefusal(context, *refusal);
}

namespace {

// Picks the window to put an alert over: the active one, or else the first visible top-level
// widget. Null when nothing is visible.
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

}  // namespace

// Installs the outbox's callbacks. Each one asks for the shown window when it runs, not here,
// because the window on screen may have changed by then.
void tellLateUploadFailures()
{
    Outbox::instance().setTeller([](bool reached, const QString &what) {
        // Its screen is gone; a newer state of the document may still follow.
        tellRefusal(shownWindow(), Refusal{what, reached, InputKept::Closed, {}});
    });
    OutboxQuestion question;
    question.ask = [](QStringList onItsWay) {
        return askLeaveUnsaved(shownWindow(), std::move(onItsWay), pickText("خروج از حساب", "Logout"));
    };
    // Changes given up on are told together in one alert, as never having reached the server and
    // not kept. An empty list says nothing.
    question.tellDropped = [](const QStringList &dropped) {
        if (!dropped.isEmpty())
            tellRefusal(shownWindow(), Refusal{listedText(dropped), false, InputKept::Lost, {}});
    };
    setOutboxQuestion(std::move(question));
}

QCoro::Task<bool> askLeaveUnsaved(QWidget *context, QStringList onItsWay, QString leave)
{
    // Without names the general sentence is used, since the other one would have a gap where they
    // belong.
    const QString named = listedText(onItsWay);
    const QString text =
        named.isEmpty()
            ? pickText("تغییری که داده اید هنوز به سرور نرسیده است. اگر اکنون ببندید، ممکن است ذخیره نشود.",
                       "A change you made has not reached the server yet. If you close now, it may not be saved.")
            : pickText("هنوز به سرور نرسیده است: %1. اگر اکنون ادامه دهید، ممکن است ذخیره نشود.",
                       "Not on the server yet: %1. If you go on now, it may not be saved.").arg(named);
    const std::optional<int> answer =
        co_await twoBtnDialog(context, pickText("ذخیره در جریان است", "A change is being saved"), text,
                              pickText("صبر می کنم", "Wait"), std::move(leave));
    // An alert that went away unanswered holds no value and compares unequal to 1, so it counts as
    // waiting, as does Enter on the default button. Only the second button lets the changes go.
    co_return answer == 1;
}

QString readFailureText()
{
    return pickText("این بخش از سرور خوانده نشد. تا خوانده نشود چیزی ذخیره نمی شود "
                                      "تا نسخه ی ذخیره شده از بین نرود.",
                    "This could not be read from the server. Nothing is saved until "
                                   "it is, so the stored copy is not lost.");
}

namespace {

// The page of a failed read, the same wherever it stands: in a scrolling
// column it takes the height left under what stands above it, so that it is
// centred as on a page of its own.
class ReadFailurePage : public QWidget {
public:
    explicit ReadFailurePage(QWidget *parent) : QWidget(parent) {}

protected:
    // The scroll area is looked up on showing, not in the constructor, because the page may be put
    // into its column after it is built. The nearest one up the parent chain is taken and its
    // viewport watched. Without one the page keeps its natural height, and the next showing looks
    // again.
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
        // A change of the viewport's size changes the height left over. The event is only observed
        // and still goes on to the viewport.
        if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Resize)
            fill();
        return QWidget::eventFilter(watched, event);
    }

private:
    void fill()
    {
        if (!m_scroll || !m_scroll->widget() || !isVisible())
            return;
        // What stands below it (the column's padding, the margins round it,
        // a gap) is measured, not assumed: a few pixels too many and the page
        // scrolls with nothing to scroll, its column narrowed by the bar.
        QWidget *content = m_scroll->widget();
        // The page's top in the content's own coordinates, which do not change with scrolling.
        const int above = mapTo(content, QPoint(0, 0)).y();
        // The page's own share is its hint or the minimum set by an earlier call, whichever is
        // larger, so repeated calls agree. With a viewport of 600, 100 above, a hint of 200 and a
        // content hint of 340, below is 40 and the minimum becomes 460. Next time the content hint
        // is 600, and 600 - 100 - 460 gives 40 again.
        const int below = content->sizeHint().height() - above - std::max(sizeHint().height(), minimumHeight());
        // Clamped twice: a negative rest below counts as none, and a page that starts under the
        // viewport's lower edge gets a minimum of 0.
        setMinimumHeight(std::max(0, m_scroll->viewport()->height() - above - std::max(0, below)));
    }

    QPointer<QScrollArea> m_scroll;
};

}  // namespace

QWidget *makeReadFailure(QWidget *parent, bool dark, QPushButton **retry, const QString &text)
{
    return makeFailurePage(parent, dark, retry, pickText("خوانده نشد", "Could not be read"),
                           text.isEmpty() ? readFailureText() : text);
}

QWidget *makeFailurePage(QWidget *parent, bool dark, QPushButton **retry, const QString &titleText, const QString &text)
{
    auto *box = new ReadFailurePage(parent);
    box->setObjectName(QStringLiteral("readFailure"));
    auto *outer = new QVBoxLayout(box);
    outer->setContentsMargins(theme::kPagePadding, 0, theme::kPagePadding, 0);
    // This stretch and the one after the row share the spare height and hold the card in the
    // middle.
    outer->addStretch();
    auto *card = new QWidget(box);
    card->setMaximumWidth(theme::kReadFailureWidth);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::kSettingsSpacing);
    auto *icon = new QLabel(card);
    icon->setObjectName(QStringLiteral("readFailureIcon"));
    icon->setPixmap(lineIconPixmap(LineIcon::SyncDisabled, theme::palette(dark).grey, theme::kNoticeIconSize));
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
    // setReadFailureText finds the label by this name, so the two must change together.
    label->setObjectName(QStringLiteral("readFailureText"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(theme::bodyFont());
    setTextColour(label, theme::palette(dark).bodyText);
    layout->addWidget(label);
    auto *button = new FilledButton(pickText("تلاش دوباره", "Try again"), card);
    button->setObjectName(QStringLiteral("readFailureRetry"));
    button->setFixedWidth(theme::kReadFailureButtonWidth);
    layout->addSpacing(theme::kSettingsSpacing);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    // Centred by a row, not by alignment: an aligned card gets only its size
    // hint, which a wrapped text under-reports, so the text stood in a narrow
    // column and the button lost its lower edge.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    // The card alone has a stretch factor, so it widens up to its maximum before the sides get
    // anything: with a maximum of 400 in a row of 1000, 300 is left on each side.
    row->addWidget(card, 1);
    row->addStretch();
    outer->addLayout(row);
    outer->addStretch();
    // `retry` may be null when the caller does not need the button, which belongs to the card
    // either way.
    if (retry)
        *retry = button;
    return box;
}

void setReadFailureText(QWidget *failure, const QString &text)
{
    // A widget without such a label is left as it is. The default is the read text, even on a page
    // that makeFailurePage built with another one.
    if (auto *label = failure->findChild<QLabel *>(QStringLiteral("readFailureText")))
        label->setText(text.isEmpty() ? readFailureText() : text);
}

}  // namespace lumeno
