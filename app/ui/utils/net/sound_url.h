#pragma once

#include <QUrl>

namespace lumeno {

// Sound numbers of the operator's settings: 0 to 25 name a file, this one is silent.
inline constexpr int kSilentSound = 100;

// Where a sound file lives on the web server: the base address followed by
// "//php/fx/<n>.mp3", the double slash as the server names it.
QUrl fxSoundUrl(int sound);

}  // namespace lumeno
