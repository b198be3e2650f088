#pragma once
#include <array>

namespace zorvan {

// The game's sound effects: short WAV files of "#res", drawn by the assets generator like the
// pictures. The battle and the lobby name an effect; the program's player turns it into sound.
enum class Sound {
    ShotPumPum,     // the own launches, one per attack
    ShotBichito,
    ShotGolpeLoco,
    ShotFiiium,
    ShotDaleDale,
    ShotPunchi,
    ShotExtra,      // invisibility, telekinesis and the portals
    EnemyShot,      // an enemy attack reached this side
    HitTaken,       // the own health dropped
    HitGiven,       // the enemy's health dropped
    Win,
    Loss,
    Countdown,      // each of the restart countdown's last seconds
    Invitation,     // an invitation arrived in the lobby
    ChatLine,       // a chat line arrived from the peer
};

namespace sounds {

inline constexpr int kCount = static_cast<int>(Sound::ChatLine) + 1;

// The file of each effect in "#res", by the enum's order.
inline constexpr std::array<const char*, kCount> kFiles{
    "sfx-pumpum.wav",  "sfx-bichito.wav",  "sfx-golpeloco.wav", "sfx-fiiium.wav",
    "sfx-daledale.wav", "sfx-punchi.wav",  "sfx-extra.wav",     "sfx-enemyshot.wav",
    "sfx-hittaken.wav", "sfx-hitgiven.wav", "sfx-win.wav",      "sfx-loss.wav",
    "sfx-countdown.wav", "sfx-invitation.wav", "sfx-chat.wav",
};

inline constexpr const char* fileOf(Sound s) { return kFiles[static_cast<std::size_t>(s)]; }

// The format every effect is written in and the player expects: 16-bit signed mono PCM.
inline constexpr int kSampleRate = 44100;

}  // namespace sounds
}  // namespace zorvan
