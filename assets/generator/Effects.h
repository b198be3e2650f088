#pragma once
#include <QString>

namespace zorvan::assets {

// Synthesises every sound effect of shared/Sounds.h into `outDir` as 16-bit mono PCM WAV (a few
// tenths of a second each, starting and ending in silence). Deterministic. Returns false when a
// file cannot be written.
bool writeEffects(const QString& outDir);

}  // namespace zorvan::assets
