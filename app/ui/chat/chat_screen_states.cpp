/*
 * Builds the alert shown when the server did not close or block, putting the Persian and English
 * texts together side by side and leaving the choice to pickText().
 */
#include "ui/chat/chat_screen_states.h"

namespace lumeno {

QString chatRefusalTitle(const AppLocalizations &l10n)
{
    return pickText(l10n, "خطا", "Error");
}

QString chatRefusalText(const ChatScreenActionRefused &refused, const AppLocalizations &l10n)
{
    using Action = ChatScreenActionRefused::Action;
    QString fa;
    QString en;
    switch (refused.action) {
    case Action::Close:
        fa = QStringLiteral("مکالمه بسته نشد و همچنان باز است.");
        en = QStringLiteral("The conversation was not closed; it is still open.");
        break;
    case Action::CloseAll:
        fa = QStringLiteral("مکالمه در همه تیم ها بسته نشد و همچنان باز است.");
        en = QStringLiteral("The conversation was not closed on all teams; it is still open.");
        break;
    case Action::Block:
        fa = QStringLiteral("کاربر بلاک نشد.");
        en = QStringLiteral("The user was not blocked.");
        break;
    }
    // Added after the switch so it follows whichever action was refused: a block without an answer
    // reads "The user was not blocked. The server could not be reached."
    if (refused.connectionFailed) {
        fa += QStringLiteral(" ارتباط با سرور برقرار نشد.");
        en += QStringLiteral(" The server could not be reached.");
    }
    return pickText(l10n, fa, en);
}

}  // namespace lumeno
