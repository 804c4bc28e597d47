/*
 * Makes the rows, buttons, path entries and scroll areas that the automation editors are put
 * together from. The makers are free functions without shared state: each returns a widget or
 * layout for the caller to place, and those that take a callback move it into a connection that
 * lives as long as the button. makeListRow builds on makeMoreRow and restyles its title, and
 * makeAddRow restyles an AddButton. Texts are cut in advance to widths from the theme, not to the
 * widget's real width. clearLayout empties a layout so that it can be filled again.
 */
#include "ui/utils/widgets/automation_parts.h"

#include "ui/utils/widgets/picture_cues.h"

#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/add_button.h"
#include "ui/utils/widgets/input_rows.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumeno {

namespace {

// The text as it wraps at that width, its own line breaks kept, in at most
// `count` lines; the last one shown ends with an ellipsis when more follows.
QStringList shownLines(const QString &text, const QFont &font, int width, int count)
{
    QStringList lines;
    // Each paragraph is laid out by itself because a text layout does not break at a newline
    // character; splitting first is what keeps the text's own line breaks.
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // A wrapped line still includes the blank it was broken at, which trimming removes.
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        if (paragraph.isEmpty())
            lines << QString();
    }
    if (lines.size() <= count)
        return lines;
    // The count must be at least 1, or there is no last line to change; makeMoreRow ensures this
    // with qMax.
    lines = lines.mid(0, count);
    // The ellipsis is added first because the kept line may fit the width by itself and would then
    // show no sign of a cut. If five lines are cut to two, the second gets the ellipsis, and loses
    // some of its end when the two no longer fit together.
    lines.last() = QFontMetrics(font).elidedText(lines.last() + QStringLiteral("…"), Qt::ElideRight, width);
    return lines;
}

}  // namespace

// The callback is called without a check, so it must not be empty. A null subtitle leaves the
// second line out, while an empty but non-null one still gets its label; a null tapText stands for
// the default wording.
QPushButton *makeMoreRow(QWidget *parent, const QString &title, const QString &subtitle, bool dark,
                         std::function<void()> onTap, int subtitleLines, const QString &tapText)
{
    const theme::Palette &pal = theme::palette(dark);
    auto *row = new QPushButton(parent);
    row->setCursor(Qt::PointingHandCursor);
    row->setMinimumHeight(theme::kEditorRowHeight);
    row->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: %2px; }")
                           .arg(pal.rowFill.name())
                           .arg(theme::kInputRadius));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(theme::kInputPadding, 4, theme::kInputPadding, 4);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLabel = new QLabel(row);
    titleLabel->setObjectName(QStringLiteral("rowTitle"));
    titleLabel->setFont(theme::bodyFont());
    setTextColour(titleLabel, pal.bodyText);
    // Lets clicks on the words go through to the button, which has to receive them for its clicked
    // signal.
    titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // One line each, cut with an ellipsis.
    titleLabel->setText(titleLabel->fontMetrics().elidedText(title, Qt::ElideRight, theme::kEditorColumnWidth - 120));
    // Each line as wide as its text, at the row's start: a label across the
    // row would set a value in Latin letters (an address, an event name) at
    // the far end of a right-to-left row.
    texts->addWidget(titleLabel, 0, Qt::AlignLeading);
    if (!subtitle.isNull()) {
        auto *sub = new QLabel(row);
        sub->setObjectName(QStringLiteral("rowSubtitle"));
        sub->setFont(theme::navActionFont());
        setTextColour(sub, pal.grey);
        sub->setAttribute(Qt::WA_TransparentForMouseEvents);
        // On one line the text's own breaks become blanks.
        const QString shown = subtitleLines > 1 ? subtitle : QString(subtitle).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // The row has no final width yet, so the wrap is worked out for the editor column less
        // 120. The title and makeListRow use the same figure; change them together.
        sub->setText(shownLines(shown, sub->font(), theme::kEditorColumnWidth - 120, qMax(1, subtitleLines))
                         .join(QLatin1Char('\n')));
        texts->addWidget(sub, 0, Qt::AlignLeading);
    }
    layout->addLayout(texts, 1);
    auto *more = new MoreCue(tapText.isNull() ? pickText("بیشتر", "More") : tapText,
                             dark, row);
    more->setObjectName(QStringLiteral("rowTapText"));
    layout->addWidget(more);
    // A push button does not grow with what its layout holds.
    row->setMinimumHeight(qMax(theme::kEditorRowHeight, layout->sizeHint().height() + 8));
    // With the row as context, the connection and the callback it holds go away with the row.
    // Whatever the callback captures has to live at least that long.
    QObject::connect(row, &QPushButton::clicked, row, [onTap = std::move(onTap)] { onTap(); });
    return row;
}

QPushButton *makeListRow(QWidget *parent, const QString &title, const QString &subtitle, bool dark,
                         std::function<void()> onTap, int subtitleLines)
{
    QPushButton *row = makeMoreRow(parent, title, subtitle, dark, std::move(onTap), subtitleLines);
    // Found by the object name that makeMoreRow gives its title label; the result is used
    // unchecked, so the name must stay the same in both.
    auto *label = row->findChild<QLabel *>(QStringLiteral("rowTitle"));
    label->setFont(theme::font(theme::kListRowTitleSize, QFont::DemiBold));
    // Cut only when it does not fit: cutting drops the direction marks.
    const int room = theme::kEditorColumnWidth - 120;
    // Starts again from the full title, since makeMoreRow has already cut the label's text to suit
    // another font. With 400 of room, a title 380 wide is set untouched and one 420 wide is cut.
    label->setText(label->fontMetrics().horizontalAdvance(title) <= room
                       ? title
                       : label->fontMetrics().elidedText(title, Qt::ElideRight, room));
    // The new title font can change the height the layout asks for, so the minimum is worked out
    // again. A layout hint of 60 gives 68, unless kEditorRowHeight is larger.
    row->setMinimumHeight(qMax(theme::kEditorRowHeight, row->layout()->sizeHint().height() + 8));
    return row;
}

QVBoxLayout *makeListRows()
{
    // Made without a parent: the caller has to add it to a layout or set it on a widget, which
    // then owns it.
    auto *rows = new QVBoxLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(theme::kListRowGap);
    return rows;
}

QPushButton *makeTextButton(QWidget *parent, const QString &label, std::function<void()> onTap)
{
    auto *button = new QPushButton(label, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(theme::navTitleFont());
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 8px; }")
                              .arg(theme::palette(parent).primary.name()));
    QObject::connect(button, &QPushButton::clicked, button, [onTap = std::move(onTap)] { onTap(); });
    return button;
}

QPushButton *makeAddRow(QWidget *parent, bool dark, std::function<void()> onTap)
{
    const QColor primary = theme::palette(dark).dottedAdd;
    // The console's add, drawn across the column as a dotted box after the rows.
    auto *row = new AddButton(QString(), dark, parent);
    // Replaces AddButton's plus, so that the sign has the colour of the dashed border and not the
    // plain primary.
    row->setIcon(lineIcon(LineIcon::Plus, primary, theme::kLineIconSize));
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // This replaces AddButton's style sheet whole and does not add to it; a rule still wanted for
    // this row has to be repeated here.
    row->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px dashed %1; "
                                      "border-radius: %2px; padding: 0 %3px; }"
                                      "QPushButton:hover { background: %4; }")
                           .arg(primary.name())
                           .arg(theme::kInputRadius)
                           .arg(theme::kInputPadding)
                           .arg(theme::palette(dark).rowFill.name()));
    QObject::connect(row, &QPushButton::clicked, row, [onTap = std::move(onTap)] { onTap(); });
    return row;
}

QWidget *makeCrumbBar(QWidget *parent, QHBoxLayout **entries)
{
    auto *holder = new QWidget(parent);
    *entries = new QHBoxLayout(holder);
    (*entries)->setContentsMargins(theme::kInfoPanelSpacing, 4, theme::kInfoPanelSpacing, 4);
    // The caller gets this outer area to place, but adds its entries to the inner layout handed
    // back through the pointer, which must not be null. The holder belongs to the scroll area once
    // it is set.
    auto *scroll = new QScrollArea(parent);
    // Lets the holder follow the size its entries need, so entries added later widen it and the
    // bar begins to scroll sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(theme::kInputRowHeight);
    scroll->setWidget(holder);
    return scroll;
}

QToolButton *makeCrumb(QWidget *parent, const QString &text, bool dark, std::function<void()> onTap)
{
    auto *crumb = new QToolButton(parent);
    crumb->setObjectName(QStringLiteral("pathEntry"));
    crumb->setAutoRaise(true);
    crumb->setCursor(Qt::PointingHandCursor);
    crumb->setFont(theme::navActionFont());
    crumb->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; }")
                             .arg(theme::palette(dark).bodyText.name(QColor::HexArgb)));
    // The separator ends the entry and points the way the path reads. Right
    // to left, the words and the sign are embedded as one right-to-left run,
    // so the sign stands at the entry's left and is drawn mirrored, whatever
    // direction the button lays its text out in and whatever the words' script.
    const QString shown = crumb->fontMetrics().elidedText(text, Qt::ElideRight, theme::kCrumbMaxWidth) +
                          QStringLiteral(" ›");
    // These two invisible marks open and close the run and have to be used as a pair. The text is
    // cut before the sign and the marks are added, so a long name loses neither.
    const QChar rightToLeftEmbedding(0x202B);
    const QChar popEmbedding(0x202C);
    // The direction is read from the parent when the entry is made, so the parent must not be
    // null, and a later change of direction needs new entries.
    crumb->setText(parent->isRightToLeft() ? rightToLeftEmbedding + shown + popEmbedding : shown);
    QObject::connect(crumb, &QToolButton::clicked, crumb, [onTap = std::move(onTap)] { onTap(); });
    return crumb;
}

QWidget *makeScrolling(QWidget *parent, QWidget *content)
{
    auto *scroll = new QScrollArea(parent);
    // The content is resized to the visible width, which is what makes it wrap and scroll
    // downwards; the scroll area takes ownership of it.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

void styleTextField(QWidget *field, bool dark)
{
    const theme::Palette &pal = theme::palette(dark);
    const QColor border = pal.fieldBorder;
    // The selector keeps the border and padding to the field itself; a bare rule would also reach
    // the widgets inside it.
    field->setStyleSheet(QStringLiteral("%1 { background: %2; color: %3; border: 1px solid %4; border-radius: %5px; "
                                        "padding: 4px %6px; }")
                             .arg(styleSelector(field), pal.screenBackground.name(),
                                  pal.bodyText.name(QColor::HexArgb), border.name())
                             .arg(theme::kInputRadius)
                             .arg(theme::kInputPadding));
    // The value as the labelled rows show theirs, whatever the caller set.
    field->setFont(theme::inputValueFont());
    // The style rule names no placeholder colour, so that one goes through the palette.
    QPalette colours = field->palette();
    colours.setColor(QPalette::PlaceholderText, pal.placeholder);
    field->setPalette(colours);
    // A text box takes its direction from its document's default option, so it needs this extra
    // step; for other fields the cast gives null and the step is skipped.
    if (auto *box = qobject_cast<QPlainTextEdit *>(field)) {
        QTextOption option = box->document()->defaultTextOption();
        option.setTextDirection(QGuiApplication::layoutDirection());
        // Without AlignAbsolute, left and right are swapped in right-to-left text, and the side
        // chosen here would come out reversed.
        option.setAlignment(Qt::AlignAbsolute |
                            (QGuiApplication::isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft));
        box->document()->setDefaultTextOption(option);
    }
}

void clearLayout(QLayout *layout)
{
    // Taking the first item until none is left avoids an index that shifts as items go. The layout
    // itself stays and can be filled again.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // deleteLater waits for the event loop, which lets a button be cleared from its own
            // click handler. Hiding it first keeps it from showing among the new widgets until
            // then.
            w->hide();
            w->deleteLater();
        }
        else if (QLayout *inner = item->layout())
            clearLayout(inner);
        // Deleting a widget's item does not delete the widget, hence the separate step above. For
        // a nested layout the item is the layout itself, so it has to be emptied before this line.
        delete item;
    }
}

}  // namespace lumeno
