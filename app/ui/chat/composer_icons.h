#pragma once

#include <QColor>
#include <QIcon>

namespace lumeno {

// The line icons of the composer and the chat header, drawn in one colour.
enum class ChatIcon {
    EmojiFace, Microphone, Check, PaperClip, Cross, Send, Add, Article,
    BackChevron, VerticalDots, Group, ArrowDown, Sparkles, NoEntry,
};

QIcon chatIcon(ChatIcon icon, const QColor &colour, int size = 24);

}  // namespace lumeno
