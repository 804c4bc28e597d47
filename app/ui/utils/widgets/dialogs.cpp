/*
 * Builds modal alerts and turns the button that closes one into an index. showAlert creates an
 * AlertDialog and awaits showPanel; a click runs press, which emits answered and hands the index
 * to finish, and that value comes back to the awaiting caller. The one-button, two-button and
 * error alerts are showAlert with fixed action lists. The helpers at the top size and colour the
 * parts while the dialog is being built.
 */
#include "ui/utils/widgets/dialogs.h"

#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/theme.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextLayout>
#include <QVBoxLayout>

namespace lumeno {

namespace {

QFrame *separatorLine(QWidget *parent, const QColor &colour, bool vertical)
{
    // A plain child widget paints no background of its own, so the fill must be switched on for
    // the palette's Window colour to show as the line.
    auto *line = new QFrame(parent);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, colour);
    line->setPalette(pal);
    if (vertical)
        line->setFixedWidth(1);
    else
        line->setFixedHeight(1);
    return line;
}

QString actionStyle(const QColor &colour)
{
    // HexArgb keeps the alpha channel, so a translucent palette colour stays translucent in the
    // style sheet.
    return QStringLiteral("QPushButton { border: none; background: transparent; color: %1; padding: 0 8px; }")
        .arg(colour.name(QColor::HexArgb));
}

// How many lines the text takes wrapped at that width.
int wrappedLines(const QString &text, const QFont &font, int width)
{
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignCenter);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the next createLine, because it decides where this line
        // ends and so where the next one begins.
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

// The narrowest width at which the text still takes as many lines as at the
// widest: its lines come out of even length, so the last is not left with
// one word.
int balancedWidth(const QString &text, const QFont &font, int widest)
{
    const int lines = wrappedLines(text, font, widest);
    // A single line has nothing to balance and keeps the full width.
    if (lines <= 1)
        return widest;
    // Binary search for the smallest width that fits: high always fits in `lines` lines, and every
    // width below low needs more. With a widest of 300 and a text that needs at least 160 for two
    // lines, 150 fails (low 151), 225, 188, 169 and 160 fit, then 155, 158 and 159 fail, and 160
    // is returned. It relies on a wider line never needing more lines.
    int low = 1;
    int high = widest;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (wrappedLines(text, font, mid) <= lines)
            high = mid;
        else
            low = mid + 1;
    }
    return high;
}

QLabel *alertLabel(QWidget *parent, const QString &text, const QFont &font, const QColor &colour)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setWordWrap(true);
    // A pixel to spare, so the label's own layout does not round into another line.
    const int widest = theme::kAlertWidth - 2 * theme::kDialogPadding;
    // The spare pixel is capped at the widest, so a one-line text, for which balancedWidth returns
    // the widest itself, does not grow past the card's padding.
    label->setFixedWidth(qMin(widest, balancedWidth(text, font, widest) + 1));
    label->setAlignment(Qt::AlignCenter);
    // Without this the label would guess the format, and a text that looks like markup would be
    // rendered instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

}  // namespace

AlertDialog::AlertDialog(QWidget *context, const QString &title, const QString &text,
                         const QList<AlertAction> &actions, const AlertLook &look)
    : CentredPanel(
          context, look.dark.value_or(theme::isDark(context)),
          [this](const QSize &) {
              // heightForWidth is -1 when the layout has no height that depends on width; the size
              // hint's height stands in then.
              const int height = heightForWidth(theme::kAlertWidth);
              return QSize(theme::kAlertWidth, height > 0 ? height : sizeHint().height());
          },
          PanelFrame::Alert, PanelClosing::AnswerOnly)
{
    setObjectName(QStringLiteral("alertDialog"));
    // Taken from the panel and not from look.dark, which is empty when the caller leaves the
    // choice to the context.
    const bool dark = isDarkPanel();
    const theme::Palette &colours = theme::palette(dark);
    const QColor separator = colours.alertSeparator;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colours.alertBackground);
    setPalette(pal);
    setFixedWidth(theme::kAlertWidth);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *body = new QVBoxLayout;
    const int pad = theme::kDialogPadding;
    // Integer shares of the padding: a padding of 20 gives 25 above the title and 6 between title
    // and text.
    body->setContentsMargins(pad, pad + pad / 4, pad, pad);
    body->setSpacing(pad / 3);
    m_title = alertLabel(this, title, theme::font(theme::kNavActionSize, QFont::Bold),
                         look.titleColour.value_or(colours.bodyText));
    m_title->setObjectName(QStringLiteral("alertTitle"));
    m_text = alertLabel(this, text, theme::navActionFont(), colours.bodyText);
    m_text->setObjectName(QStringLiteral("alertText"));
    body->addWidget(m_title, 0, Qt::AlignHCenter);
    body->addWidget(m_text, 0, Qt::AlignHCenter);
    layout->addLayout(body);
    layout->addWidget(separatorLine(this, separator, false));

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < actions.size(); ++i) {
        const AlertAction &action = actions[i];
        // A line goes before every action but the first, so three actions get two lines.
        if (i > 0)
            row->addWidget(separatorLine(this, separator, true));
        auto *button = new QPushButton(action.label, this);
        button->setObjectName(QStringLiteral("alertAction%1").arg(i));
        button->setFont(theme::font(theme::kNavActionSize, action.isDefault ? QFont::Bold : QFont::Normal));
        button->setMinimumHeight(theme::kAlertActionHeight);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(actionStyle(action.destructive ? colours.destructive : colours.primary));
        // A push button in a dialog is auto-default and would become the default on getting the
        // focus; switched off, the default stays with the action marked isDefault.
        button->setAutoDefault(false);
        if (action.isDefault)
            button->setDefault(true);
        // The index is captured by value, since the loop is long over when the click comes. It is
        // the action's place in the list and becomes the alert's answer.
        connect(button, &QPushButton::clicked, this, [this, i] { press(i); });
        row->addWidget(button, 1);
        m_actions.append(button);
    }
    layout->addLayout(row);

    // Focus given to the dialog goes on to the first default button. With no default action no
    // proxy is set.
    for (QPushButton *button : std::as_const(m_actions)) {
        if (button->isDefault()) {
            setFocusProxy(button);
            break;
        }
    }
}

QString AlertDialog::title() const
{
    return m_title->text();
}

QString AlertDialog::text() const
{
    return m_text->text();
}

AlertDialog *AlertDialog::current()
{
    if (auto *dialog = qobject_cast<AlertDialog *>(QApplication::activeModalWidget()))
        return dialog;
    AlertDialog *found = nullptr;
    // Reached when the active modal widget is no alert. An answered alert may still be visible
    // while it closes, so it is passed over.
    for (QWidget *w : QApplication::allWidgets()) {
        auto *dialog = qobject_cast<AlertDialog *>(w);
        if (dialog && dialog->isVisible() && !dialog->m_answered)
            found = dialog;
    }
    return found;
}

void AlertDialog::press(int index)
{
    // Only the first press counts. The flag is set before the signal, so a slot that leads back
    // here cannot answer twice, and answered goes out before the panel is finished.
    if (m_answered)
        return;
    m_answered = true;
    Q_EMIT answered(index);
    finish(QVariant(index));
}

// The texts, actions and look are taken by value so that they live in the coroutine while the
// alert is open, whatever becomes of the caller's own.
QCoro::Task<std::optional<int>> showAlert(QWidget *context, QString title, QString text, QList<AlertAction> actions,
                                          AlertLook look)
{
    const std::optional<QVariant> answer = co_await showPanel(new AlertDialog(context, title, text, actions, look));
    // No value means that no action was pressed, which callers must tell apart from index 0.
    if (!answer)
        co_return std::nullopt;
    co_return answer->toInt();
}

QCoro::Task<std::optional<int>> oneBtnDialog(QWidget *context, QString title, QString text, QString label)
{
    // The two flags are isDefault and destructive, in that order.
    return showAlert(context, std::move(title), std::move(text), {AlertAction{std::move(label), true, false}});
}

QCoro::Task<std::optional<int>> twoBtnDialog(QWidget *context, QString title, QString text, QString first,
                                             QString second)
{
    // The first action is the default, so Enter answers 0 and never the confirming 1.
    return showAlert(context, std::move(title), std::move(text),
                     {AlertAction{std::move(first), true, false}, AlertAction{std::move(second), false, false}});
}

QCoro::Task<> errorDialog(QWidget *context, QString title, QString text, const AppLocalizations &l10n, bool dark)
{
    // l10n is a reference and is read only before the co_await, so it need not outlive the wait.
    const QString ok = pickText(l10n, "تائید", "OK");
    AlertLook look;
    look.dark = dark;
    look.titleColour = theme::palette(dark).alertTitle;
    QList<AlertAction> actions{AlertAction{ok, true, false}};
    co_await showAlert(context, std::move(title), std::move(text), std::move(actions), look);
}

}  // namespace lumeno
