#include "ui/utils/core/emoji_text.h"

#include <QList>

#include <algorithm>
#include <iterator>

namespace lumeno {

namespace {

// The symbols beyond the basic plane whose plain form is text. In the basic
// plane every emoji symbol takes the selector: where it is drawn in colour
// anyway the selector changes nothing.
constexpr char32_t kTextStyled[][2] = {
    {0x1F170, 0x1F171}, {0x1F17E, 0x1F17F}, {0x1F202, 0x1F202}, {0x1F237, 0x1F237}, {0x1F321, 0x1F32C},
    {0x1F336, 0x1F336}, {0x1F37D, 0x1F37D}, {0x1F396, 0x1F39F}, {0x1F3CB, 0x1F3CE}, {0x1F3D4, 0x1F3DF},
    {0x1F3F3, 0x1F3F7}, {0x1F43F, 0x1F43F}, {0x1F441, 0x1F441}, {0x1F4FD, 0x1F4FD}, {0x1F549, 0x1F54A},
    {0x1F56F, 0x1F570}, {0x1F573, 0x1F579}, {0x1F587, 0x1F587}, {0x1F58A, 0x1F58D}, {0x1F590, 0x1F590},
    {0x1F5A5, 0x1F5A5}, {0x1F5A8, 0x1F5A8}, {0x1F5B1, 0x1F5B2}, {0x1F5BC, 0x1F5BC}, {0x1F5C2, 0x1F5C4},
    {0x1F5D1, 0x1F5D3}, {0x1F5DC, 0x1F5DE}, {0x1F5E1, 0x1F5E1}, {0x1F5E3, 0x1F5E3}, {0x1F5E8, 0x1F5E8},
    {0x1F5EF, 0x1F5EF}, {0x1F5F3, 0x1F5F3}, {0x1F5FA, 0x1F5FA}, {0x1F6CB, 0x1F6CB}, {0x1F6CD, 0x1F6CF},
    {0x1F6E0, 0x1F6E5}, {0x1F6E9, 0x1F6E9}, {0x1F6F0, 0x1F6F0}, {0x1F6F3, 0x1F6F3},
};

bool textStyled(char32_t c)
{
    if (c == 0x00A9 || c == 0x00AE || c == 0x3030 || c == 0x303D || c == 0x3297 || c == 0x3299)
        return true;
    if (c >= 0x203C && c <= 0x2BFF)
        return true;
    return std::any_of(std::begin(kTextStyled), std::end(kTextStyled),
                       [c](const char32_t (&range)[2]) { return c >= range[0] && c <= range[1]; });
}

}  // namespace

QString emojiShown(const QString &emoji)
{
    const QList<uint> points = emoji.toUcs4();
    if (points.size() != 1 || !textStyled(char32_t(points.first())))
        return emoji;
    return emoji + QChar(0xFE0F);
}

}  // namespace lumeno
