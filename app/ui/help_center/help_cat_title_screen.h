#pragma once

#include "ui/help_center/help_dialog.h"

class QPushButton;

namespace lumeno {

class LightInput;

// The dialog that edits a category's title and description. "OK" answers
// the category with the typed texts (empty ones accepted), its code and
// articles unchanged.
class HelpCatTitleScreen : public HelpDialogBody {
    Q_OBJECT
public:
    HelpCatTitleScreen(HelpCat category, bool dark, QWidget *parent = nullptr);

    LightInput *titleInput() const { return m_title; }
    LightInput *descriptionInput() const { return m_description; }
    QPushButton *okButton() const { return m_ok; }

    static QSize sizeFor(const QSize &window);

private:
    HelpCat m_category;
    LightInput *m_title = nullptr;
    LightInput *m_description = nullptr;
    QPushButton *m_ok = nullptr;
};

// Opens the category editor; the edited category, or none.
QCoro::Task<std::optional<HelpCat>> editCategory(QWidget *context, HelpCat category, bool dark);

}  // namespace lumeno
