/*
 * Builds the editor for one form field and turns the operator's choices into events for the
 * FormBloc. The constructor copies the given field, or starts blank for a new one, and lays out
 * title, mandatory switch, kind chips and the bottom row of buttons. The switch and the chips
 * write into m_required and m_kind, which are the truth, and the widgets are then set from them.
 * Nothing reaches the bloc until OK, the close icon or the bin is pressed, and each of these sends
 * one event.
 */
#include "ui/widget_start_conv/field_editor.h"

#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/light_input.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"
#include "ui/utils/widgets/form_switch.h"
#include "ui/utils/widgets/setting_rows.h"
#include "ui/widget_start_conv/form_bloc.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lumeno {

namespace {

// The first two arg() calls fill %1 and %2 with numbers, and the last one fills %3 to %6 together,
// so the order of its four colours must follow the placeholders. A radius of half the chip height
// rounds the ends fully.
QString chipStyle(bool dark)
{
    const QColor idle = theme::palette(dark).card;
    return QStringLiteral("QPushButton { border: none; border-radius: %1px; padding: 0 %2px; background: %3; color: %4; }"
                          "QPushButton:checked { background: %5; color: %6; }")
        .arg(theme::kFormChipHeight / 2)
        .arg(theme::kFormChipPadding)
        .arg(idle.name(), settingsTextColour(dark).name(), theme::palette(dark).primary.name(),
             theme::palette(dark).primaryContrasting.name());
}

}  // namespace

FieldEditor::FieldEditor(FormBloc *bloc, std::optional<MField> field, bool dark, QWidget *parent)
    : QWidget(parent), m_bloc(bloc), m_field(std::move(field))
{
    setObjectName(QStringLiteral("fieldEditor"));
    // Without a field the header's defaults stand: not mandatory, kind 0.
    if (m_field) {
        m_required = m_field->required;
        bool isNumber = false;
        // "2" gives kind 2 and marks the mail chip, while an empty or non-numeric text gives -1. A
        // number beyond the chips, such as "7", marks none but stays in m_kind, so OK writes it
        // back unless a chip is tapped.
        const int kind = m_field->as.toInt(&isNumber);
        // A kind the console does not know shows no chip chosen.
        m_kind = isNumber ? kind : -1;
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::kSettingsSpacing);

    m_title = new LightInput(m_field ? m_field->title : QString(), QString(),
                             pickText("عنوان", "Title"), dark, this);
    layout->addWidget(m_title);

    auto *mandatoryLine = new QHBoxLayout;
    mandatoryLine->addWidget(switchLabel(pickText("اجباری", "Mandatory"), dark, this),
                             1);
    m_mandatory = new FormSwitch(QStringLiteral("mandatorySwitch"), m_required, this);
    // The signal's own value is ignored: m_required is flipped and the switch is set from it, so
    // what is shown and what confirm() saves agree.
    connect(m_mandatory, &FormSwitch::toggled, this, [this] {
        m_required = !m_required;
        m_mandatory->setValue(m_required);
    });
    mandatoryLine->addWidget(m_mandatory);
    layout->addLayout(mandatoryLine);

    layout->addWidget(editorLabel(pickText("ذخیره به عنوان", "Save as"), dark, this));
    auto *chipScroll = new QScrollArea(this);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setWidgetResizable(true);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setFixedHeight(theme::kFormChipHeight + theme::kSettingRowSpacing * 2);
    usePageBackground(chipScroll, dark);
    auto *chips = new QWidget(chipScroll);
    chips->setAutoFillBackground(false);
    auto *chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(theme::kSettingRowSpacing);
    // The position in this list is the kind itself: confirm() writes it into the field as a digit,
    // and fieldRowText() reads the same digits. Reordering the entries would change the meaning of
    // fields already stored; a new kind belongs at the end and needs its text there too.
    const QList<QPair<QString, QString>> kinds{{QStringLiteral("هیچکدام"), QStringLiteral("Nothing")},
                                                {QStringLiteral("نام کاربر"), QStringLiteral("Visitor Name")},
                                                {QStringLiteral("ایمیل"), QStringLiteral("Mail")},
                                                {QStringLiteral("شماره تلفن"), QStringLiteral("Phone")}};
    for (int kind = 0; kind < kinds.size(); ++kind) {
        auto *chip = new QPushButton(pickText(kinds[kind].first, kinds[kind].second), chips);
        chip->setObjectName(QStringLiteral("chip%1").arg(kind));
        // A checkable button flips itself before clicked is emitted, so showKind() has to run
        // after each tap to put all chips back in line with m_kind.
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setFixedHeight(theme::kFormChipHeight);
        chip->setFont(theme::bodyFont());
        chip->setStyleSheet(chipStyle(dark));
        // Checked state is ours to set: a second tap on the chosen chip clears the choice.
        connect(chip, &QPushButton::clicked, this, [this, kind] { choose(m_kind == kind ? -1 : kind); });
        m_chips << chip;
        chipRow->addWidget(chip);
    }
    chipRow->addStretch();
    chipScroll->setWidget(chips);
    layout->addWidget(chipScroll);
    // Needs m_chips filled, so it comes after the loop; it marks the chip of the field being
    // edited.
    showKind();

    m_close = makeFormRowIcon(LineIcon::Close, QStringLiteral("fieldClose"), this);
    connect(m_close, &QPushButton::clicked, this, [this] { m_bloc->add(FormFieldCanceled{}); });
    m_ok = filledButton(pickText("تائید", "OK"), this);
    m_ok->setObjectName(QStringLiteral("fieldOk"));
    connect(m_ok, &QPushButton::clicked, this, [this] { confirm(); });
    // A new field has nothing to delete: the bin keeps its place, unseen and inert.
    m_delete = makeFormRowIcon(LineIcon::Bin, QStringLiteral("fieldDelete"), this);
    showFormRowIcon(m_delete, LineIcon::Bin, m_field.has_value());
    // The bloc deletes by the place it remembered when the editor opened, so the unedited copy
    // sent here serves only to fill the event. The check on m_field keeps a new field from ever
    // sending a delete.
    connect(m_delete, &QPushButton::clicked, this, [this] {
        if (m_field)
            m_bloc->add(FormFieldSave{*m_field, QStringLiteral("delete")});
    });
    layout->addLayout(makeCloseOkBinRow(m_close, m_ok, m_delete));
}

void FieldEditor::choose(int kind)
{
    m_kind = kind;
    showKind();
}

// At most one chip ends up checked, and none when m_kind is -1 or past the last chip. setChecked()
// does not emit clicked, so this cannot call choose() again.
void FieldEditor::showKind()
{
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setChecked(i == m_kind);
}

// A title that is empty or only spaces sends nothing and leaves the editor open. Trimming is for
// this test alone: the title is saved with its spaces as typed.
void FieldEditor::confirm()
{
    const QString title = m_title->text();
    if (title.trimmed().isEmpty())
        return;
    // Starting from the original record keeps whatever else it carries; only title, kind and
    // mandatory flag are replaced. m_field itself stays unchanged.
    MField field = m_field.value_or(MField{});
    field.title = title;
    field.as = QString::number(m_kind);
    field.required = m_required;
    m_bloc->add(FormFieldSave{field, m_field ? QStringLiteral("edit") : QStringLiteral("new")});
}

}  // namespace lumeno
