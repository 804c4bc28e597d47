#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>

class QPainter;

namespace lumeno {

// Small outline icons drawn in one colour, so that they follow the theme
// and need no image files.
enum class LineIcon {
    Person,
    Phone,
    Mail,
    Globe,
    Devices,
    BarChart,
    Eye,
    Web,
    Target,
    StarOutline,
    Tag,
    Close,
    BackChevron,
    Chevron,
    Calendar,
    History,
    ChevronLeft,   // fixed directions, whatever the layout
    ChevronRight,
    ChevronDown,   // a pull-down that opens a list
    // The conversation list, its header and menus, the home shell.
    Menu, MoreVertical, ChatBubble, Group, AllInbox, Widgets, Dollar, Sync, SyncDisabled, Logout, Sun, Moon,
    Gear, Plus, Search, PersonFilled, MissedCall, Check, Link, Sparkle, NoAccounts, Refresh, LightBulb, Camera,
    Bin,
    // The chat's message list and its pages.
    Play, Pause, PlayCircle, Download, File, Reply, MoreDots, Help, Error,
    // Editing an entry of a list.
    Pen,
    // Copying, opening outside, notices.
    Copy, OpenInNew, Warning, Info,
    // An article's blocks, and editing a text.
    Title, Paragraph, Picture, TextCursor,
};

QPixmap lineIconPixmap(LineIcon icon, const QColor &colour, int size);
QIcon lineIcon(LineIcon icon, const QColor &colour, int size = 18);
// Adds a picture to an icon with its disabled look: the same shape in the
// grey of a disabled entry's text, in both modes. The style's own dimming
// brightens a light icon of a dark menu instead.
void addWithDisabledLook(QIcon &icon, const QPixmap &picture);
// Paints the icon into a box of any size, for views that paint themselves.
void paintLineIcon(QPainter &painter, LineIcon icon, const QRectF &box, const QColor &colour);

}  // namespace lumeno
