/*
 * Builds the web address of a numbered sound, cutting the base's trailing slashes first so that
 * exactly two precede the path.
 */
#include "ui/utils/net/sound_url.h"

#include "data/source/server_settings.h"

namespace lumeno {

QUrl fxSoundUrl(int sound)
{
    QString base = serverSettings().web.toString();
    while (base.endsWith(u'/'))
        base.chop(1);
    return QUrl(base + QStringLiteral("//php/fx/%1.mp3").arg(sound));
}

}  // namespace lumeno
