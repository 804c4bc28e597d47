/*
 * Turns a table of colour roles into one palette per mode, makes the fonts, and lets a widget find
 * out whether it sits on a dark screen. The palettes are built once and handed out by reference.
 * The mode travels as a property on widgets: markDark writes it and isDark looks for it up the
 * parent chain. installFonts needs a running GUI application and is meant for the start, before
 * text is drawn.
 */
#include "ui/utils/widgets/theme.h"

#include "ui/utils/widgets/console_style.h"
#include "ui/utils/core/font_configuration.h"

#include <QFontDatabase>
#include <QResource>
#include <QVariant>
#include <QWidget>

#include <iterator>

namespace lumeno::theme {

namespace {

// Each role's value in light and in dark mode; a third mode is a third column.
struct RoleValues {
    // A pointer to the member to fill, so the order of the table's lines need not follow the order
    // in Palette.
    QColor Palette::*role;
    QRgb light;
    QRgb dark;
};

// Values are 0xAARRGGBB: 0x1F000000 is black at 31/255, about 12 %. A new role needs a member in
// Palette and one line here, or the size check below stops the build. That check compares counts,
// so name each role just once.
constexpr RoleValues kRoleValues[] = {
    {&Palette::screenBackground,   0xFFFFFFFF, 0xFF1C1C1E},
    {&Palette::barBackground,      0xFFF5F5F5, 0xFF2C2C2E},
    {&Palette::menuBackground,     0xFFFFFFFF, 0xFF2C2C2E},
    {&Palette::chatBackground,     0xFFF1F1F6, 0xFF0C0C0E},
    {&Palette::paneDivider,        0xFFD1D1D6, 0xFF3A3A3C},
    {&Palette::rowDivider,         0xFFEFEFF4, 0xFF2C2C2E},
    {&Palette::divider,            0x1F000000, 0x1FFFFFFF},
    {&Palette::hairline,           0xFFE0E0E0, 0xFF3A3A3C},
    {&Palette::menuDivider,        0x33000000, 0x33FFFFFF},
    {&Palette::selection,          0x1F007AFF, 0x33007AFF},
    {&Palette::bodyText,           0xDE000000, 0xDEFFFFFF},
    {&Palette::ink,                0xFF000000, 0xFFFFFFFF},
    {&Palette::titleText,          0xFF1A1A1A, 0xFFFFFFFF},
    {&Palette::secondaryText,      0x991A1A1A, 0x92FFFFFF},
    {&Palette::mutedText,          0x8A000000, 0x8AFFFFFF},
    {&Palette::faintIcon,          0x40000000, 0x40FFFFFF},
    {&Palette::grey,               kGreyText,   kGreyText},
    {&Palette::placeholder,        0xFF9E9E9E, 0xFF9E9E9E},
    {&Palette::link,               0xFF448AFF, 0xFF448AFF},
    {&Palette::destructive,        0xFFFF3B30, 0xFFFF3B30},
    {&Palette::field,              0xFFF2F2F7, 0xFF2C2C2E},
    {&Palette::fieldBorder,        0xFFE0E0E0, 0xFF3A3A3C},
    {&Palette::card,               0xFFF2F2F7, 0xFF2C2C2E},
    {&Palette::rowFill,            0xFFF7F7F9, 0xFF242426},
    {&Palette::segmentThumb,       0xFFFFFFFF, 0xFF48484A},
    {&Palette::stripBorder,        0xFFD1D1D6, 0xFF48484A},
    {&Palette::chosenTab,          0x1F000000, 0x29FFFFFF},
    {&Palette::infoChip,           0xFFE3F2FD, 0xFF1E3A5F},
    {&Palette::banner,             0x26448AFF, 0x40448AFF},
    {&Palette::alertBackground,    0xFFF2F2F2, 0xFF2C2C2E},
    {&Palette::alertSeparator,     0xFFC6C6C8, 0xFF48484A},
    {&Palette::alertTitle,         0xFF1C1C1E, 0xFFFFFFFF},
    {&Palette::panelEdge,          0xFFE0E0E0, 0xFF48484A},
    {&Palette::switchOff,          0xFF8E8E93, 0xFF747478},
    {&Palette::sliderTrack,        0xFFD1D1D6, 0xFF48484A},
    {&Palette::clockRing,          0xFFE5E5EA, 0xFF3A3A3C},
    {&Palette::primary,            0xFF007AFF, 0xFF007AFF},
    {&Palette::primaryContrasting, 0xFFFFFFFF, 0xFFFFFFFF},
    {&Palette::dottedAdd,          0xFF007AFF, 0xFFA0C4FF},
    {&Palette::accent,             kChatAccent, kChatAccent},
    {&Palette::attention,          0xFFF44336, 0xFFF44336},
    {&Palette::positive,           0xFF4CAF50, 0xFF4CAF50},
    {&Palette::bubbleIn,           0xFFD28BF8, 0xFFB785F5},
    {&Palette::bubbleOut,          0xFFFFFFFF, 0xFF16171B},
    {&Palette::copyButton,         0xFF3A3A3C, 0xFFF2F2F2},
    {&Palette::copyButtonText,     0xFFFFFFFF, 0xFF1C1C1E},
    {&Palette::articleBox,         0x14000000, 0xFF2C2C2E},
    {&Palette::articleText,        0xFF1A1A1A, 0xDEFFFFFF},
    {&Palette::missingPicture,     0xFFE5E5EA, 0xFF3A3A3C},
    {&Palette::missingPictureMark, 0xFF636366, 0xFFAEAEB2},
};
// Every role has its line.
static_assert(std::size(kRoleValues) * sizeof(QColor) == sizeof(Palette));

// The argument picks the column to read, light or dark. fromRgba keeps the alpha byte, which the
// QColor constructor taking a QRgb would ignore and make opaque.
Palette makePalette(QRgb RoleValues::*mode)
{
    Palette palette;
    for (const RoleValues &values : kRoleValues)
        palette.*values.role = QColor::fromRgba(values.*mode);
    return palette;
}

}  // namespace

// The first call builds both palettes, whichever mode it asks for. They are static, so a returned
// reference stays valid while the program runs.
const Palette &palette(bool dark)
{
    static const Palette light = makePalette(&RoleValues::light);
    static const Palette darkPalette = makePalette(&RoleValues::dark);
    return dark ? darkPalette : light;
}

QFont font(int pixelSize, int weight)
{
    QFont f(QString::fromLatin1(kFontFamily));
    // Qt refuses a pixel size of zero or less with a warning and leaves the font's size as it was.
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    return f;
}

QFont emojiFont(int pixelSize)
{
    QFont f = font(pixelSize);
    // This replaces the family set by font() and keeps its size. The text family comes second, for
    // characters the emoji font lacks.
    f.setFamilies({QString::fromLatin1(kEmojiFamily), QString::fromLatin1(kFontFamily)});
    return f;
}

namespace {
constexpr char kDarkProperty[] = "lumenoDark";
}

// A false mark is stored too, and it matters: a light widget inside a dark page ends the search in
// isDark with false. It does not take back dark colours applied by an earlier call.
void markDark(QWidget *widget, bool dark)
{
    widget->setProperty(kDarkProperty, dark);
    // Everything inside takes the dark colours it does not set itself.
    if (dark)
        ConsoleStyle::applyDark(widget);
}

bool isDark(const QWidget *context)
{
    // The search starts at the widget itself. A dialog is a window of its own but still has its
    // parent widget, so it finds the mark of the screen that opened it. A null context gives
    // false.
    for (const QWidget *w = context; w; w = w->parentWidget()) {
        const QVariant flag = w->property(kDarkProperty);
        // An unmarked widget returns an invalid variant, which differs from a stored false: the
        // first goes on to the parent, the second decides.
        if (flag.isValid())
            return flag.toBool();
    }
    return false;
}

void installFonts()
{
    static bool done = false;
    // Later calls return here, so the fonts are registered once. The flag has no lock; call this
    // from the GUI thread.
    if (done)
        return;
    done = true;
    loadFontConfiguration();
    for (const char *file : {":/fonts/Vazirmatn-Regular.ttf", ":/fonts/Vazirmatn-Bold.ttf",
                             ":/fonts/Vazirmatn-ExtraLight.ttf"})
    {
        // Read where they lie in the program's resources rather than copied
        // into memory, so only the parts drawn with are ever loaded.
        const QResource resource(QString::fromLatin1(file));
        // fromRawData does not copy, which works because resource data stays in memory. Compressed
        // data would not be readable as a font, so such a file goes through its path, where Qt
        // unpacks it.
        if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression)
            QFontDatabase::addApplicationFontFromData(
                QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size()));
        else
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    }
    // The family the screens ask for is not installed on most machines.
    QFont::insertSubstitution(QString::fromLatin1(kFontFamily), QString::fromLatin1(kFallbackFamily));
}

}  // namespace lumeno::theme
