/*
 * Styles an IconButton as a flat text button in the primary colour and gives it a size floor, so a
 * short text still yields a button of standard width.
 */
#include "ui/utils/widgets/add_button.h"

#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/theme.h"

namespace lumeno {

AddButton::AddButton(const QString &text, bool dark, QWidget *parent) : IconButton(text, parent)
{
    const theme::Palette &pal = theme::palette(dark);
    const QColor primary = pal.primary;
    // The plus stands in for a missing text; makeAddRow passes an empty text and then puts its own
    // icon over this one, keeping the icon size set here.
    if (text.isEmpty()) {
        setIcon(lineIcon(LineIcon::Plus, primary, theme::kLineIconSize));
        setIconSize(QSize(theme::kLineIconSize, theme::kLineIconSize));
    }
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setFont(theme::navTitleFont());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; "
                                 "border-radius: %2px; padding: 0 %3px; }"
                                 "QPushButton:hover { background: %4; }"
                                 // While its change is out it reads as waiting, not as ready.
                                 "QPushButton:disabled { color: %5; background: transparent; }")
                      .arg(primary.name())
                      .arg(theme::kFilledButtonRadius)
                      .arg(theme::kInputPadding)
                      .arg(pal.rowFill.name())
                      .arg(pal.secondaryText.name(QColor::HexArgb)));
}

QSize AddButton::sizeHint() const
{
    return QSize(qMax(theme::kPrimaryButtonWidth, IconButton::sizeHint().width()), theme::kPrimaryButtonHeight);
}

QSize AddButton::minimumSizeHint() const
{
    // Keeps a layout from squeezing the button below its hint, which would cut the text.
    return sizeHint();
}

}  // namespace lumeno
