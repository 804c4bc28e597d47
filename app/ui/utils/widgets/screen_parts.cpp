/*
 * Makes the small widgets the console's pages are put together from and sets their palettes and
 * style sheets from the theme. The functions keep no state: a widget gets its colours at the call,
 * so a change of mode needs a new call or a new widget. Widgets belong to the parent passed in.
 * The label makers all go through settingsLabel, and makeFormRowIcon leaves its picture and
 * enabled state to showFormRowIcon, which callers use again later.
 */
#include "ui/utils/widgets/screen_parts.h"

#include "ui/utils/widgets/activity_indicator.h"
#include "ui/utils/widgets/console_style.h"
#include "ui/utils/widgets/popup_shape.h"
#include "ui/utils/widgets/icon_button.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumeno {

// Widgets differ in the role they draw text with: labels use WindowText, buttons ButtonText, views
// and edits Text. Setting a role without a group covers the disabled state too, so the text does
// not grey out by palette.
void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, colour);
    pal.setColor(QPalette::Text, colour);
    pal.setColor(QPalette::ButtonText, colour);
    widget->setPalette(pal);
}

void drawTypedText(QPainter &painter, const QRectF &box, int alignment, const QString &text)
{
    const Qt::LayoutDirection before = painter.layoutDirection();
    // The direction comes from the text itself, not from the row; text without letters, such as
    // "123", counts as left to right. The caller's painter gets its old direction back afterwards,
    // or the rest of the row would be drawn in this one.
    painter.setLayoutDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    painter.drawText(box, alignment, text);
    painter.setLayoutDirection(before);
}

void fillScreenBackground(QWidget *widget, bool dark)
{
    // A plain child widget does not paint its Window colour by itself; without this the palette
    // change below would not show.
    widget->setAutoFillBackground(true);
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, theme::palette(dark).screenBackground);
    widget->setPalette(pal);
}

QToolButton *makeBackButton(QWidget *parent, const QString &label, bool dark)
{
    const QColor primary = theme::palette(dark).primary;
    auto *back = new QToolButton(parent);
    back->setText(label);
    back->setIcon(lineIcon(LineIcon::BackChevron, primary, theme::kInfoIconSize));
    back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setFont(theme::navActionFont());
    setTextColour(back, primary);
    QObject::connect(back, &QToolButton::clicked, back, [back] {
        // The stack is looked up at the click, not here, so the button can be made before its page
        // is in a stack. Where none is found, the click does nothing.
        if (PageStack *stack = PageStack::of(back))
            stack->pop();
    });
    return back;
}

WaitingPages makeWaitingPages(QWidget *parent, bool dark)
{
    WaitingPages out;
    out.pages = new QStackedWidget(parent);
    auto *waiting = new QWidget(out.pages);
    auto *layout = new QVBoxLayout(waiting);
    layout->addWidget(new ActivityIndicator(theme::palette(dark).bodyText, waiting), 0, Qt::AlignCenter);
    // The order of the two addWidget calls sets the page numbers. A stacked widget shows the first
    // page it is given, so the indicator is up until the caller switches to page 1.
    out.pages->addWidget(waiting);
    out.scroll = new QScrollArea(out.pages);
    // The content takes the viewport's width. With the horizontal bar off, content whose minimum
    // width is larger has no bar to reach its far part.
    out.scroll->setWidgetResizable(true);
    out.scroll->setFrameShape(QFrame::NoFrame);
    out.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    out.pages->addWidget(out.scroll);
    return out;
}

QFrame *makeShadedBox(QWidget *parent, const QString &objectName, bool dark)
{
    auto *box = new QFrame(parent);
    box->setObjectName(objectName);
    // The #name selector keeps the style to this box. A bare QFrame rule would also shade the
    // labels inside it, since QLabel is a QFrame. The name must therefore be usable as a style
    // sheet id.
    box->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: %3px; }")
                           .arg(objectName,
                                theme::palette(dark).rowFill.name())
                           .arg(theme::kInputRadius));
    return box;
}

QColor settingsTextColour(bool dark)
{
    return theme::palette(dark).titleText;
}

QColor settingsMutedColour(bool dark)
{
    return theme::palette(dark).secondaryText;
}

QLabel *settingsLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    // Left to detect the format, a label would read a text such as "<b>x</b>" as markup; this
    // shows it as it is.
    label->setTextFormat(Qt::PlainText);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

QLabel *editorLabel(const QString &text, bool dark, QWidget *parent)
{
    return settingsLabel(text, theme::navTitleFont(), settingsTextColour(dark), parent);
}

QLabel *wrappedTextLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    // A plain word-wrapped label moves each line it breaks at a space in by
    // the space's width when the text runs right to left; the document's own
    // layout keeps every line at the start edge.
    auto *label = settingsLabel(QString(), font, colour, parent);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    // Escaping comes before the line breaks are put in, or the <br> tags would be escaped as well:
    // "a<b", a newline and "c" become "a&lt;b<br>c". pre-wrap keeps runs of spaces, which rich
    // text would otherwise fold into one.
    label->setText(QStringLiteral("<div style=\"white-space: pre-wrap\">%1</div>")
                       .arg(text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"))));
    return label;
}

QPushButton *linkButton(const QString &text, const QIcon &icon, QWidget *parent)
{
    auto *button = new IconButton(icon, text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(theme::navActionFont());
    // HexArgb keeps the colour's alpha, which the default form of name() drops.
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }")
                              .arg(theme::palette(parent).primary.name(QColor::HexArgb)));
    return button;
}

QPushButton *filledButton(const QString &text, QWidget *parent)
{
    auto *button = new IconButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(theme::primaryButtonFont());
    button->setFixedSize(theme::kPrimaryButtonWidth, theme::kPrimaryButtonHeight);
    const theme::Palette &pal = theme::palette(parent);
    // The three-string arg() fills %1 to %3 in one pass; the next arg() takes the lowest number
    // left, so the radius lands in %4 although that stands first in the text.
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; border-radius: %4px; background: %1; color: %2; }"
                       "QPushButton:disabled { background: %3; }")
            .arg(pal.primary.name(), pal.primaryContrasting.name(), pal.primary.lighter(150).name())
            .arg(theme::kFilledButtonRadius));
    return button;
}

void usePageBackground(QScrollArea *scroll, bool dark)
{
    QPalette back = scroll->palette();
    back.setColor(QPalette::Window, theme::palette(dark).screenBackground);
    back.setColor(QPalette::Base, theme::palette(dark).screenBackground);
    scroll->setPalette(back);
    // The viewport is a widget of its own that covers the area's inside, so it needs the palette
    // and the filling itself.
    scroll->viewport()->setPalette(back);
    scroll->viewport()->setAutoFillBackground(true);
    // The console's one scroll bar, its thumb plain on the page in either mode.
    scroll->verticalScrollBar()->setStyleSheet(scrollBarStyleSheet(dark));
}

// Equal stretches at both ends hold the buttons in the middle. The layout is returned without a
// parent: the caller has to put it into a widget or another layout, which then owns it.
QHBoxLayout *makeCloseOkBinRow(QWidget *close, QWidget *ok, QWidget *bin)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(theme::kSettingsSpacing);
    row->addStretch();
    row->addWidget(close);
    row->addWidget(ok);
    if (bin)
        row->addWidget(bin);
    row->addStretch();
    return row;
}

QPushButton *makeFormRowIcon(LineIcon icon, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(theme::kFormRowIconSize, theme::kFormRowIconSize));
    button->setFixedSize(theme::kFormRowIconButton, theme::kFormRowIconButton);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    showFormRowIcon(button, icon, true);
    return button;
}

// The button is blanked and disabled rather than hidden, because a layout gives a hidden widget no
// room. With a bin 40 wide and a spacing of 10, hiding it would free 50 and shift the centred
// close and OK by 25.
void showFormRowIcon(QPushButton *button, LineIcon icon, bool shown)
{
    button->setIcon(lineIcon(icon, shown ? theme::palette(button).destructive : QColor(Qt::transparent),
                             theme::kFormRowIconSize));
    button->setEnabled(shown);
}

QFrame *makeHairline(QWidget *parent, bool dark)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QStringLiteral("hairline"));
    line->setFrameShape(QFrame::NoFrame);
    line->setFixedHeight(1);
    // With no frame, the line is just its own background: one pixel high, filled with the Window
    // colour set below.
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, theme::palette(dark).fieldBorder);
    line->setPalette(pal);
    return line;
}

}  // namespace lumeno
