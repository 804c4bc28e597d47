#pragma once

#include <QColor>
#include <QIcon>

namespace lumeno {

// The composer's and the chat header's own icons, drawn in one colour; the
// shared ones (back, close) come from line_icons.h.
enum class ChatIcon {
    EmojiFace, Microphone, Check, PaperClip, Send, Add, Article,
    VerticalDots, Group, ArrowDown, Sparkles, NoEntry,
};

QIcon chatIcon(ChatIcon icon, const QColor &colour, int size = 24);

}  // namespace lumeno
