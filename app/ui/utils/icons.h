#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace lumeno {

// The console's own line icons, painted at any size in one colour.
enum class Icon {
    Menu, MoreVertical, ChatBubble, History, Globe, Group, AllInbox, Widgets, Dollar, Sync, SyncDisabled,
    Logout, Sun, Moon, Gear, Plus, Close, Search, Person, Eye, MissedCall, Check, Link, Sparkle, NoAccounts,
    Refresh, LightBulb, Camera, Bin,
};

void paintIcon(QPainter &painter, Icon icon, const QRectF &box, const QColor &colour);
QIcon makeIcon(Icon icon, const QColor &colour, int size = 24);

}  // namespace lumeno
