#pragma once
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace zorvan {

// The off-field position, in twips on both axes: the enemy cursor is parked there while the enemy
// is absent, and a player whose battle window is not in front is reported there.
inline constexpr float PosFuera = -555.0f;

// One special or extra attack launched by this player and not yet accepted by the enemy.
struct AtaqueEnCola {
    float X = 0.0f;  // launch position, twips
    float Y = 0.0f;
    std::int16_t GrupoAtaque = 0;  // 0..2 within the slot's table
    std::int16_t Button = 0;       // 4 special, 5 extra; 0 in a blank record

    friend bool operator==(const AtaqueEnCola&, const AtaqueEnCola&) = default;
};

// One power of a slot's catalogue.
struct CatalogueEntry {
    QString name;
    QString description;
    int damage = 0;  // health points per hit (Dale Dale: per second)
};

using TablaAtaque = std::array<CatalogueEntry, 3>;

// The catalogue of slot "Ataque 1" (left and right click) and of slot "Ataque 2" (middle click).
TablaAtaque slot1Catalogue();
TablaAtaque slot2Catalogue();

// The state shared by the lobby and the battle for the whole run of a program. The program's
// context object owns one; the lobby and the battle hold a reference to it. Two of these can live
// side by side (two games in one test process).
struct SharedState {
    // Own cursor position as last sent to the peer, twips; PosFuera when none.
    float PosLocalX = PosFuera;
    float PosLocalY = PosFuera;

    // Agreed match conditions: (0) maximum health "100"/"200"/"300"; (1) seconds between power
    // draws "30"/"20"/"10"/"60"; (2) extra powers "1" on, "0" off. Empty outside a match.
    std::array<QString, 3> Condiciones;

    // Special and extra attacks launched and not yet accepted. Records 0 and 1 are blank; the
    // first launch of a match gets number 2. Number 0 means "no queued attack".
    std::vector<AtaqueEnCola> ColaAtaques = std::vector<AtaqueEnCola>(2);

    // Low-consumption mode (command line "low"): plain black field, no flashes, lower caps.
    bool BajoConsumo = false;

    // The power catalogue; filled with the game's powers from the start and never changed.
    TablaAtaque TablaAtaque1 = slot1Catalogue();
    TablaAtaque TablaAtaque2 = slot2Catalogue();

    // Back to the two blank records (match start, restart, the lobby's full reset).
    void resetAttackQueue() { ColaAtaques.assign(2, AtaqueEnCola{}); }

    // Highest number in ColaAtaques (1 right after a reset).
    int lastQueuedNumber() const { return static_cast<int>(ColaAtaques.size()) - 1; }

    // The peer part of the lobby's full reset: no cursor, no conditions, an empty queue.
    void resetPeerState() {
        PosLocalX = PosFuera;
        PosLocalY = PosFuera;
        Condiciones = {};
        resetAttackQueue();
    }
};

}  // namespace zorvan
