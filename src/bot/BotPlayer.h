#pragma once
#include "battle/BotMode.h"
#include "bot/Difficulty.h"
#include "shared/Clock.h"
#include "shared/HitTest.h"
#include "shared/Random.h"

#include <cstdint>
#include <map>

namespace zorvan {
class Battle;
}

namespace zorvan::bot {

// The computer opponent's artificial player: it has no mouse, so on every tick of its own timer
// (tmrBot, one clock quantum) it chooses where its cursor goes and walks it there a step at a
// time, sending every move to the game as a mouse would. It plays the battle it is given and
// reaches the game only through that battle.
//
// The plan per slot-1 power: with Pum Pum it stays level with the enemy at shooting distance,
// with Bichito it circles the enemy (radius 1600 twips), with Golpe loco it chases. An enemy
// holding Golpe loco is fled from; during an enemy Punchi it heads for the cave.
class BotPlayer final : private BotMode {
public:
    BotPlayer(Battle& battle, const DificultadBot& level, std::uint64_t seed);
    BotPlayer(Battle& battle, const DificultadBot& level);
    ~BotPlayer() override;
    BotPlayer(const BotPlayer&) = delete;
    BotPlayer& operator=(const BotPlayer&) = delete;

    // Puts the cursor at a field point now (clamped to the field, and kept inside the cave while
    // an enemy Punchi counts down) and tells the game.
    void MoverBot(float X, float Y);
    // Aims at the orbit point around (X, Y).
    void RecalcularDestinoGiro(float X, float Y);
    void FijarDestinoX(float V);
    void FijarDestinoY(float V);
    bool LlegoADestino() const;
    bool EnemigoVisible() const;
    // The cursor to the middle of the field (a match opens).
    void moveToCentre();

    // ---- State (tests and the decisions read it) -----------------------------------------------
    float DestinoX = 0;
    float DestinoY = 0;
    bool HaciaGiro = false;
    float AnguloGiro = 0;
    bool Esquivando = false;
    int PoderEnemigo = 0;
    int TicksMovimiento = 0;
    int TicksRampa = 0;
    int PasoMinObjetivo = 0;
    int PasoMaxObjetivo = 0;
    int PasoMin = 0;
    int PasoMax = 0;
    int TicksAtaque = 0;
    bool ChoqueArr = false, ChoqueAba = false, ChoqueIzq = false, ChoqueDer = false;
    // The dodge ring around the cursor: only the rectangles matter.
    Box colArr, colAba, colIzq, colDer;

    const DificultadBot& level() const { return level_; }
    Random& random() { return random_; }
    Timer& tmrBot() { return tmrBot_; }
    // Whether the Bot noticed the enemy's ray (Pum Pum) of this number; rays it did not notice
    // still hurt it, they are only left out of its dodges.
    bool rayNoticed(int n) const;
    bool bichitoNoticed(int n) const;
    // A dodge: Kind 0 for rays, 1 for bichitos; the flags say which ring boxes are threatened.
    void Esquivar(int Kind, bool Arr, bool Aba, bool Izq, bool Der);

private:
    void slot1Drawn() override;
    void enemySlot1Attack(int group) override;
    void matchRestarted() override;
    void enemyAttackReceived() override;
    void enemyBichitoTicked(int n) override;

    void tmrBotTimer();
    void tmrEsquivarRayTimer();
    // Tests a threat against the four ring boxes.
    void threatens(const Box& threat, bool& arr, bool& aba, bool& izq, bool& der) const;
    bool plan();  // false: the flee skipped the hide step
    void hide();
    void rampSteps();
    bool step();
    void jitter();
    void attack();
    void placeRing(float X, float Y);
    float clampToCave(float v, bool vertical) const;
    bool caveLocked() const;
    std::optional<int> slot1() const;
    bool punchiRemoteRunning() const;
    bool punchiRemoteCounting() const;
    void randomDestination();
    void caveDestination();
    int random(int lower, int upper);

    Battle& battle_;
    const DificultadBot level_;
    Random random_;
    bool punchiSeen_ = false;  // an enemy Punchi ran on the last tick
    // The noticed flag of each received ray, by its number (drawn once, when it arrives).
    std::map<int, bool> raysNoticed_;
    int lastRay_ = 0;
    std::map<int, bool> bichitosNoticed_;
    int lastBichito_ = 0;
    // Declared in firing order: the ray check sets the flags the movement reads in the same quantum.
    Timer tmrEsquivarRay_;
    Timer tmrBot_;
};

}  // namespace zorvan::bot
