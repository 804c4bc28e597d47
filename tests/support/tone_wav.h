/*
 * Builds a tone in memory, so that a test needs no sound file: the samples are computed first,
 * then a 44-byte header giving their length is put in front.
 */
#pragma once

#include <QByteArray>
#include <QtEndian>

#include <cmath>

namespace lumeno::test {

// A 440 Hz tone of that many seconds as a 16-bit mono WAV file.
inline QByteArray toneWav(double seconds, int amplitude = 8000)
{
    const int rate = 8000;
    const int samples = int(rate * seconds);
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i)
        qToLittleEndian<qint16>(qint16(amplitude * std::sin(2 * M_PI * 440 * i / rate)), pcm.data() + 2 * i);
    QByteArray wav;
    auto u32 = [&](quint32 v) { char b[4]; qToLittleEndian(v, b); wav.append(b, 4); };
    auto u16 = [&](quint16 v) { char b[2]; qToLittleEndian(v, b); wav.append(b, 2); };
    wav.append("RIFF");
    // Counts what follows this field: 0.5 seconds make 4000 samples, 8000 bytes, so 8036.
    u32(36 + pcm.size());
    wav.append("WAVEfmt ");
    u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    wav.append("data");
    u32(pcm.size());
    return wav + pcm;
}

}  // namespace lumeno::test
