#pragma once

#include <QString>

namespace lumeno {

// An emoji as it is drawn: a lone symbol whose plain form is a black-and-white
// glyph (✍, ⚙, 🛠) gets the emoji presentation selector, so the colour font
// draws it. What is stored or sent stays as it was.
QString emojiShown(const QString &emoji);

}  // namespace lumeno
