#pragma once
#include <QByteArray>
#include <QString>

namespace zorvan::assets {

// Synthesises the battle music, a loop of 48 bars at 128 beats a minute (90 seconds), and
// writes it as 16-bit stereo PCM WAV at 44.1 kHz. Every note is rendered round the loop, so a
// note still sounding at the end carries on at the start: the end joins the start seamlessly.
// Returns false when the file cannot be written.
bool writeMusic(const QString& wavPath);

// Writes little-endian 16-bit PCM samples (interleaved when stereo) as a WAV file.
bool writeWav(const QString& path, const QByteArray& pcm, int channels, int rate);

}  // namespace zorvan::assets
