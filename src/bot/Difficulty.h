#pragma once
#include <QStringView>

#include <cstdint>

namespace zorvan::bot {

// How strong the computer opponent plays: one row per level, chosen by the first field of its
// command line. Steps are twips per tick of the player's timer, pauses are ticks.
struct DificultadBot {
    std::int16_t PasoMinBase;       // smallest step
    std::int16_t PasoMaxBase;       // largest step
    std::uint8_t VeRayo;            // a received ray is noticed when a 1..10 draw is at most this
    std::uint8_t VeBichito;         // the same for a received bichito
    std::uint8_t PausaAtaque;       // ticks between slot-1 attacks, more than
    std::uint8_t DescuentoDaleDale; // the Dale Dale count taken off per position sent
    std::uint8_t PausaGolpeLoco;    // extra ticks before a Golpe loco blow
    std::uint8_t ExtraGolpeLoco;    // step bonus while the own slot 1 is Golpe loco
    std::uint8_t ExtraHuida;        // step bonus while fleeing a Golpe loco enemy
};

enum class Level : int { Facil = 1, Normal = 2, Dificil = 3 };

inline constexpr DificultadBot kDificultades[3] = {
    {30, 40, 7, 6, 16, 1, 7, 5, 35},   // Fácil
    {40, 50, 8, 9, 13, 2, 5, 15, 50},  // Normal
    {50, 60, 11, 8, 7, 2, 0, 25, 60},  // Difícil
};

inline constexpr const DificultadBot& dificultad(Level level) {
    return kDificultades[static_cast<int>(level) - 1];
}

// The level's word, as the lobby shows it.
inline constexpr QStringView levelWord(Level level) {
    switch (level) {
    case Level::Facil: return u"Fácil";
    case Level::Dificil: return u"Difícil";
    default: return u"Normal";
    }
}

}  // namespace zorvan::bot
