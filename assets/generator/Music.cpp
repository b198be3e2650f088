/*
 * Renders a 48-bar loop entirely in code and hands the finished samples to writeWav. The note,
 * kick, snare and hat helpers each add one event into a Loop, a pair of float buffers whose writes
 * wrap round the end, so sound running past the last sample reappears at the start. writeMusic
 * walks six eight-bar sections and writes drums, bass, arpeggio and pads into one Loop and the
 * melody into a second. Only the second Loop gets a ping-pong echo; then everything is summed, the
 * mean is removed, and the result is soft-limited, normalised and packed as 16-bit PCM. One seeded
 * Random feeds every snare and hat, so the output depends on the exact order of those calls.
 */
#include "Music.h"

#include "Painting.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zorvan::assets {
namespace {

// Every duration below is given in seconds and multiplied by kRate to get samples.
constexpr int kRate = 44100;
constexpr double kBpm = 128;
constexpr int kBars = 48;
constexpr double kPi = 3.14159265358979323846;
// At 128 beats a minute this is 20671.875, not a whole number, so event positions stay fractional
// until each helper rounds its start.
constexpr double kBeat = 60.0 / kBpm * kRate;  // samples per beat
// 82687.5 samples; 48 bars make 3969000 samples, exactly 90 seconds.
constexpr double kBar = 4 * kBeat;

double midiToHz(double note)
{
    // Equal temperament with MIDI 69 at 440 Hz: note 81 gives 880 Hz, note 57 gives 220 Hz.
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Band-limited step correction for the saw and pulse oscillators (polyBLEP).
double polyBlep(double t, double dt)
{
    // t is the phase in cycles (0..1) and dt the phase step per sample. Within one step after the
    // wrap the result is -(1-t/dt)², from -1 at the wrap up to 0. Within one step before it the
    // result is the mirror, from 0 up to 1 at the wrap. Elsewhere it is 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

double saw(double phase, double dt)
{
    // The naive ramp jumps from +1 to -1 at the wrap; subtracting polyBlep takes both sides of the
    // jump towards 0, so the edge is spread over two samples.
    return 2 * phase - 1 - polyBlep(phase, dt);
}

double pulse(double phase, double dt, double duty)
{
    // High for phase below duty. The rising edge sits at the wrap. The falling edge at duty is
    // shifted to phase 0 by the fmod, so the same correction applies to it with the opposite sign.
    double v = phase < duty ? 1 : -1;
    v += polyBlep(phase, dt);
    v -= polyBlep(std::fmod(phase + 1 - duty, 1.0), dt);
    // The naive pulse averages duty·1 + (1−duty)·(−1) = 2·duty − 1; for duty 0.25 that is −0.5, so
    // 0.5 is added back.
    return v - (2 * duty - 1);  // centred: a narrow pulse carries no offset
}

// A stereo loop buffer; everything written wraps round its end.
struct Loop {
    std::vector<float> left, right;
    explicit Loop(std::size_t n) : left(n), right(n) {}
    std::size_t size() const { return left.size(); }
    void add(std::int64_t at, double value, double pan)  // pan -1 left .. 1 right
    {
        // Positive modulo, also for negative or oversized positions: with size 100, at −3 lands on
        // 97 and at 205 on 5.
        const std::size_t i = std::size_t(((at % std::int64_t(size())) + std::int64_t(size())) % std::int64_t(size()));
        // Equal-power pan: pan 0 gives √0.5 ≈ 0.707 on each side, pan −1 puts everything left and
        // nothing right.
        left[i] += float(value * std::sqrt((1 - pan) / 2));
        right[i] += float(value * std::sqrt((1 + pan) / 2));
    }
};

enum class Voice { Bass, Arp, Lead, Pad };

// One synthesised note: oscillators, an envelope and a one-pole low-pass.
void note(Loop& out, double startSample, double lengthSamples, double midi, double gain, Voice voice,
          double pan)
{
    // In samples: the pad rises over 11025, the lead over about 529, bass and arp over about 132.
    const double attack = voice == Voice::Pad ? 0.25 * kRate : voice == Voice::Lead ? 0.012 * kRate : 0.003 * kRate;
    const double release = voice == Voice::Pad ? 0.5 * kRate : voice == Voice::Arp ? 0.05 * kRate : 0.08 * kRate;
    // The release is rendered after lengthSamples; any part past the buffer end wraps onto its
    // start through Loop::add.
    const double total = lengthSamples + release;
    const double hz = midiToHz(midi);
    const double cutoffHz = voice == Voice::Bass ? 900 : voice == Voice::Arp ? 3200 : voice == Voice::Lead ? 4200 : 1800;
    // One-pole low-pass coefficient from the cutoff: bass at 900 Hz gives about 0.12 and arp at
    // 3200 Hz about 0.37. A larger alpha follows the raw wave more closely.
    const double alpha = 1 - std::exp(-2 * kPi * cutoffHz / kRate);
    // Staggered starting phases keep the detuned copies out of step from the first sample; every
    // note restarts from these same values.
    double phases[3] = {0, 0.33, 0.66};
    const double detune[3] = {1.0, 1.0046, 0.9953};
    double filtered = 0;
    // The start is rounded once; offsets are then added as whole samples.
    const std::int64_t start = std::int64_t(std::llround(startSample));
    for (std::int64_t i = 0; i < std::int64_t(total); ++i) {
        const double t = double(i);
        double env;
        // Three stages: a linear attack, a sustain shape per voice, then a linear release.
        if (t < attack)
            env = t / attack;
        else if (t < lengthSamples)
            env = voice == Voice::Arp ? std::exp(-(t - attack) / (0.09 * kRate))
                : voice == Voice::Bass ? 0.6 + 0.4 * std::exp(-(t - attack) / (0.08 * kRate))
                                       : 1.0;
        else {
            // Recomputes the sustain level at lengthSamples so the release starts where the
            // sustain ended, with no jump. A bass eighth (8268.75 samples) reaches 0.6 +
            // 0.4·exp(−8136/3528) ≈ 0.64.
            const double held = voice == Voice::Arp ? std::exp(-(lengthSamples - attack) / (0.09 * kRate))
                              : voice == Voice::Bass ? 0.6 + 0.4 * std::exp(-(lengthSamples - attack) / (0.08 * kRate))
                                                     : 1.0;
            // Falls linearly from held to 0 at t = total.
            env = held * (1 - (t - lengthSamples) / release);
        }
        double v = 0;
        switch (voice) {
        case Voice::Bass: {
            const double dt = hz / kRate;
            // Saw at the note frequency plus a sine whose phase advances by half as much, an
            // octave lower.
            v = 0.7 * saw(phases[0], dt) + 0.5 * std::sin(2 * kPi * phases[1]);
            phases[0] = std::fmod(phases[0] + dt, 1.0);
            phases[1] = std::fmod(phases[1] + dt * 0.5, 1.0);
            break;
        }
        case Voice::Arp: {
            const double dt = hz / kRate;
            // Quarter-duty pulse.
            v = pulse(phases[0], dt, 0.25);
            phases[0] = std::fmod(phases[0] + dt, 1.0);
            break;
        }
        case Voice::Lead: {
            // ±0.4 % pitch wobble at 5.5 Hz, its depth ramping in over the first 0.2 s (8820
            // samples).
            const double vibrato = 1 + 0.004 * std::sin(2 * kPi * 5.5 * t / kRate) * std::min(1.0, t / (0.2 * kRate));
            for (int k = 0; k < 2; ++k) {
                const double dt = hz * detune[k] * vibrato / kRate;
                // k = 0 is a square (duty 0.5) at the exact pitch; k = 1 is a saw tuned up by the
                // factor 1.0046.
                v += 0.5 * (k == 0 ? pulse(phases[k], dt, 0.5) : saw(phases[k], dt));
                phases[k] = std::fmod(phases[k] + dt, 1.0);
            }
            break;
        }
        case Voice::Pad: {
            for (int k = 0; k < 3; ++k) {
                const double dt = hz * detune[k] / kRate;
                // Each saw is divided by 3 so the sum of three stays within one saw's range.
                v += saw(phases[k], dt) / 3;
                phases[k] = std::fmod(phases[k] + dt, 1.0);
            }
            break;
        }
        }
        // The filter state starts at 0 for every note, so the output rises from 0 at the note
        // start.
        filtered += alpha * (v - filtered);
        // The envelope and gain are applied after filtering.
        out.add(start + i, filtered * env * gain, pan);
    }
}

// 0.35 s, which is 15435 samples. The pitch starts at 140 Hz and falls towards 45 Hz. Phase is
// accumulated per sample so the changing frequency never makes the waveform jump.
void kick(Loop& out, double at, double gain)
{
    double phase = 0;
    for (int i = 0; i < int(0.35 * kRate); ++i) {
        const double t = double(i) / kRate;
        const double hz = 45 + 95 * std::exp(-t * 28);
        phase += hz / kRate;
        // A click of 0.3 falling linearly to 0 over the first 60 samples adds the attack.
        const double v = std::sin(2 * kPi * phase) * std::exp(-t * 9) + (i < 60 ? 0.3 * (1 - i / 60.0) : 0);
        out.add(std::int64_t(std::llround(at)) + i, v * gain, 0);
    }
}

// Each hit draws 8820 values from the shared noise source, one per sample.
void snare(Loop& out, double at, double gain, Random& noise)
{
    double last = 0;
    for (int i = 0; i < int(0.2 * kRate); ++i) {
        const double t = double(i) / kRate;
        const double n = noise.uniform(-1, 1);
        const double bright = n - last;  // a crude high-pass: the rattle of the wires
        last = n;
        // A noise burst decaying as exp(−22t) plus a 185 Hz tone that dies faster, as exp(−30t).
        const double v = 0.6 * bright * std::exp(-t * 22) + 0.5 * std::sin(2 * kPi * 185 * t) * std::exp(-t * 30);
        out.add(std::int64_t(std::llround(at)) + i, v * gain, 0.05);
    }
}

// length is in seconds: 0.05 gives 2205 samples.
void hat(Loop& out, double at, double gain, double length, Random& noise)
{
    double a = 0, b = 0;
    for (int i = 0; i < int(length * kRate); ++i) {
        const double t = double(i) / kRate;
        const double n = noise.uniform(-1, 1);
        const double v = n - 2 * a + b;  // second difference: only the hiss is left
        b = a;
        a = n;
        // The decay time constant is 0.3·length, so a 0.05 s hat decays with 15 ms.
        out.add(std::int64_t(std::llround(at)) + i, 0.35 * v * std::exp(-t / (length * 0.3)) * gain, 0.3);
    }
}

struct Chord {
    int root;   // bass note (MIDI)
    int third;  // semitones above the root
};
// third is 3 for the minor chords and 4 for the major ones.
constexpr Chord kAm{45, 3}, kF{41, 4}, kC{48, 4}, kG{43, 4}, kE{40, 4}, kDm{38, 3};
// Eight chords, one per bar of a section, indexed by the bar within the section.
const Chord kPhraseA[8] = {kAm, kF, kC, kG, kAm, kF, kE, kE};
const Chord kPhraseB[8] = {kDm, kAm, kF, kE, kDm, kAm, kE, kE};

struct MelodyNote {
    int bar;     // bar of the phrase, 0..7
    int eighth;  // start, in eighths of the bar
    int length;  // in eighths
    int midi;
};
const MelodyNote kMelodyA[] = {
    {0, 0, 2, 76}, {0, 2, 1, 74}, {0, 3, 1, 72}, {0, 4, 2, 74}, {0, 6, 2, 76},
    {1, 0, 3, 77}, {1, 3, 1, 76}, {1, 4, 2, 72}, {1, 6, 2, 69},
    {2, 0, 2, 67}, {2, 2, 2, 72}, {2, 4, 2, 76}, {2, 6, 2, 79},
    {3, 0, 2, 77}, {3, 2, 1, 76}, {3, 3, 1, 74}, {3, 4, 4, 71},
    {4, 0, 1, 69}, {4, 1, 1, 72}, {4, 2, 2, 76}, {4, 4, 3, 81}, {4, 7, 1, 79},
    {5, 0, 2, 77}, {5, 2, 2, 81}, {5, 4, 2, 84}, {5, 6, 2, 81},
    {6, 0, 3, 80}, {6, 3, 1, 77}, {6, 4, 2, 76}, {6, 6, 2, 74},
    {7, 0, 2, 71}, {7, 2, 2, 68}, {7, 4, 4, 64},
};
const MelodyNote kMelodyB[] = {
    {0, 0, 3, 74}, {0, 3, 1, 77}, {0, 4, 4, 81},
    {1, 0, 2, 84}, {1, 2, 1, 83}, {1, 3, 1, 81}, {1, 4, 4, 76},
    {2, 0, 2, 77}, {2, 2, 2, 79}, {2, 4, 2, 81}, {2, 6, 2, 84},
    {3, 0, 4, 83}, {3, 4, 4, 80},
    {4, 0, 2, 81}, {4, 2, 2, 77}, {4, 4, 2, 74}, {4, 6, 2, 77},
    {5, 0, 3, 76}, {5, 3, 1, 72}, {5, 4, 4, 69},
    {6, 0, 2, 71}, {6, 2, 2, 74}, {6, 4, 2, 76}, {6, 6, 2, 80},
    {7, 0, 6, 83},
};

// What plays in each 8-bar section of the loop.
struct Section {
    // Points at an 8-entry phrase; writeMusic indexes it by bar 0..7.
    const Chord* chords;
    // Kept paired with melodyCount 0, so the melody loop does not run.
    const MelodyNote* melody;  // null: no lead
    int melodyCount;
    bool kick, snare, fullHats, pad;
};

// Array length as an int, taken from the type, so each melody pointer and its count cannot drift
// apart.
template <std::size_t N>
constexpr int count(const MelodyNote (&)[N]) { return int(N); }

}  // namespace

bool writeMusic(const QString& wavPath)
{
    // 48 × 82687.5 = 3969000 frames.
    const std::size_t length = std::size_t(std::llround(kBars * kBar));
    Loop mix(length);
    // The melody goes to its own Loop so the echo below applies to it alone.
    Loop lead(length);
    // A fixed seed makes every run identical, as long as snare and hat calls keep their order.
    Random noise(99);

    // Section s covers bars s·8 to s·8+7.
    const Section sections[6] = {
        {kPhraseA, nullptr, 0, true, false, false, false},                    // intro
        {kPhraseA, kMelodyA, count(kMelodyA), true, true, true, false},       // theme
        {kPhraseA, kMelodyA, count(kMelodyA), true, true, true, true},        // theme with pads
        {kPhraseB, kMelodyB, count(kMelodyB), true, true, true, true},        // bridge
        {kPhraseA, nullptr, 0, false, false, false, true},                    // breakdown
        {kPhraseA, kMelodyA, count(kMelodyA), true, true, true, true},        // last theme
    };

    for (int s = 0; s < 6; ++s) {
        const Section& section = sections[s];
        for (int b = 0; b < 8; ++b) {
            const int bar = s * 8 + b;
            const double barStart = bar * kBar;
            const Chord chord = section.chords[b];
            const bool lastBarOfSection = b == 7;
            // The kick returns for the second half of the breakdown, bars 36 to 39.
            const bool breakdownReturns = s == 4 && b >= 4;

            // Drums.
            for (int beat = 0; beat < 4; ++beat) {
                // Fractional position; each drum helper rounds it.
                const double at = barStart + beat * kBeat;
                if (section.kick || breakdownReturns)
                    kick(mix, at, 0.85);
                // Snare on beat indices 1 and 3; the intro also gets it in bars 4 to 7.
                if ((section.snare || (s == 0 && b >= 4)) && (beat == 1 || beat == 3))
                    snare(mix, at, 0.45, noise);
                // A short hat on every off-beat eighth, louder in full sections, which also add
                // one at each beat's last sixteenth.
                hat(mix, at + kBeat / 2, section.fullHats ? 0.5 : 0.35, 0.05, noise);
                if (section.fullHats)
                    hat(mix, at + kBeat / 4 * 3, 0.22, 0.03, noise);
            }
            // Four sixteenths across beat 4, with gains 0.25, 0.33, 0.41 and 0.49. The breakdown
            // is excluded and gets its own fill below.
            if (lastBarOfSection && s != 4) {
                // A fill into the next section (bar 48's fill leads back to the start).
                for (int k = 0; k < 4; ++k)
                    snare(mix, barStart + 3 * kBeat + k * kBeat / 4, 0.25 + 0.08 * k, noise);
            }
            // Eight sixteenths across the last two beats, gains rising from 0.15 to 0.50.
            if (s == 4 && b == 7) {
                for (int k = 0; k < 8; ++k)
                    snare(mix, barStart + 2 * kBeat + k * kBeat / 4, 0.15 + 0.05 * k, noise);
            }

            // Bass: driving eighths with an octave jump.
            const int bassPattern[8] = {0, 0, 12, 0, 0, 12, 0, 7};
            // Eighths at 80 % length; even eighths play at 0.3 and odd ones at 0.22.
            for (int e = 0; e < 8; ++e) {
                // In bars 32 to 35 only eighths 0 and 4 play, each lasting 1.9 beats.
                if (s == 4 && b < 4 && e % 4 != 0)
                    continue;  // the breakdown holds long notes
                const double len = (s == 4 && b < 4) ? kBeat * 1.9 : kBeat / 2 * 0.8;
                note(mix, barStart + e * kBeat / 2, len, chord.root + bassPattern[e],
                     e % 2 == 0 ? 0.3 : 0.22, Voice::Bass, 0);
            }

            // Arpeggio: sixteenths through the chord over two octaves.
            const int tones[4] = {0, chord.third, 7, 12};
            // Index 4 stands for the root two octaves up (tones[0] + 12).
            const int order[16] = {0, 1, 2, 3, 2, 1, 2, 3, 0, 1, 2, 3, 4, 3, 2, 1};
            for (int k = 0; k < 16; ++k) {
                const int idx = order[k];
                // Example with A minor: root 45 + 24 = 69 and tones {0, 3, 7, 12}, so k = 0 plays
                // 69 and k = 12 (index 4) plays 81.
                const int semis = idx < 4 ? tones[idx] : tones[idx - 4] + 12;
                // Each note lasts 70 % of a sixteenth and alternate notes pan ±0.45. The breakdown
                // plays them louder.
                note(mix, barStart + k * kBeat / 4, kBeat / 4 * 0.7, chord.root + 24 + semis,
                     s == 4 ? 0.075 : 0.06, Voice::Arp, (k % 2) ? 0.45 : -0.45);
            }

            // Pad: the chord held for the bar.
            if (section.pad) {
                // An octave above the root: for F (root 41) the pad plays 53, 57 and 60.
                for (int semis : {12, 12 + chord.third, 19})
                    note(mix, barStart, kBar * 0.95, chord.root + semis, 0.05, Voice::Pad, 0);
            }
        }
        // Lead melody.
        for (int i = 0; i < section.melodyCount; ++i) {
            const MelodyNote& m = section.melody[i];
            // Example: kMelodyA's {4, 4, 3, 81} in section 1 falls in bar 12 and starts at
            // 12·82687.5 + 4·10335.94 ≈ 1033594.
            const double at = (s * 8 + m.bar) * kBar + m.eighth * kBeat / 2;
            // Notes sound for 92 % of their eighths, which leaves a gap before the next one.
            note(lead, at, m.length * kBeat / 2 * 0.92, m.midi, 0.16, Voice::Lead, 0);
        }
    }

    // Echo on the lead, dotted-eighth, run twice round the loop so the echo of the end lands on
    // the start as it would in a loop playing for ever.
    const std::size_t delay = std::size_t(std::llround(kBeat * 0.75));
    // Delay is 15504 samples. While i < delay, j wraps to the end of the loop, which the first
    // pass has not yet filled. The second pass recomputes every sample with those values in place.
    std::vector<float> echoL(length), echoR(length);
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < length; ++i) {
            const std::size_t j = (i + length - delay) % length;
            // Each repeat crosses to the other channel and feeds back at 0.55·0.5 = 0.275 of the
            // previous one.
            echoL[i] = float(0.55 * (lead.right[j] + echoR[j] * 0.5));  // ping-pong
            echoR[i] = float(0.55 * (lead.left[j] + echoL[j] * 0.5));
        }
    }
    // The dry lead is added at full level and the echo at 0.35.
    for (std::size_t i = 0; i < length; ++i) {
        mix.left[i] += lead.left[i] + 0.35f * echoL[i];
        mix.right[i] += lead.right[i] + 0.35f * echoR[i];
    }

    // No offset: take out the mean (a constant, so the loop stays continuous).
    double meanL = 0, meanR = 0;
    for (std::size_t i = 0; i < length; ++i) {
        meanL += mix.left[i];
        meanR += mix.right[i];
    }
    meanL /= double(length);
    meanR /= double(length);
    for (std::size_t i = 0; i < length; ++i) {
        mix.left[i] -= float(meanL);
        mix.right[i] -= float(meanR);
    }

    // Soft limit, then normalise to a little under full scale.
    double peak = 0;
    for (std::size_t i = 0; i < length; ++i) {
        // tanh keeps every sample inside ±1. The peak is taken after limiting, so a peak of 0.8
        // gives a scale of about 1.11.
        mix.left[i] = float(std::tanh(mix.left[i] * 1.2));
        mix.right[i] = float(std::tanh(mix.right[i] * 1.2));
        peak = std::max({peak, double(std::abs(mix.left[i])), double(std::abs(mix.right[i]))});
    }
    // Silence (peak 0) keeps scale 1 and avoids a division by zero.
    const double scale = peak > 0 ? 0.89 / peak : 1;
    // A few milliseconds of fade at both ends: the loop is continuous, but a player that leaves
    // a gap between two plays then meets silence, not a step.
    const std::size_t fade = std::size_t(0.006 * kRate);

    QByteArray pcm;
    // Four bytes per frame: two channels of two bytes each.
    pcm.reserve(int(length * 4));
    for (std::size_t i = 0; i < length; ++i) {
        // fade truncates to 264 samples. The gain is 0 at the first sample and full from sample
        // 264, and mirrored at the end, where the last sample is 0.
        double g = scale;
        if (i < fade)
            g *= double(i) / fade;
        // length − 1 − i counts samples from the end.
        if (length - 1 - i < fade)
            g *= double(length - 1 - i) / fade;
        for (float v : {mix.left[i], mix.right[i]}) {
            // Clamped before scaling to ±32767. Bytes go low first, left frame then right, as
            // writeWav expects.
            const auto sample = std::int16_t(std::lround(std::clamp(v * g, -1.0, 1.0) * 32767));
            pcm.append(char(sample & 0xFF));
            pcm.append(char((sample >> 8) & 0xFF));
        }
    }

    return writeWav(wavPath, pcm, 2, kRate);
}

// Builds the 44-byte canonical header in memory, followed by the samples.
bool writeWav(const QString& path, const QByteArray& pcm, int channels, int rate)
{
    auto le32 = [](quint32 v) {
        QByteArray b(4, 0);
        for (int i = 0; i < 4; ++i)
            b[i] = char((v >> (8 * i)) & 0xFF);
        return b;
    };
    auto le16 = [](quint16 v) {
        QByteArray b(2, 0);
        b[0] = char(v & 0xFF);
        b[1] = char(v >> 8);
        return b;
    };
    // Assumes 16-bit samples: stereo gives 4 bytes per frame.
    const int frameBytes = 2 * channels;
    QByteArray wav;
    // The RIFF size is the file size minus 8: the remaining header (36 bytes) plus the data.
    wav += "RIFF" + le32(quint32(36 + pcm.size())) + "WAVE";
    // A 16-byte fmt chunk, format 1 (PCM), then the byte rate (176400 for stereo at 44100), block
    // align and 16 bits per sample.
    wav += "fmt " + le32(16) + le16(1) + le16(quint16(channels)) + le32(quint32(rate)) +
           le32(quint32(rate * frameBytes)) + le16(quint16(frameBytes)) + le16(16);
    wav += "data" + le32(quint32(pcm.size())) + pcm;

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // false when the file cannot be opened or fewer bytes are written than built.
    return file.write(wav) == wav.size();
}

}  // namespace zorvan::assets
