#pragma once

#include "ui/utils/widgets/icon_button.h"

namespace lumeno {

// The console's one "+ add" control: the adding text in the primary colour,
// bold, on a flat button as high as the main button and at least as wide,
// lit on hover. Without a text it shows a plus sign. Every screen's add goes
// through it, so no screen draws its own.
class AddButton : public IconButton {
    Q_OBJECT
public:
    AddButton(const QString &text, bool dark, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

}  // namespace lumeno
