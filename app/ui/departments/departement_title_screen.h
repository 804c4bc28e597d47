#pragma once

#include "data/widget_parts.h"
#include "ui/utils/widgets/centred_panel.h"

#include <optional>

class QLabel;
class QPushButton;
class QAbstractButton;

namespace lumeno {

class AppLocalizations;
class ChangeEmojiAlert;
class LightInput;

// The dialog in which a department's emoji, title and description are
// edited. "OK" emits `edited` with the department as edited (code and
// operators as they were) and closes; the close cross or a press beside it
// close it with nothing. Empty texts are accepted.
//
//   auto *editor = DepartementTitleScreen::open(this, team, dark);
//   connect(editor, &DepartementTitleScreen::edited, this, [](const Team &t) { ... });
class DepartementTitleScreen : public CentredPanel {
    Q_OBJECT
public:
    DepartementTitleScreen(QWidget *context, Team team, const AppLocalizations &l10n, bool dark);
    static DepartementTitleScreen *open(QWidget *context, Team team, bool dark);

    // The chosen entry of the emoji list; none while the department wears
    // an emoji that is not in it.
    std::optional<int> chosenEmoji() const { return m_chosen; }
    LightInput *titleInput() const { return m_title; }
    LightInput *descriptionInput() const { return m_description; }
    QPushButton *changeEmojiButton() const { return m_change; }
    QPushButton *okButton() const { return m_ok; }
    QAbstractButton *closeButton() const { return m_close; }
    // The emoji alert while it is open.
    ChangeEmojiAlert *emojiAlert() const { return m_alert; }

    void openEmojiAlert();
    void chooseEmoji(int index);
    void confirm();

Q_SIGNALS:
    void edited(const Team &team);

private:
    // Drawn again: the emoji shown, and empty fields filled from the department.
    void render();

    Team m_team;
    std::optional<int> m_chosen;
    QLabel *m_emoji = nullptr;
    LightInput *m_title = nullptr;
    LightInput *m_description = nullptr;
    QPushButton *m_change = nullptr;
    QPushButton *m_ok = nullptr;
    QAbstractButton *m_close = nullptr;
    ChangeEmojiAlert *m_alert = nullptr;
};

}  // namespace lumeno
