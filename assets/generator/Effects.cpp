/*
 * Synthesises the game's sound effects from a fixed table. effects() gives each Sound a few
 * Voices. writeEffects() sums them with render() into one buffer of doubles, pads it with silence,
 * and soft-limits it with tanh. The result becomes 16-bit little-endian mono samples written
 * through writeWav. A single Random seeded with 28 feeds every noise voice in table order, so the
 * output repeats exactly, but reordering or inserting effects changes the hiss of all later ones.
 */
#include "Effects.h"

#include "Music.h"
#include "Painting.h"
#include "shared/Sounds.h"

#include <QDir>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zorvan::assets {
namespace {

// The sample rate comes from the shared sound settings, so the lengths in seconds below become
// sample counts at the rate the player uses.
constexpr int kRate = sounds::kSampleRate;
constexpr double kPi = 3.14159265358979323846;

enum class Wave { Sine, Square, Saw, Noise };

// One voice of an effect: a tone gliding from f0 to f1 (exponentially) over its length, with a
// short attack and an exponential decay; noise is a one-pole low-passed hiss whose cut-off glides
// from f0 to f1 instead.
struct Voice {
    double start;   // seconds
    double length;  // seconds
    // In Hz. Both must be positive, because render glides with f0 × (f1/f0)^t.
    double f0;
    double f1;
    Wave wave;
    double gain;
    double decay;   // the envelope falls by e every `decay` seconds
};

// Pairs the sound identifier, which names the output file through sounds::fileOf, with the voices
// mixed into it.
struct Effect {
    Sound sound;
    std::vector<Voice> voices;
};

// The effects, each a few voices. Own shots are bright and short, the enemy's lower and harsher;
// a win climbs a major chord, a loss falls a minor one.
const std::vector<Effect>& effects()
{
    // A function-local static, built once on first use; its order is the order in which the shared
    // noise generator is drawn on.
    static const std::vector<Effect> all{
        {Sound::ShotPumPum, {{0, 0.14, 1900, 420, Wave::Square, 0.35, 0.06}, {0, 0.05, 4000, 1500, Wave::Noise, 0.25, 0.02}}},
        {Sound::ShotBichito, {{0, 0.20, 520, 980, Wave::Saw, 0.30, 0.12}, {0.03, 0.17, 780, 1470, Wave::Square, 0.15, 0.1}}},
        {Sound::ShotGolpeLoco, {{0, 0.18, 150, 45, Wave::Sine, 0.9, 0.08}, {0, 0.09, 2500, 600, Wave::Noise, 0.5, 0.04}}},
        {Sound::ShotFiiium, {{0, 0.42, 400, 5000, Wave::Noise, 0.55, 0.3}, {0, 0.42, 300, 2000, Wave::Sine, 0.25, 0.25}}},
        {Sound::ShotDaleDale, {{0, 0.12, 620, 620, Wave::Square, 0.25, 0.2}, {0.12, 0.12, 465, 465, Wave::Square, 0.25, 0.2},
                               {0.24, 0.10, 620, 310, Wave::Square, 0.25, 0.08}}},
        {Sound::ShotPunchi, {{0, 0.65, 200, 1400, Wave::Noise, 0.8, 0.35}, {0, 0.5, 70, 40, Wave::Sine, 0.6, 0.25}}},
        {Sound::ShotExtra, {{0, 0.10, 880, 880, Wave::Sine, 0.3, 0.2}, {0.07, 0.10, 1109, 1109, Wave::Sine, 0.3, 0.2},
                            {0.14, 0.16, 1319, 1760, Wave::Sine, 0.3, 0.12}}},
        {Sound::EnemyShot, {{0, 0.17, 900, 260, Wave::Saw, 0.35, 0.08}, {0, 0.06, 1800, 500, Wave::Noise, 0.2, 0.03}}},
        {Sound::HitTaken, {{0, 0.22, 110, 55, Wave::Square, 0.45, 0.08}, {0, 0.16, 3000, 400, Wave::Noise, 0.55, 0.05}}},
        {Sound::HitGiven, {{0, 0.22, 1320, 1320, Wave::Sine, 0.4, 0.08}, {0, 0.22, 1980, 1980, Wave::Sine, 0.2, 0.05}}},
        {Sound::Win, {{0, 0.16, 523, 523, Wave::Square, 0.22, 0.25}, {0.13, 0.16, 659, 659, Wave::Square, 0.22, 0.25},
                      {0.26, 0.16, 784, 784, Wave::Square, 0.22, 0.25}, {0.39, 0.4, 1047, 1047, Wave::Square, 0.25, 0.2}}},
        {Sound::Loss, {{0, 0.2, 392, 392, Wave::Saw, 0.3, 0.3}, {0.18, 0.2, 311, 311, Wave::Saw, 0.3, 0.3},
                       {0.36, 0.5, 262, 196, Wave::Saw, 0.3, 0.25}}},
        {Sound::Countdown, {{0, 0.09, 880, 880, Wave::Sine, 0.45, 0.06}}},
        {Sound::Invitation, {{0, 0.22, 1319, 1319, Wave::Sine, 0.4, 0.15}, {0.18, 0.3, 1760, 1760, Wave::Sine, 0.4, 0.15}}},
        {Sound::ChatLine, {{0, 0.07, 1000, 1300, Wave::Sine, 0.35, 0.04}}},
    };
    return all;
}

// Adds the voice into `out` from sample start × rate, growing `out` with zeros as needed, so
// overlapping voices sum and later voices may extend the buffer. The filter state and phase start
// at zero for each voice.
void render(std::vector<double>& out, const Voice& v, Random& noise)
{
    const auto first = std::size_t(v.start * kRate);
    const auto count = std::size_t(v.length * kRate);
    if (out.size() < first + count)
        out.resize(first + count, 0.0);
    // A 4 ms linear fade-in and an 8 ms fade-out to zero at the last sample keep voices from
    // clicking at their edges.
    const double attack = 0.004 * kRate;
    const double release = 0.008 * kRate;
    double phase = 0;
    double low = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / double(count);
        // This is an exponential glide. For 1900 → 420 Hz, the halfway point is √(1900 × 420) ≈
        // 893 Hz.
        const double f = v.f0 * std::pow(v.f1 / v.f0, t);
        // With decay 0.06, the envelope has fallen to gain/e after 0.06 s.
        double env = v.gain * std::exp(-double(i) / kRate / v.decay);
        // count − 1 − i cannot underflow, because i < count inside the loop; it reaches 0 on the
        // last sample.
        env *= std::min(1.0, double(i) / attack) * std::min(1.0, double(count - 1 - i) / release);
        double s = 0;
        switch (v.wave) {
        case Wave::Sine: s = std::sin(2 * kPi * phase); break;
        case Wave::Square: s = phase < 0.5 ? 0.6 : -0.6; break;
        case Wave::Saw: s = 0.7 * (2 * phase - 1); break;
        case Wave::Noise: {
            // One-pole low-pass coefficient: a higher cut-off f pushes `a` towards 1 and lets more
            // of the raw noise through. The 1.6 restores level lost to the filtering.
            const double a = 1 - std::exp(-2 * kPi * f / kRate);
            low += a * (noise.uniform(-1, 1) - low);
            s = 1.6 * low;
            break;
        }
        }
        // The phase wraps in [0,1). Noise voices advance it too but never read it.
        phase = std::fmod(phase + f / kRate, 1.0);
        out[first + i] += s * env;
    }
}

}  // namespace

bool writeEffects(const QString& outDir)
{
    Random noise(28);
    for (const Effect& e : effects()) {
        std::vector<double> mix;
        for (const Voice& v : e.voices)
            render(mix, v, noise);
        // A little silence after the last voice: the player's buffer ends on zeros.
        mix.resize(mix.size() + kRate / 100, 0.0);
        QByteArray pcm;
        pcm.reserve(int(mix.size() * 2));
        for (const double v : mix) {
            // tanh bounds sums of loud voices below 1, so nothing can wrap, and × 0.9 keeps
            // headroom. For example, v = 0.5 → tanh 0.462 → 0.416 × 32767 ≈ 13628.
            const auto sample = std::int16_t(std::lround(std::tanh(v) * 0.9 * 32767));
            // Low byte first, as WAV's little-endian PCM requires.
            pcm.append(char(sample & 0xFF));
            pcm.append(char((sample >> 8) & 0xFF));
        }
        // The first failed write stops the loop; files already written stay.
        if (!writeWav(QDir(outDir).filePath(QString::fromLatin1(sounds::fileOf(e.sound))), pcm, 1, kRate))
            return false;
    }
    // The count is checked after writing, so a mismatch with sounds::kCount returns false even
    // though the files exist.
    return int(effects().size()) == sounds::kCount;
}

}  // namespace zorvan::assets
