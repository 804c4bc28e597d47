#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

namespace lumeno::theme {

// Every colour, size and font a view uses comes from here, by name: colours
// by role from palette(), so a view never picks between a light and a dark value.

inline QColor rgba(QRgb value) { return QColor::fromRgba(value); }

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

// Sizes several screens share, by role.
inline constexpr int kPrimaryButtonWidth = 180;  // the filled main button of a page or dialog
inline constexpr int kPrimaryButtonHeight = 49;
inline constexpr int kSmallButtonWidth = 150;  // a filled button inside a page's content
inline constexpr int kSmallButtonHeight = 40;
inline constexpr int kSettingRowHeight = 43;  // setting, billing and app-setting rows
// A dialog's width: from kDialogWideFrom on the window less the two side
// panes and a margin (280 + 280 + 60), below it the window less a margin.
inline constexpr int kDialogWideFrom = 948;
inline constexpr int kDialogWideInset = 620;
inline constexpr int kDialogNarrowInset = 20;
inline constexpr int kDialogPadding = 16;  // inside dialogs and alerts; nav bars and notice boxes take it too

// Alerts (one- and two-button dialogs, the sign-in alerts).
inline constexpr int kAlertWidth = 270;
inline constexpr int kAlertActionHeight = 44;
inline constexpr int kAlertRadius = 14;

// Clock range picker: a window-wide box of this height, times in white on the primary colour.
inline constexpr int kClockPickerHeight = 340;
inline constexpr int kClockHandleRadius = 14;
inline constexpr int kClockRingWidth = 28;
inline constexpr int kClockMinuteStep = 5;

// Labelled input rows of the settings forms.
inline constexpr int kInputRowHeight = 50;  // the fields of settings forms and dialogs
inline constexpr int kInputLabelMinWidth = 60;
inline constexpr int kInputRadius = 8;
inline constexpr int kInputPadding = 10;
inline constexpr int kInputTextWeight = 200;

// Message text with links and its floating "Copy" button.
inline constexpr int kCopyButtonAbove = 50;      // above the top of the text's box
inline constexpr int kCopyButtonFromEdge = 200;  // from the window's left or right edge
inline constexpr int kCopyButtonHeight = 32;
inline constexpr int kCopyIconSize = 14;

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

// Setting rows: the hub's rows and every settings list that reuses them.
inline constexpr int kSettingChevronSize = 14;
inline constexpr int kSettingRowSpacing = 8;
inline constexpr int kSettingSwitchGap = 10;
inline constexpr int kSettingSwitchBoxWidth = 43;
inline constexpr int kSettingSwitchBoxHeight = 25;
inline constexpr double kSettingSwitchScale = 0.7;
inline constexpr int kSettingSwitchNaturalWidth = 51;   // the switch before scaling
inline constexpr int kSettingSwitchNaturalHeight = 31;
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
// The mark over a colour of the caller's (a widget's logo over its colour).
inline constexpr QRgb kMissingPictureGlyph = 0xFFFFFFFF;
// Visitor panel, its visits list and the application settings.
inline constexpr int kInfoPanelPadding = 16;
inline constexpr int kInfoPanelSpacing = 10;
inline constexpr int kInfoAvatarSize = 72;
inline constexpr int kInfoAvatarRadius = 16;
inline constexpr int kInfoIconSize = 18;
inline constexpr int kInfoFieldHeight = 40;
inline constexpr int kInfoFieldRadius = 20;
inline constexpr int kInfoChipHeight = 28;
inline constexpr int kVisitDialogHeightInset = 40;
inline constexpr int kVisitRowHeight = 52;
inline constexpr int kAppSettingsMaxWidth = 600;

// Automation editors: the chat menu, the dialog flow, the condition editor and the operator picker.
inline constexpr int kAutomationPanelRadius = 14;
inline constexpr int kPanelMinWidth = 280;
inline constexpr int kEditorColumnWidth = 500;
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

// Statistics and billing: their pages, tiles, rows and dialogs.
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
inline constexpr int kBillingValueSize = 15;
inline constexpr int kBillingTitleSize = 13;
inline constexpr int kBadgeRadius = 15;
inline constexpr int kFilledButtonRadius = 12;
inline constexpr int kEmptyNoteHeight = 150;
inline constexpr int kPlanBuilderHeight = 430;
inline constexpr int kInvoiceDetailHeight = 360;
inline constexpr int kAiOrderHeight = 240;
inline constexpr int kAiDetailHeight = 260;
inline constexpr int kSliderSteps = 100000;  // fine enough to pass for continuous
// Every slider and spin box: the console's track, handle and field frame.
inline constexpr int kSliderTrackHeight = 4;
inline constexpr int kSliderHandleSize = 20;
inline constexpr QRgb kSliderHandleRing = 0xFFFFFFFF;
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
inline constexpr QRgb kReplyShade = 0x1A000000;
inline constexpr QRgb kReplyShadeOnColour = 0x33FFFFFF;
inline constexpr int kArticleTitleSize = 18;
inline constexpr int kArticleParagraphSize = 15;
inline constexpr int kArticleParagraphWeight = 300;
inline constexpr int kArticleBlockRadius = 12;
inline constexpr int kArticleBlockHeight = 200;
inline constexpr int kImageViewButtonSize = 56;
inline constexpr double kImageViewMaxZoom = 2.0;

// For painters that are not told the mode (an icon's disabled look, the
// chat's file and player cards): values the palette keeps in every mode.
inline constexpr QRgb kGreyText = 0xFF8E8E93;
inline constexpr QRgb kChatAccent = 0xFF2196F3;

// Every colour a view draws with, by what it is for; one value set per mode,
// the values in theme.cpp. Two roles may share a value and still be two
// roles: a field and a card are both the page's grey fill today.
struct Palette {
    // The page and what divides it.
    QColor screenBackground;
    QColor barBackground;   // navigation bars
    QColor menuBackground;  // pull-down menus
    QColor chatBackground;  // behind the message bubbles
    QColor paneDivider;     // between panes and under bars
    QColor rowDivider;      // between conversation rows
    QColor divider;         // between rows of settings lists and billing
    QColor hairline;        // the visitor panel's lines
    QColor menuDivider;
    QColor selection;       // a chosen or hovered row
    // Text and marks.
    QColor bodyText;
    QColor ink;            // full black or white: chat texts and icons
    QColor titleText;      // setting titles
    QColor secondaryText;  // setting values, chevrons, unchosen texts
    QColor mutedText;      // captions, scroll bar handles
    QColor faintIcon;      // the empty list's large icon
    QColor grey;           // dates, idle icons, slider ticks
    QColor placeholder;    // hints in empty fields, the chat's quiet texts
    QColor link;
    QColor destructive;    // deleting, cancelling, a message not sent
    // Fields, boxes and chips.
    QColor field;
    QColor fieldBorder;
    QColor card;          // tiles, snippet and link boxes, idle chips
    QColor rowFill;       // editor rows and the visitor panel's boxes
    QColor segmentThumb;  // the chosen part of a segmented control
    QColor stripBorder;   // the composer's strips and the emoji picker
    QColor chosenTab;     // the emoji picker's chosen tab and tone
    QColor infoChip;
    QColor banner;        // the departments' notice
    // Alerts and panels.
    QColor alertBackground;
    QColor alertSeparator;
    QColor alertTitle;
    QColor panelEdge;  // keeps a shaded panel apart from the page behind it
    // Controls.
    QColor switchOff;  // stands out from the page (3:1) so it does not read as disabled
    QColor sliderTrack;
    QColor clockRing;
    QColor primary;  // buttons, links, selection
    QColor primaryContrasting;  // text on the primary colour
    // The dotted add box's dots and plus: its dots are drawn at half strength,
    // so in dark mode a lighter blue keeps them at 3:1 on the page.
    QColor dottedAdd;
    QColor accent;     // avatars, badges and the chat's article, file and play marks
    QColor attention;  // unread badges, a visitor waiting, a bot's failure
    QColor positive;   // online, answered, an invoice ordered
    // Chat and articles.
    QColor bubbleIn;   // a visitor's message
    QColor bubbleOut;  // an operator's message
    QColor copyButton;  // stands out against the page: dark on light, light on dark
    QColor copyButtonText;
    QColor articleBox;
    QColor articleText;
    // A picture that is missing: its tile and the mark on it, the mark
    // readable against the tile (better than 4.5:1) in either mode.
    QColor missingPicture;
    QColor missingPictureMark;
};

const Palette &palette(bool dark);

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
inline const Palette &palette(const QWidget *context) { return palette(isDark(context)); }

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
inline constexpr int kMenuFrame = 5;  // a menu's border and padding, each side
inline constexpr int kChatMenuOpenerSpace = 50;
inline constexpr int kChipsHeight = 30;
inline constexpr int kChipsMaxWidth = 920;
inline constexpr int kChipDotSize = 8;
inline constexpr QRgb kChipUnseen = 0x1F000000;        // black at 12 %
inline constexpr QRgb kChipEmojiCircle = 0xFFF2F2F7;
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
inline constexpr int kColourPickerWidth = 300;
inline constexpr int kColourAreaHeight = 160;  // 0.8 of the picker's natural 200
inline constexpr int kHueSliderHeight = 16;
inline constexpr int kQuickColourSize = 28;
inline constexpr int kHexInputWidth = 150;
inline constexpr int kEmojiSearchHeight = 34;
inline constexpr int kCheckMarkSize = 20;
inline constexpr int kRangeDayFieldWidth = 180;  // a day of the range picker  // the side of a check box
inline constexpr int kMaxHomeArticles = 5;
inline constexpr int kWordpressImageSize = 40;
inline constexpr int kWordpressDialogHeight = 430;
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

// Widget operators, adding an operator and widget deletion.
inline constexpr int kOperatorsMaxWidth = 500;
inline constexpr int kOperatorRowHeight = 75;
inline constexpr int kOperatorPictureSize = 55;
inline constexpr int kOperatorInitialSize = 21;  // in the circle while no picture is in
inline constexpr int kOperatorActionSize = 36;  // the statistics and delete buttons of a row
inline constexpr int kOperatorActionIcon = 22;
inline constexpr int kOperatorRowGap = 12;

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
inline constexpr int kFormRowIconButton = kPrimaryButtonHeight;
inline constexpr int kFormRowIconSize = 24;

// Help centre and article maker: their pages, rows and dialogs.
inline constexpr int kHelpColumnWidth = 500;
inline constexpr int kArticleMakerWidth = 550;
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
}  // namespace lumeno::theme
