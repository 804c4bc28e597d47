#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

namespace lumeno::theme {

// Every colour, size and font a view uses comes from here, by name.

inline QColor rgba(QRgb value) { return QColor::fromRgba(value); }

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

// Alerts (one- and two-button dialogs, the sign-in alerts).
inline constexpr int kAlertWidth = 270;
inline constexpr int kAlertPadding = 16;
inline constexpr int kAlertActionHeight = 44;
inline constexpr int kAlertRadius = 14;
inline constexpr QRgb kAlertBackground = 0xFFF2F2F2;
inline constexpr QRgb kDarkAlertBackground = 0xFF2C2C2E;
inline constexpr QRgb kAlertSeparator = 0xFFC6C6C8;
inline constexpr QRgb kDarkAlertSeparator = 0xFF48484A;
inline constexpr QRgb kAlertTitle = 0xFF1C1C1E;      // near-black title of the sign-in alerts
inline constexpr QRgb kDarkAlertTitle = 0xFFFFFFFF;  // white title in dark mode
inline constexpr QRgb kDestructive = 0xFFFF3B30;     // destructive alert actions

// Clock range picker: a window-wide box of this height, times in white on the primary colour.
inline constexpr int kClockPickerHeight = 340;
inline constexpr int kClockHandleRadius = 14;
inline constexpr int kClockRingWidth = 28;
inline constexpr int kClockMinuteStep = 5;
inline constexpr QRgb kClockRing = 0xFFE5E5EA;
inline constexpr QRgb kDarkClockRing = 0xFF3A3A3C;

// Labelled input rows of the settings forms.
inline constexpr int kInputRowHeight = 50;
inline constexpr int kInputLabelMinWidth = 60;
inline constexpr int kInputRadius = 8;
inline constexpr int kInputPadding = 10;
inline constexpr int kInputTextWeight = 200;
inline constexpr QRgb kInputBorder = 0xFFE0E0E0;  // thin light border
inline constexpr QRgb kDarkInputBorder = 0xFF3A3A3C;
inline constexpr QRgb kPlaceholderText = 0xFF9E9E9E;
inline constexpr QRgb kFilledRowBackground = 0xFFF2F2F7;  // filled rows (the sign-in fields)
inline constexpr QRgb kDarkFilledRowBackground = 0xFF2C2C2E;

// Message text with links and its floating "Copy" button.
inline constexpr QRgb kLinkColour = 0xFF448AFF;  // blue accent
inline constexpr int kCopyButtonAbove = 50;      // above the top of the text's box
inline constexpr int kCopyButtonFromEdge = 200;  // from the window's left or right edge
inline constexpr int kCopyButtonHeight = 32;
inline constexpr int kCopyIconSize = 14;
inline constexpr QRgb kCopyButtonBackground = 0xFF3A3A3C;
inline constexpr QRgb kCopyButtonText = 0xFFFFFFFF;

// Activity indicator in waiting buttons.
inline constexpr int kActivityIndicatorSize = 20;
inline constexpr int kActivityIndicatorTicks = 12;
inline constexpr int kActivityIndicatorStepMs = 80;

// Sign-in screens.
inline constexpr int kLoginFormMaxWidth = 500;
inline constexpr int kLoginTitleSize = 28;
inline constexpr int kLoginFieldHeight = 48;
inline constexpr int kLoginFieldRadius = 12;
inline constexpr int kLoginButtonHeight = 48;
inline constexpr int kLoginSpacing = 14;
inline constexpr int kLoginNavBarHeight = 44;
inline constexpr int kLoginPictureSize = 620;      // the picture behind the form
inline constexpr double kLoginPictureOutside = 0.35;  // share of it beyond the lower left corner
inline constexpr int kLoginFieldTextWeight = 300;  // light
inline constexpr QRgb kDarkNavBarBorder = 0xFF3A3A3C;
inline constexpr QRgb kNavBarBorder = 0xFFD1D1D6;

// Setting rows: the hub's rows and every settings list that reuses them.
inline constexpr int kSettingRowHeight = 43;
inline constexpr int kSettingChevronSize = 14;
inline constexpr int kSettingRowSpacing = 8;
inline constexpr int kSettingSwitchGap = 10;
inline constexpr int kSettingSwitchBoxWidth = 43;
inline constexpr int kSettingSwitchBoxHeight = 25;
inline constexpr double kSettingSwitchScale = 0.7;
inline constexpr int kSettingSwitchNaturalWidth = 51;   // the switch before scaling
inline constexpr int kSettingSwitchNaturalHeight = 31;
inline constexpr QRgb kSettingTitle = 0xFF1A1A1A;
inline constexpr QRgb kDarkSettingTitle = 0xFFFFFFFF;
inline constexpr QRgb kSettingValue = 0x991A1A1A;
inline constexpr QRgb kDarkSettingValue = 0x92FFFFFF;
// An off switch stands out from the page (3:1) so it does not read as disabled.
inline constexpr QRgb kSwitchOff = 0xFF8E8E93;
inline constexpr QRgb kDarkSwitchOff = 0xFF747478;
inline constexpr QRgb kSwitchKnob = 0xFFFFFFFF;
inline constexpr QRgb kSwitchKnobEdge = 0x66000000;  // a thin ring that keeps the white knob visible

// Home shell and conversation list: panes, rows, badges, header and menus.
inline constexpr int kListPaneWidth = 280;
inline constexpr int kInfoPaneWidth = 280;
inline constexpr int kRowHeight = 65;
inline constexpr int kRowHeightWithPage = 75;
inline constexpr int kFirstRowExtra = 10;
inline constexpr int kRowPadding = 12;
inline constexpr int kAvatarSize = 44;
inline constexpr int kPartnerPictureRadius = 10;
inline constexpr int kOnlineDotSize = 12;
inline constexpr int kBotBadgeSize = 18;
inline constexpr int kRowStatusIconSize = 14;
inline constexpr int kRowNameSize = 14;
inline constexpr int kRowPreviewSize = 13;
inline constexpr int kRowTimeSize = 11;
inline constexpr int kRowLightWeight = 300;
inline constexpr int kUnreadDotSize = 8;
inline constexpr int kSegmentWidth = 500;
inline constexpr int kSegmentHeight = 32;
inline constexpr int kTabBarHeight = 54;
inline constexpr int kTabIconSize = 24;
inline constexpr int kBadgeHeight = 16;
inline constexpr int kBadgeTextSize = 10;
inline constexpr int kHeaderHeight = 48;
inline constexpr int kHeaderIconSize = 22;
inline constexpr int kFilterNameSize = 13;
inline constexpr int kMenuPictureSize = 35;
inline constexpr int kMenuPictureRadius = 8;
inline constexpr int kMenuItemPadding = 6;  // above and below a menu entry's text
inline constexpr int kMenuCaptionSize = 11;
inline constexpr int kSessionNoticeGap = 6;  // under the list's session band, as under its segments
inline constexpr int kMenuWindowMargin = 8;  // a pull-down menu keeps off its window's edges
inline constexpr int kMenuWideDividerHeight = 6;  // the main menu's wide dividers
inline constexpr int kEmptyIconSize = 80;
inline constexpr int kCancelMoveWidth = 150;
inline constexpr int kCancelMoveHeight = 35;
inline constexpr int kNoticeIconSize = 64;
inline constexpr int kNoticeTitleSize = 18;
// The page of a failed read: its column and its "Try again".
inline constexpr int kReadFailureWidth = 420;
inline constexpr int kReadFailureButtonWidth = 200;
inline constexpr QRgb kAvatarBlue = 0xFF2196F3;
inline constexpr QRgb kOnlineGreen = 0xFF4CAF50;
inline constexpr QRgb kStatusRed = 0xFFF44336;
inline constexpr QRgb kStatusGreen = 0xFF4CAF50;
inline constexpr QRgb kBadgeRed = 0xFFF44336;
inline constexpr QRgb kBotBlue = 0xFF2196F3;
inline constexpr QRgb kBotRed = 0xFFF44336;
inline constexpr QRgb kRowSelected = 0x1F007AFF;
inline constexpr QRgb kDarkRowSelected = 0x33007AFF;
inline constexpr QRgb kGreyText = 0xFF8E8E93;
// Where a picture cannot be shown: the fill and its glyph.
// A picture that is missing: its tile and the mark on it, the mark readable
// against the tile (better than 4.5:1) in either mode.
inline constexpr QRgb kMissingPicture = 0xFFE5E5EA;
inline constexpr QRgb kMissingPictureMark = 0xFF636366;
inline constexpr QRgb kDarkMissingPicture = 0xFF3A3A3C;
inline constexpr QRgb kDarkMissingPictureMark = 0xFFAEAEB2;
// The mark over a colour of the caller's (a widget's logo over its colour).
inline constexpr QRgb kMissingPictureGlyph = 0xFFFFFFFF;
inline constexpr QRgb kPageLinkBlue = 0xFF2196F3;
inline constexpr QRgb kRowDivider = 0xFFEFEFF4;
inline constexpr QRgb kDarkRowDivider = 0xFF2C2C2E;
inline constexpr QRgb kPaneDivider = 0xFFD1D1D6;
inline constexpr QRgb kDarkPaneDivider = 0xFF3A3A3C;
inline constexpr QRgb kFaintIcon = 0x40000000;
inline constexpr QRgb kDarkFaintIcon = 0x40FFFFFF;
inline constexpr QRgb kErrorText = 0xFFD32F2F;
// Visitor panel, its visits list and the application settings.
inline constexpr int kInfoPanelPadding = 16;
inline constexpr int kInfoPanelSpacing = 10;
inline constexpr int kInfoAvatarSize = 72;
inline constexpr int kInfoAvatarRadius = 16;
inline constexpr QRgb kInfoAvatar = 0xFF2196F3;      // blue square behind the person
inline constexpr int kInfoIconSize = 18;
inline constexpr int kInfoFieldHeight = 40;
inline constexpr int kInfoFieldRadius = 20;
inline constexpr QRgb kInfoFieldBackground = 0xFFF2F2F7;
inline constexpr QRgb kDarkInfoFieldBackground = 0xFF2C2C2E;
inline constexpr QRgb kInfoSecondaryText = 0xFF8E8E93;  // values, dates, trailing texts
inline constexpr QRgb kInfoDivider = 0xFFE0E0E0;
inline constexpr QRgb kDarkInfoDivider = 0xFF3A3A3C;
inline constexpr QRgb kInfoBoxBackground = 0xFFF7F7F9;  // the "Active On" and widget-links boxes
inline constexpr QRgb kDarkInfoBoxBackground = 0xFF242426;
inline constexpr int kInfoChipHeight = 28;
inline constexpr QRgb kInfoChip = 0xFFE3F2FD;
inline constexpr QRgb kDarkInfoChip = 0xFF1E3A5F;
inline constexpr int kVisitDialogWideFrom = 948;   // window width from which the side columns stay
inline constexpr int kVisitDialogWideInset = 620;  // 280 + 280 + 60
inline constexpr int kVisitDialogNarrowInset = 20;
inline constexpr int kVisitDialogHeightInset = 40;
inline constexpr int kVisitRowHeight = 52;
inline constexpr QRgb kVisitEye = 0xFF2196F3;
inline constexpr int kAppSettingsMaxWidth = 600;

// Automation editors: the chat menu, the dialog flow, the condition editor and the operator picker.
inline constexpr int kAutomationPanelRadius = 14;
inline constexpr int kPanelMinWidth = 280;
inline constexpr int kEditorColumnWidth = 500;
inline constexpr int kDialogButtonWidth = 180;
inline constexpr int kDialogButtonHeight = 49;
inline constexpr int kConditionPanelWidth = 460;
inline constexpr int kConditionPanelHeight = 300;
inline constexpr int kPickerWideInset = 840;
inline constexpr int kPickerHeightInset = 100;
inline constexpr int kPickerAvatarSize = 55;
inline constexpr int kPickerRowHeight = 71;
inline constexpr int kStripAvatarSize = 35;
inline constexpr int kCrumbMaxWidth = 150;
inline constexpr int kEditorRowHeight = 56;
inline constexpr int kEditorBigTitleSize = 40;
inline constexpr QRgb kAvatarFill = 0xFFBBDEFB;  // behind an operator's initial
inline constexpr QRgb kDarkAvatarFill = 0xFF1E3A5F;
inline constexpr QRgb kEditorRowBackground = 0xFFF7F7F9;
inline constexpr QRgb kDarkEditorRowBackground = 0xFF242426;

// Statistics and billing: their pages, tiles, rows and dialogs.
inline constexpr int kPanelWideWindow = 948;    // from this window width the dialogs use their wide width
inline constexpr int kPanelWideMargin = 620;    // wide: the window width less this
inline constexpr int kPanelNarrowMargin = 20;   // narrow: the window width less this
inline constexpr int kPanelRadius = 8;
inline constexpr int kPanelCloseSize = 18;
inline constexpr QRgb kPanelShade = 0x5A000000;  // laid over the window under a shaded panel or an alert
inline constexpr int kRangePickerHeight = 220;
inline constexpr int kBillingColumnMaxWidth = 600;
inline constexpr int kBillingPictureSize = 65;
inline constexpr int kTileHeight = 130;
inline constexpr int kTileGap = 8;
inline constexpr int kTileValueSize = 24;
inline constexpr int kTileTitleSize = 12;
inline constexpr int kTileRadius = 12;
inline constexpr QRgb kTileBackground = 0xFFF2F2F7;
inline constexpr QRgb kDarkTileBackground = 0xFF2C2C2E;
inline constexpr int kStatsButtonWidth = 150;
inline constexpr int kStatsButtonHeight = 40;
inline constexpr int kBillingRowHeight = 43;
inline constexpr int kBillingValueSize = 15;
inline constexpr int kBillingTitleSize = 13;
inline constexpr QRgb kMutedText = 0x8A000000;
inline constexpr QRgb kDarkMutedText = 0x8AFFFFFF;
inline constexpr QRgb kDivider = 0x1F000000;
inline constexpr QRgb kDarkDivider = 0x1FFFFFFF;
inline constexpr int kBadgeRadius = 15;
inline constexpr QRgb kBadgeWait = 0xFF4CAF50;  // green: ordered, not paid
inline constexpr QRgb kBadgePaid = 0xFF2196F3;  // blue
inline constexpr int kFilledButtonRadius = 12;
inline constexpr int kUpgradeWidth = 150;
inline constexpr int kUpgradeHeight = 40;
inline constexpr int kMakeInvoiceWidth = 180;
inline constexpr int kMakeInvoiceHeight = 49;
inline constexpr int kEmptyNoteHeight = 150;
inline constexpr int kPlanBuilderHeight = 430;
inline constexpr int kInvoiceDetailHeight = 360;
inline constexpr int kAiOrderHeight = 240;
inline constexpr int kAiDetailHeight = 260;
inline constexpr int kAiChargeButtonHeight = 40;
inline constexpr int kSliderSteps = 100000;  // fine enough to pass for continuous
// Every slider and spin box: the console's track, handle and field frame.
inline constexpr int kSliderTrackHeight = 4;
inline constexpr int kSliderHandleSize = 20;
inline constexpr QRgb kSliderTrack = 0xFFD1D1D6;
inline constexpr QRgb kDarkSliderTrack = 0xFF48484A;
inline constexpr QRgb kSliderHandleRing = 0xFFFFFFFF;
inline constexpr QRgb kSliderTick = 0xFF8E8E93;
inline constexpr QRgb kDarkSliderTick = 0xFF8E8E93;  // shows on the dark page as on the light one
inline constexpr int kSliderTickLength = 4;
inline constexpr int kSpinArrowSize = 8;
inline constexpr int kPriceWordsSize = 18;
inline constexpr int kLineIconSize = 20;
// Chat screen: message list, bubbles, content views, image viewer, article page.
inline constexpr int kChatSideMarginNarrow = 10;
inline constexpr int kChatSideMarginWide = 70;
inline constexpr int kChatHeaderHeight = 70;
inline constexpr int kChatHeaderMaxWidth = 990;
inline constexpr int kChatListMinWidth = 300;
inline constexpr int kChatListMaxWidth = 960;
inline constexpr int kChatListInnerMargin = 10;
inline constexpr int kChatListEndMargin = 12;  // below the newest row, so it stands whole
inline constexpr int kChatChipsMaxWidth = 920;
inline constexpr int kChatTypingMaxWidth = 960;
inline constexpr int kChatTypingMaxLines = 10;
inline constexpr int kComposerMinWidth = 100;
inline constexpr int kComposerMaxWidth = 960;
inline constexpr int kEmojiPanelHeight = 250;
inline constexpr int kEmojiPanelMaxWidth = 940;
inline constexpr int kChatRowGap = 8;
inline constexpr int kBubbleRadius = 16;
inline constexpr int kBubbleTailRadius = 3;
inline constexpr int kBubblePadding = 10;
inline constexpr int kBubbleTextSize = 14;
inline constexpr int kBubbleTextWeight = 400;
inline constexpr int kChatSmallTextSize = 11;
inline constexpr int kChatAvatarSize = 32;
inline constexpr int kChatActionSize = 26;  // reply button, actions opener
inline constexpr int kBubbleTooltipDelayMs = 500;
inline constexpr int kBubbleTooltipShowMs = 300;
inline constexpr QRgb kVisitorBubble = 0xFFD28BF8;
inline constexpr QRgb kDarkVisitorBubble = 0xFFB785F5;
inline constexpr QRgb kOperatorBubble = 0xFFFFFFFF;
inline constexpr QRgb kDarkOperatorBubble = 0xFF16171B;
inline constexpr QRgb kChatListBackground = 0xFFF1F1F6;
inline constexpr QRgb kDarkChatListBackground = 0xFF0C0C0E;
inline constexpr QRgb kChatMutedText = 0xFF9E9E9E;  // date rows, seen time, typing text
inline constexpr QRgb kChatAccent = 0xFF2196F3;     // article block, file badge, play box
inline constexpr QRgb kChatNotSent = 0xFFFF3B30;
inline constexpr QRgb kReplyShade = 0x1A000000;
inline constexpr QRgb kReplyShadeOnColour = 0x33FFFFFF;
inline constexpr int kArticleTitleSize = 18;
inline constexpr int kArticleParagraphSize = 15;
inline constexpr int kArticleParagraphWeight = 300;
inline constexpr int kArticleBlockRadius = 12;
inline constexpr int kArticleBlockHeight = 200;
inline constexpr QRgb kArticleNearBlack = 0xFF1A1A1A;
inline constexpr QRgb kArticleBoxBackground = 0x14000000;
inline constexpr int kImageViewButtonSize = 56;
inline constexpr double kImageViewMaxZoom = 2.0;

struct Palette {
    QColor screenBackground;
    QColor barBackground;
    QColor bodyText;
    QColor primary;
    QColor primaryContrasting;
    QColor missingPicture;      // the tile of a picture that is not there
    QColor missingPictureMark;  // the person or camera on it
};

inline Palette palette(bool dark)
{
    return dark ? Palette{QColor::fromRgba(kDarkScreenBackground), QColor::fromRgba(kDarkBarBackground),
                          QColor::fromRgba(kDarkBodyText), QColor::fromRgba(kPrimary),
                          QColor::fromRgba(kPrimaryContrasting), QColor::fromRgba(kDarkMissingPicture),
                          QColor::fromRgba(kDarkMissingPictureMark)}
                : Palette{QColor::fromRgba(kScreenBackground), QColor::fromRgba(kBarBackground),
                          QColor::fromRgba(kBodyText), QColor::fromRgba(kPrimary),
                          QColor::fromRgba(kPrimaryContrasting), QColor::fromRgba(kMissingPicture),
                          QColor::fromRgba(kMissingPictureMark)};
}

// Sizes are logical pixels.
QFont font(int pixelSize, int weight = QFont::Normal);
// An emoji shown on its own: the colour emoji font first, so that a symbol a
// text font also has (✍) is not drawn in black and white.
inline constexpr char kEmojiFamily[] = "Noto Color Emoji";
QFont emojiFont(int pixelSize);
inline QFont bodyFont() { return font(kBodySize, kBodyWeight); }
inline QFont navTitleFont() { return font(kNavTitleSize, kNavTitleWeight); }
inline QFont navActionFont() { return font(kNavActionSize); }
inline QFont pickerFont() { return font(kPickerSize, kPickerWeight); }
// The label of a filled main button, the same on every screen.
inline QFont primaryButtonFont() { return font(kNavTitleSize, QFont::Bold); }

// The dark flag a screen was built with, for the dialogs it opens: the
// nearest marked ancestor decides; unmarked means light.
void markDark(QWidget *widget, bool dark);
bool isDark(const QWidget *context);

// Registers the bundled fonts and makes "Iransans" fall back to them.
void installFonts();

// Composer, chat header and department chips.
inline constexpr int kComposerInputMinHeight = 55;
inline constexpr int kComposerInputMaxHeight = 120;
inline constexpr int kComposerButtonWidth = 50;
inline constexpr int kComposerButtonHeight = 55;
inline constexpr int kComposerSuggestionsHeight = 135;
inline constexpr int kComposerSuggestionRowHeight = 45;
inline constexpr int kComposerRadius = 14;
inline constexpr int kComposerIconSize = 24;
inline constexpr int kEmojiColumns = 7;
inline constexpr int kEmojiSize = 32;
inline constexpr int kEmojiRecentsKept = 28;
inline constexpr int kChatMenuWidth = 200;
inline constexpr int kChatMenuRowHeight = 38;
inline constexpr int kMenuFrame = 5;  // a menu's border and padding, each side
inline constexpr int kChatMenuOpenerSpace = 50;
inline constexpr int kChipsHeight = 30;
inline constexpr int kChipsMaxWidth = 920;
inline constexpr int kChipDotSize = 8;
inline constexpr QRgb kComposerGrey = 0xFF8E8E93;      // idle icons, subtitles
inline constexpr QRgb kComposerRed = 0xFFFF3B30;       // recording dot, cancel, block
inline constexpr QRgb kComposerBox = 0xFFF2F2F7;       // the input box
inline constexpr QRgb kDarkComposerBox = 0xFF2C2C2E;
inline constexpr QRgb kStripBorder = 0xFFD1D1D6;
inline constexpr QRgb kDarkStripBorder = 0xFF48484A;
inline constexpr QRgb kChipUnseen = 0x1F000000;        // black at 12 %
inline constexpr QRgb kChipEmojiCircle = 0xFFF2F2F7;
inline constexpr QRgb kMenuDivider = 0x33000000;
inline constexpr QRgb kDarkMenuDivider = 0x33FFFFFF;
inline constexpr QRgb kDarkChipUnseen = 0x29FFFFFF;    // white at 16 %: the emoji panel's chosen tab and tone
inline constexpr int kEmojiScrollWidth = 8;

// Widget settings: the hub, the widget editor and the install screen.
inline constexpr int kHubMaxWidth = 600;
inline constexpr int kEditorMaxWidth = 550;
inline constexpr int kInstallMaxWidth = 650;
inline constexpr int kSettingsSpacing = 12;
inline constexpr int kSectionTitleGrowth = 4;  // section titles: body size plus this, lighter
inline constexpr int kSectionTitleWeight = 300;
inline constexpr int kNoticeRadius = 12;
inline constexpr QRgb kRedAccentColour = 0xFFFF5252;
inline constexpr QRgb kBlueAccentColour = 0xFF448AFF;
inline constexpr QRgb kGreenAccentColour = 0xFF69F0AE;
inline constexpr QRgb kPurpleAccentColour = 0xFFE040FB;
inline constexpr QRgb kPinkAccentColour = 0xFFFF4081;
inline constexpr QRgb kCyanColour = 0xFF00BCD4;
inline constexpr QRgb kSettingsMutedText = 0x991A1A1A;      // values, chevrons, unchosen texts
inline constexpr QRgb kDarkSettingsMutedText = 0x92FFFFFF;
inline constexpr QRgb kBoxBackground = 0xFFF2F2F7;  // snippet and link boxes, chosen layout tile
inline constexpr QRgb kDarkBoxBackground = 0xFF2C2C2E;
inline constexpr int kHubLogoSize = 50;
inline constexpr int kHubAvatarSize = 35;
inline constexpr int kHubAvatarGap = 5;
inline constexpr int kHubAvatarCount = 3;
inline constexpr int kEditorLogoSize = 90;
inline constexpr int kLandingPreviewSize = 60;
inline constexpr int kLayoutTileWidth = 150;
inline constexpr int kLayoutPictureHeight = 90;
inline constexpr int kPatternTileSize = 70;
inline constexpr int kPatternTileRadius = 12;
inline constexpr double kPatternTintOpacity = 0.2;
inline constexpr int kPatternBadgeSize = 20;
inline constexpr int kSwatchSize = 18;
inline constexpr int kOkButtonWidth = 180;
inline constexpr int kOkButtonHeight = 49;
inline constexpr int kColourPickerWidth = 300;
inline constexpr int kColourAreaHeight = 160;  // 0.8 of the picker's natural 200
inline constexpr int kHueSliderHeight = 16;
inline constexpr int kQuickColourSize = 28;
inline constexpr int kHexInputWidth = 150;
inline constexpr int kHexInputHeight = 50;
inline constexpr int kEmojiSearchHeight = 34;
inline constexpr int kCheckMarkSize = 20;
inline constexpr int kRangeDayFieldWidth = 180;  // a day of the range picker  // the side of a check box
inline constexpr int kMaxHomeArticles = 5;
inline constexpr int kWordpressImageSize = 40;
inline constexpr int kWordpressDialogHeight = 430;
inline constexpr int kWideDialogWindow = 948;       // from this window width dialogs take their wide width
inline constexpr int kWordpressWideMargin = 620;
inline constexpr int kNarrowDialogMargin = 20;
inline constexpr double kDisabledRowOpacity = 0.4;  // rows whose screens are still to come
// Assignment rules and rating.
inline constexpr int kAsignListAvatarSize = 27;
inline constexpr int kAsignStripGap = 4;
inline constexpr int kConditionDialogSpacing = 8;
inline constexpr int kConditionFieldHeight = 44;  // the selector and the value field of a condition
inline constexpr int kRatingSpacing = 16;

// Working hours, the pre-chat form and offline mode: columns, message box, kind chips.
inline constexpr int kWorkingHoursMaxWidth = 600;
inline constexpr int kFormMaxWidth = 500;
inline constexpr int kFieldEditorMaxWidth = 550;
inline constexpr int kFormMessageHeight = 120;
inline constexpr int kFormChipHeight = 32;
inline constexpr int kFormChipPadding = 14;
inline constexpr QRgb kFormChip = 0xFFF2F2F7;
inline constexpr QRgb kDarkFormChip = 0xFF2C2C2E;

// Widget operators, adding an operator and widget deletion.
inline constexpr int kOperatorsMaxWidth = 500;
inline constexpr int kOperatorRowHeight = 75;
inline constexpr int kOperatorPictureSize = 55;
inline constexpr int kOperatorInitialSize = 21;  // in the circle while no picture is in
inline constexpr int kOperatorActionSize = 36;  // the statistics and delete buttons of a row
inline constexpr int kOperatorActionIcon = 22;
inline constexpr int kOperatorRowGap = 12;
inline constexpr int kAddOperatorWidth = 180;
inline constexpr int kAddOperatorHeight = 49;
inline constexpr QRgb kOperatorRowDivider = 0x1F000000;
inline constexpr QRgb kDarkOperatorRowDivider = 0x1FFFFFFF;

// Mail, group messaging and quick replies of a widget.
inline constexpr int kMailMaxWidth = 500;
inline constexpr int kGroupMessMaxWidth = 600;
inline constexpr int kQuickReplyMaxWidth = 500;
inline constexpr int kVisitCountFieldWidth = 80;
inline constexpr int kTextBoxMinHeight = 120;
inline constexpr int kQuickReplyRowPadding = 10;
inline constexpr int kQuickReplyRowSpacing = 4;

// The lists of rules, hooks and dialogs: one row geometry on the three pages,
// the rows across the column, their titles in one style, one gap between them.
inline constexpr int kListRowWidth = kEditorColumnWidth;
inline constexpr int kListRowGap = kSettingRowSpacing;
inline constexpr int kListRowTitleSize = 14;

// The close / OK / bin row under a form's editor: the close and the bin
// square at the height of the "OK", their icons one size on every form.
inline constexpr int kFormRowIconButton = kOkButtonHeight;
inline constexpr int kFormRowIconSize = 24;

// Help centre and article maker: their pages, rows and dialogs.
inline constexpr int kHelpColumnWidth = 500;
inline constexpr int kArticleMakerWidth = 550;
inline constexpr int kHelpDialogWideMargin = 620;  // dialogs: the window less this from the wide width on
inline constexpr int kHelpCatEditorHeight = 270;
inline constexpr int kHelpArticleListInset = 40;  // the article list: the window's height less this
inline constexpr int kArticleMediaDialogHeight = 150;
inline constexpr double kArticleTitleDialogShare = 0.3;  // of the window's height
inline constexpr double kArticleParagraphDialogShare = 0.6;
inline constexpr double kArticleOtherDialogShare = 0.5;
inline constexpr int kArticleTitleMaxLength = 200;
inline constexpr int kArticleTitleLines = 2;
inline constexpr int kHelpCloseButtonSize = 36;
inline constexpr int kHelpCloseIconSize = 20;
inline constexpr int kHelpRowHeight = 66;
inline constexpr int kHelpRowPadding = 12;
inline constexpr int kHelpPlusButtonSize = 44;
inline constexpr int kHelpBlockSpacing = 10;
inline constexpr int kHelpNoticeIconSize = 20;
inline constexpr QRgb kHelpDropLine = 0xFF007AFF;
inline constexpr QRgb kHelpEmbedText = 0xFF8E8E93;  // an embed code shown as text under its box

// Hooks and the AI bot settings.
inline constexpr int kHookPageWidth = 600;
inline constexpr int kHookMessageHeight = 120;
inline constexpr int kBotPageWidth = 600;
inline constexpr int kBotCountWidth = 60;
inline constexpr int kBotCountHeight = 26;
inline constexpr int kBotCountMaxLength = 5;
inline constexpr int kBotPromptHeight = 160;
inline constexpr int kBotTempMax = 10;

// Departments: the list, the department editor and its emoji wheel.
inline constexpr int kDepartementRowHeight = 75;
inline constexpr int kDepartementRowGap = 4;
inline constexpr int kDepartementRowPadding = 10;
inline constexpr int kDepartementTileSize = 55;
inline constexpr int kDepartementTileGlyphSize = 30;
inline constexpr int kDepartementGripWidth = 18;
inline constexpr int kDepartementDropLine = 3;
inline constexpr int kDepartementBannerIcon = 22;
inline constexpr QRgb kDepartementBanner = 0x26448AFF;  // the blue accent, faint
inline constexpr QRgb kDarkDepartementBanner = 0x40448AFF;
inline constexpr int kDepartementEditorHeight = 370;
inline constexpr int kDepartementEditorWideInset = 580;
inline constexpr int kDepartementEditorEmojiSize = 80;
inline constexpr int kDepartementEditorGlyphSize = 44;
inline constexpr int kEmojiWheelHeight = 250;
inline constexpr int kEmojiWheelRowHeight = 50;
inline constexpr int kEmojiWheelGlyphSize = 34;
inline constexpr int kEmojiWheelBandInset = 24;
inline constexpr int kEmojiWheelSettleMs = 150;
inline constexpr int kEmojiAlertWidth = 300;
inline constexpr int kEmojiAlertHeight = 400;
inline constexpr int kPanelCloseIconSize = 20;

// Fields: a typed value reads the same in a one-line row and in a text box
// (the rows' body size, extra-light, in the body colour), and a dialog's "OK"
// stands one gap under its last field.
inline QFont inputValueFont() { return font(kBodySize, kInputTextWeight); }
inline constexpr int kFieldOkGap = 12;

// The dotted add box in dark mode: its dots are drawn at half strength, so
// the blue is light enough for them to stand at 3:1 on the dark page.
inline constexpr QRgb kDarkDottedAddInk = 0xFFA0C4FF;
}  // namespace lumeno::theme
