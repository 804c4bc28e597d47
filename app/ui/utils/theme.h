#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace lumeno::theme {

// Every colour, size and font a view uses comes from here, by name.

// Base colours (ARGB).
inline constexpr QRgb kPrimary = 0xFF007AFF;             // buttons, links, selection
inline constexpr QRgb kPrimaryContrasting = 0xFFFFFFFF;  // text on the primary colour
inline constexpr QRgb kBarBackground = 0xFFF5F5F5;       // navigation bars
inline constexpr QRgb kScreenBackground = 0xFFFFFFFF;    // page background
inline constexpr QRgb kBodyText = 0xDE000000;            // black at 87 % opacity

// Dark mode only changes colours; screens pick them from the dark flag.
inline constexpr QRgb kDarkScreenBackground = 0xFF1C1C1E;
inline constexpr QRgb kDarkBarBackground = 0xFF2C2C2E;
inline constexpr QRgb kDarkBodyText = 0xDEFFFFFF;

// Text styles, all in the family below.
inline constexpr char kFontFamily[] = "Iransans";
inline constexpr char kFallbackFamily[] = "Vazirmatn";
inline constexpr int kBodySize = 13;
inline constexpr int kBodyWeight = 700;
inline constexpr int kNavTitleSize = 15;
inline constexpr int kNavTitleWeight = 700;
inline constexpr int kNavActionSize = 13;
inline constexpr int kPickerSize = 15;
inline constexpr int kPickerWeight = 200;

// Layout.
inline constexpr double kNarrowLayoutWidth = 1200.0;  // narrower than this is narrow
inline constexpr int kPagePadding = 24;
inline constexpr int kPlaceholderTitleSize = 20;

struct Palette {
    QColor screenBackground;
    QColor barBackground;
    QColor bodyText;
    QColor primary;
    QColor primaryContrasting;
};

inline Palette palette(bool dark)
{
    return dark ? Palette{QColor::fromRgba(kDarkScreenBackground), QColor::fromRgba(kDarkBarBackground),
                          QColor::fromRgba(kDarkBodyText), QColor::fromRgba(kPrimary),
                          QColor::fromRgba(kPrimaryContrasting)}
                : Palette{QColor::fromRgba(kScreenBackground), QColor::fromRgba(kBarBackground),
                          QColor::fromRgba(kBodyText), QColor::fromRgba(kPrimary),
                          QColor::fromRgba(kPrimaryContrasting)};
}

// Sizes are logical pixels.
QFont font(int pixelSize, int weight = QFont::Normal);
inline QFont bodyFont() { return font(kBodySize, kBodyWeight); }
inline QFont navTitleFont() { return font(kNavTitleSize, kNavTitleWeight); }
inline QFont navActionFont() { return font(kNavActionSize); }
inline QFont pickerFont() { return font(kPickerSize, kPickerWeight); }

// Registers the bundled fonts and makes "Iransans" fall back to them.
void installFonts();

}  // namespace lumeno::theme
