/*
 * Builds one-line form rows: a label at the start and an eliding text field after it in a framed
 * box. LabelledRow does the styling and lines up the labels of sibling rows when shown. LightInput
 * and LightInput2 add only how the field is filled, how its edits are reported and the name it
 * gives to setGlobalFocous().
 */
#include "ui/utils/widgets/light_input.h"

#include "ui/utils/widgets/eliding_line_edit.h"
#include "ui/utils/widgets/global_focus.h"
#include "ui/utils/widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace lumeno {

RowLook RowLook::light()
{
    // Filled by position, so the values must keep the order of RowLook's fields.
    return RowLook{theme::kInputRowHeight, theme::kInputRadius, false, theme::navTitleFont(),
                   theme::inputValueFont(), theme::kInputLabelMinWidth};
}

LabelledRow::LabelledRow(const QString &label, bool dark, const RowLook &look, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("labelledRow"));
    const theme::Palette &colours = theme::palette(dark);
    // Only one of the two colours shows: a filled row has no border, an outlined one a transparent
    // background.
    const QColor border = colours.fieldBorder;
    const QColor fill = colours.field;
    setFixedHeight(look.height);
    // Matched by class, not by name: callers rename their rows.
    setStyleSheet(QStringLiteral("lumeno--LabelledRow { border: %1; border-radius: %2px; background: %3; }"
                                 "QLineEdit { border: none; background: transparent; color: %4; }")
                      .arg(look.filled ? QStringLiteral("none")
                                       : QStringLiteral("1px solid ") + border.name(QColor::HexArgb))
                      .arg(look.radius)
                      .arg(look.filled ? fill.name(QColor::HexArgb) : QStringLiteral("transparent"),
                           colours.bodyText.name(QColor::HexArgb)));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(theme::kInputPadding, 0, theme::kInputPadding, 0);
    m_label = new QLabel(label, this);
    m_label->setObjectName(QStringLiteral("rowLabel"));
    m_label->setFont(look.labelFont);
    // Kept apart from the label's own minimum, which alignLabelsOfTheForm() overwrites.
    m_labelMinWidth = look.labelMinWidth;
    m_label->setMinimumWidth(look.labelMinWidth);
    QPalette labelPal = m_label->palette();
    labelPal.setColor(QPalette::WindowText, colours.bodyText);
    m_label->setPalette(labelPal);
    layout->addWidget(m_label);

    // Must stay an ElidingLineEdit: shownText() casts to it unchecked.
    m_editor = new ElidingLineEdit(this);
    m_editor->setFont(look.textFont);
    QPalette editPal = m_editor->palette();
    editPal.setColor(QPalette::PlaceholderText, colours.placeholder);
    m_editor->setPalette(editPal);
    layout->addWidget(m_editor, 1);
    setFocusProxy(m_editor);
}

// Aligned on each show, so rows added to the parent since the last one count too.
void LabelledRow::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    alignLabelsOfTheForm();
}

// Measures the parent's direct child rows, subclasses and hidden ones included, then widens them
// all. With a floor of 60, labels of 40 and 75 both get 75; labels of 40 and 50 both get 60.
void LabelledRow::alignLabelsOfTheForm()
{
    QWidget *form = parentWidget();
    if (!form)
        return;
    const QList<LabelledRow *> rows = form->findChildren<LabelledRow *>(Qt::FindDirectChildrenOnly);
    int widest = 0;
    for (const LabelledRow *row : rows)
        widest = std::max(widest, row->m_label->sizeHint().width());
    for (LabelledRow *row : rows)
        row->m_label->setMinimumWidth(std::max(row->m_labelMinWidth, widest));
}

QString LabelledRow::text() const
{
    return m_editor->text();
}

QString LabelledRow::shownText() const
{
    return static_cast<const ElidingLineEdit *>(m_editor)->shownText();
}

QString LabelledRow::label() const
{
    return m_label->text();
}

// The focus name is set before the body runs, because refresh() registers the field under it.
LightInput::LightInput(const QString &text, const QString &hint, const QString &label, bool dark, QWidget *parent)
    : LabelledRow(label, dark, RowLook::light(), parent), m_focusName(hint + label)
{
    editor()->setPlaceholderText(hint);
    refresh(text);
}

void LightInput::refresh(const QString &text)
{
    // Setting an equal text would still move the cursor of the one who types.
    if (editor()->text() != text)
        editor()->setText(text);
    setGlobalFocous(editor(), m_focusName);
}

LightInput2::LightInput2(const QString &label, bool dark, std::function<void(const QString &)> onChanged,
                         QWidget *parent)
    : LabelledRow(label, dark, RowLook::light(), parent)
{
    setGlobalFocous(editor(), label);
    // textEdited fires for the user's edits and not for setText(), so text set by code does not
    // reach the callback. An empty callback is left unconnected, as calling it would throw.
    if (onChanged)
        connect(editor(), &QLineEdit::textEdited, this, [cb = std::move(onChanged)](const QString &t) { cb(t); });
}

}  // namespace lumeno
