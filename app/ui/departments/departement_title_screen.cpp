/*
 * Lets the operator edit one department's emoji, title and description on a private copy of the
 * Team, and hands the result back through a signal. The constructor builds the rows and ends with
 * render(), which draws the emoji and fills empty fields. The emoji is picked in a second dialog
 * that leaves an index in m_chosen; while that is empty, the department's own image stands.
 * confirm() joins the copy, the index and both texts, emits them and closes.
 */
#include "ui/departments/departement_title_screen.h"

#include "gen_l10n/app_localizations.h"
#include "ui/utils/core/emoji_text.h"
#include "ui/departments/departements_bloc.h"
#include "ui/departments/emoji_wheel.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/widgets/input_rows.h"
#include "ui/utils/widgets/automation_parts.h"
#include "ui/utils/widgets/light_input.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumeno {

namespace {

// The chosen emoji in its circle.
class EmojiCircle : public QLabel {
public:
    EmojiCircle(bool dark, QWidget *parent) : QLabel(parent), m_dark(dark)
    {
        setFixedSize(theme::kDepartementEditorEmojiSize, theme::kDepartementEditorEmojiSize);
        setAlignment(Qt::AlignCenter);
        setFont(theme::emojiFont(theme::kDepartementEditorGlyphSize));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The inner block ends this painter before QLabel opens its own: two painters may not
            // be active on one widget. The disc goes first so that the glyph lands on top of it.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(theme::palette(m_dark).card);
            p.drawEllipse(rect());
        }
        QLabel::paintEvent(event);
    }

private:
    bool m_dark;
};

}  // namespace

DepartementTitleScreen::DepartementTitleScreen(QWidget *context, Team team, const AppLocalizations &l10n, bool dark)
    : CentredPanel(context, dark,
                   PanelSize{0, theme::kDepartementEditorWideInset, theme::kDepartementEditorHeight, 0}),
      m_team(std::move(team))
{
    setObjectName(QStringLiteral("departementTitleScreen"));
    // indexOf gives -1 for an image outside the list; m_chosen then stays empty, which render()
    // and confirm() read as "keep the team's own image".
    const int at = int(departementEmojis().indexOf(m_team.image));
    if (at >= 0)
        m_chosen = at;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(theme::kDialogPadding, theme::kDialogPadding / 2, theme::kDialogPadding,
                               theme::kDialogPadding);
    layout->setSpacing(theme::kSettingRowSpacing);
    m_close = addCloseRow(layout, QStringLiteral("departementClose"));

    m_emoji = new EmojiCircle(dark, this);
    m_emoji->setObjectName(QStringLiteral("departementEmoji"));
    layout->addWidget(m_emoji, 0, Qt::AlignHCenter);
    m_change = makeTextButton(this, pickText(l10n, "تغییر ایموجی", "Change Emoji"), [this] { openEmojiAlert(); });
    m_change->setObjectName(QStringLiteral("departementChangeEmoji"));
    layout->addWidget(m_change, 0, Qt::AlignHCenter);

    m_title = new LightInput(m_team.title, pickText(l10n, "مثال : واحد فنی", "For example: Technical Department"),
                             pickText(l10n, "عنوان", "Title"), dark, this);
    m_title->setObjectName(QStringLiteral("departementTitle"));
    layout->addWidget(m_title);
    m_description = new LightInput(m_team.content,
                                   pickText(l10n, "آیا سوال فنی دارید که بپرسید؟", "Do you have a Technical question to ask?"),
                                   pickText(l10n, "متن توضیح", "Description"), dark, this);
    m_description->setObjectName(QStringLiteral("departementDescription"));
    layout->addWidget(m_description);
    layout->addStretch();

    auto *ok = new FilledButton(pickText(l10n, "تائید", "OK"), this);
    ok->setObjectName(QStringLiteral("departementOk"));
    ok->setFixedSize(theme::kPrimaryButtonWidth, theme::kPrimaryButtonHeight);
    connect(ok, &FilledButton::activated, this, &DepartementTitleScreen::confirm);
    m_ok = ok;
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // Comes last because render() uses the emoji label and both inputs without checking them for
    // null.
    render();
}

// The dialog deletes itself on closing, so the returned pointer is for connecting to `edited`
// right away, not for keeping.
DepartementTitleScreen *DepartementTitleScreen::open(QWidget *context, Team team, bool dark)
{
    auto *editor = new DepartementTitleScreen(context, std::move(team), AppLocalizations::of(context), dark);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->present();
    return editor;
}

void DepartementTitleScreen::render()
{
    // An emoji from elsewhere shows as it is until another is chosen.
    m_emoji->setText(emojiShown(m_chosen ? departementEmojis().value(*m_chosen) : m_team.image));
    // Only an empty field is refilled, so text typed before the emoji was changed survives this
    // redraw.
    if (m_title->text().isEmpty())
        m_title->refresh(m_team.title);
    if (m_description->text().isEmpty())
        m_description->refresh(m_team.content);
}

void DepartementTitleScreen::openEmojiAlert()
{
    // One alert at a time: m_alert stays set from here until the alert finishes.
    if (m_alert)
        return;
    // Sized and centred by the main window, as the editor is; it closes before the editor can.
    m_alert = new ChangeEmojiAlert(parentWidget() ? parentWidget() : this, isDarkPanel(), m_chosen.value_or(0));
    m_alert->setAttribute(Qt::WA_DeleteOnClose);
    // Only the index is stored here; the finished handler below does the drawing.
    connect(m_alert, &ChangeEmojiAlert::chosen, this, [this](int index) { m_chosen = index; });
    // QDialog emits finished for a choice and a dismissal alike. The pointer is cleared here
    // because the alert deletes itself, and a stale one would block the next opening.
    connect(m_alert, &QDialog::finished, this, [this] {
        m_alert = nullptr;
        render();
    });
    m_alert->present();
}

// Sets the emoji without the alert. Indexes outside the list are ignored: with 47 entries, 0 to 46
// are taken, while -1 and 47 change nothing.
void DepartementTitleScreen::chooseEmoji(int index)
{
    if (index < 0 || index >= departementEmojis().size())
        return;
    m_chosen = index;
    render();
}

void DepartementTitleScreen::confirm()
{
    // Starting from the whole team carries its code and partners through; the code is what the
    // departments page uses to find the entry to replace.
    Team out = m_team;
    // A department wearing an emoji from elsewhere keeps it unless another was chosen.
    if (m_chosen)
        out.image = departementEmojis().value(*m_chosen);
    out.title = m_title->text();
    out.content = m_description->text();
    // Emitted before accept(), so that listeners have the team before the dialog starts to close.
    Q_EMIT edited(out);
    accept();
}

}  // namespace lumeno
