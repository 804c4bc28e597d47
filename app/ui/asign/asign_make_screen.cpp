/*
 * Edits one assignment rule in a dialog and offers the caption and operator strip that show a rule
 * elsewhere. The editor holds an optional copy of the rule: picking a kind creates it if there is
 * none, and typing and the operator picker change it. Each change ends in render, which derives
 * the visible rows, the strip and the OK button from that copy. Nothing leaves the dialog until
 * confirm emits made.
 */
#include "ui/asign/asign_make_screen.h"

#include "gen_l10n/app_localizations.h"
#include "ui/departments/departement_operators_screen.h"
#include "server/codes.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/network_picture.h"
#include "ui/utils/widgets/picture_cues.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"
#include "ui/widget_hooks/condition_maker_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace lumeno {

namespace {

constexpr int kTagLength = 10;

// The page-address kinds of the condition editor carry the same captions.
AsignKind kindFrom(const char *code, const char *conditionCode)
{
    // Looks the captions up by the condition's code: "contains" gets those of "addressCon". If
    // that code is not in the list, the kind keeps its own code with empty captions.
    for (const ConditionKind &k : conditionKinds())
        if (k.c == QLatin1String(conditionCode))
            return {QString::fromLatin1(code), k.fa, k.en};
    return {QString::fromLatin1(code), {}, {}};
}

// Builds the picture's path from the operator's first membership, so a picture named "a1" gives
// "pictures/op/a1.png". A membership without opObj keeps "none" as well.
QString pictureOf(const QString &id, const QList<Di> &dis)
{
    // An operator who has left the widget has no membership: the stand-in picture.
    QString file = QStringLiteral("none");
    for (const Di &di : dis) {
        if (di.opAu == id) {
            if (di.opObj)
                file = di.opObj->picture;
            break;
        }
    }
    return QStringLiteral("pictures/op/") + file + QStringLiteral(".png");
}

}  // namespace

// Built on the first call and shared afterwards. The order counts: asignCaption takes 0 for
// "contains" and 1 for the rest, and pickKind receives an index into this list.
const QList<AsignKind> &asignKinds()
{
    static const QList<AsignKind> kinds{kindFrom("contains", "addressCon"), kindFrom("equals", "addressEq")};
    return kinds;
}

QString asignCaption(const Asign &rule)
{
    const AsignKind &kind = asignKinds()[rule.code == QLatin1String("contains") ? 0 : 1];
    return pickText(kind.fa, kind.en);
}

QWidget *makeOperatorStrip(QWidget *parent, const Asign &rule, const QList<Di> &dis, int box, bool dark)
{
    auto *strip = new QWidget(parent);
    strip->setObjectName(QStringLiteral("operatorStrip"));
    // Presses pass through to the row that holds the strip, so a click on a picture works like a
    // click on the row.
    strip->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::kAsignStripGap);
    const theme::Palette pal = theme::palette(dark);
    if (rule.operators.empty()) {
        auto *icon = new QLabel(strip);
        icon->setPixmap(lineIconPixmap(LineIcon::Person, pal.bodyText, box * 3 / 4));
        layout->addWidget(icon);
        auto *all = new QLabel(pickText("همه ی اپراتور ها", "All Operators"), strip);
        all->setObjectName(QStringLiteral("allOperators"));
        all->setFont(theme::navActionFont());
        setTextColour(all, pal.bodyText);
        layout->addWidget(all);
    } else {
        int shown = 0;
        for (const auto &id : rule.operators) {
            // With five operators the fourth pass finds shown at 3 and stops, after three
            // pictures.
            if (shown++ == 3)
                break;
            // An id may be stored as a string or as another JSON value. A number 12 becomes "12"
            // through dump, while dumping a string would add quotes and match no membership.
            const QString au = id.is_string() ? QString::fromStdString(id.get<std::string>())
                                              : QString::fromStdString(id.dump());
            auto *picture = new CirclePicture(box, strip);
            picture->setObjectName(QStringLiteral("operatorPicture"));
            picture->load(pictureOf(au, dis), QStringLiteral("pictures/op/none.png"));
            layout->addWidget(picture);
        }
    }
    layout->addStretch();
    return strip;
}

AsignMakeScreen::AsignMakeScreen(QWidget *context, bool dark, std::optional<Asign> rule, QList<Di> dis)
    : ConditionPanel(context, dark, QStringLiteral("asign")), m_rule(std::move(rule)), m_dis(std::move(dis))
{
    setObjectName(QStringLiteral("asignMaker"));
    // The value is written before render runs. When the operator clears the field, the rule's
    // value is then empty too; in the other order render would find an empty field and fill the
    // old text in again.
    connect(valueField(), &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_rule)
            m_rule->value = text;
        render();
    });

    m_operatorsRow = new QPushButton;
    m_operatorsRow->setObjectName(QStringLiteral("asignOperators"));
    m_operatorsRow->setCursor(Qt::PointingHandCursor);
    m_operatorsRow->setFlat(true);
    m_operatorsRow->setFixedHeight(theme::kStripAvatarSize + 8);
    m_operatorsRow->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    auto *row = new QHBoxLayout(m_operatorsRow);
    row->setContentsMargins(0, 0, 0, 0);
    auto *label = new MoreCue(pickText("اپراتور ها", "Operators"), dark,
                              m_operatorsRow);
    // The stretch holds the caption at the far end; render inserts the strip before it, at
    // position 0.
    row->addStretch();
    row->addWidget(label);
    connect(m_operatorsRow, &QPushButton::clicked, this, &AsignMakeScreen::openPicker);
    addRow(m_operatorsRow);
    render();
}

// The editor deletes itself on closing, so the returned pointer serves for connecting to made and
// must not be kept past that.
AsignMakeScreen *AsignMakeScreen::open(QWidget *context, bool dark, std::optional<Asign> rule, QList<Di> dis)
{
    auto *editor = new AsignMakeScreen(context, dark, std::move(rule), std::move(dis));
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->present();
    return editor;
}

// An index outside the list is ignored. The first pick starts an empty rule; a later one changes
// the code alone, so the value and operators already entered stay.
void AsignMakeScreen::pickKind(int index)
{
    if (index < 0 || index >= asignKinds().size())
        return;
    if (!m_rule)
        m_rule = Asign{};
    m_rule->code = asignKinds()[index].code;
    render();
}

// Replaces the whole list, writing ids as strings whatever they were before. An empty list gives
// an empty array, which the strip shows as all operators. Without a rule the call does nothing.
void AsignMakeScreen::setOperators(const QStringList &ids)
{
    if (!m_rule)
        return;
    m_rule->operators = json::Json::array();
    for (const QString &id : ids)
        m_rule->operators.push_back(id.toStdString());
    render();
}

QStringList AsignMakeScreen::kindCaptions() const
{
    QStringList captions;
    for (const AsignKind &kind : asignKinds())
        captions << pickText(kind.fa, kind.en);
    return captions;
}

// Found by caption and not by code, so a rule with an unknown code selects "equals", as it is
// shown. -1 means that no kind is chosen yet.
int AsignMakeScreen::chosenKind() const
{
    return m_rule ? int(kindCaptions().indexOf(asignCaption(*m_rule))) : -1;
}

// The picker works on a Team, so the ids are wrapped in one for it and taken out of its answer
// again for setOperators.
void AsignMakeScreen::openPicker()
{
    if (!m_rule)
        return;
    QStringList ids;
    for (const auto &id : m_rule->operators)
        ids << (id.is_string() ? QString::fromStdString(id.get<std::string>()) : QString::fromStdString(id.dump()));
    // Sized by the window below, not by this small panel.
    QWidget *context = parentWidget() ? parentWidget() : this;
    auto *picker = DepartementOperatorsScreen::open(context, isDarkPanel(), m_dis, fakeTeam(ids));
    connect(picker, &DepartementOperatorsScreen::chosen, this,
            [this](const Team &team) { setOperators(partnerIds(team)); });
}

void AsignMakeScreen::confirm()
{
    if (!m_rule || valueField()->text().isEmpty())
        return;
    // A rule that already has a tag keeps it, so the list can still recognise it after the change.
    if (m_rule->tag.isEmpty())
        m_rule->tag = generateCode(kTagLength);
    Q_EMIT made(*m_rule);
    accept();
}

// Also runs nested: setText below fires textChanged, which calls render again. The inner call
// finds the field filled, so it goes no deeper.
void AsignMakeScreen::render()
{
    showChoice(m_rule ? std::optional<QString>(asignCaption(*m_rule)) : std::nullopt);
    valueField()->setVisible(m_rule.has_value());
    m_operatorsRow->setVisible(m_rule.has_value());
    if (m_rule) {
        // An empty field takes the rule's value; typing writes it back.
        if (valueField()->text().isEmpty() && !m_rule->value.isEmpty())
            valueField()->setText(m_rule->value);
        // Null on the first pass, which delete accepts. Later the old strip leaves the layout with
        // its deletion, before the new one is inserted.
        delete m_strip;
        m_strip = makeOperatorStrip(m_operatorsRow, *m_rule, m_dis, theme::kStripAvatarSize, isDarkPanel());
        static_cast<QHBoxLayout *>(m_operatorsRow->layout())->insertWidget(0, m_strip);
    }
    // The same condition that confirm tests.
    okButton()->setVisible(m_rule && !valueField()->text().isEmpty());
}

}  // namespace lumeno
