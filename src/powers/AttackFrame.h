#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "field/Field.h"
#include "field/SharedState.h"
#include "field/TaggedTimer.h"
#include "net/Messages.h"
#include "powers/Power.h"
#include "shared/Sounds.h"

namespace zorvan {

class PowerContext;
class Powers;

namespace attack_rules {
// Button of each input: left and right click fire slot 1, the middle click slot 2, F1 the extra.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;
inline constexpr int kExtraKey = 5;
// Half the side of the square around the enemy cursor where Pum Pum, Bichito and Fiiium cannot be
// fired (the bounds belong to it).
inline constexpr double kZonaCercana = 1200;
// The rising flash of Dale Dale, invisibility and telekinesis.
inline constexpr int kRisingFlashInterval = 11;
inline constexpr double kRisingFlashRise = 100;
}  // namespace attack_rules

// The kinds of power by input; a power is (kind, GrupoAtaque 0..2).
enum class PowerKind {
    Infinite,  // left or right click: Pum Pum, Bichito, Golpe loco
    Special,   // middle click: Fiiium, Dale Dale, Punchi
    Extra,     // F1: Invisibilidad, Portal, Telequinesis
};

// The conditions that refuse an attack, as bits of the gating table. The restart countdown and a
// running telekinesis refuse everything and are not in the table.
namespace condition {
inline constexpr unsigned kPunchiWave = 1u << 0;             // a Punchi wave runs on either side
inline constexpr unsigned kZonaCercana = 1u << 1;           // the point is near the enemy cursor
inline constexpr unsigned kCave = 1u << 2;                 // the Punchi cave is shown
inline constexpr unsigned kOwnInvisibility = 1u << 3;   // tmrInvisibilidad
inline constexpr unsigned kEnemyInvisibility = 1u << 4;   // tmrInvisibilidadRemote
inline constexpr unsigned kDaleDaleCurse = 1u << 5;              // the own Dale Dale curse
inline constexpr unsigned kRemoteOffField = 1u << 6;           // the enemy cursor is off the field
}  // namespace condition

// One row of the gating table: which conditions refuse a launch (the attacker's click or F1), a
// reception (the victim's acceptance) and a start (the attacker's copy once accepted).
struct AttackRule {
    PowerKind kind;
    int group;
    unsigned launch;
    unsigned receive;
    unsigned start;
};

// The gating table, one row per power.
const std::array<AttackRule, 9>& gatingTable();
const AttackRule* ruleOf(PowerKind kind, int group);

// The sound of an own launch: one per attack power (kind, group), one for every extra power.
Sound shotSound(PowerKind kind, int group);

// The attack frame: launch by mouse (Atacar) and by F1 (launchExtra), reception (RecibirAtaque)
// with its acknowledgement, the start of an accepted special or extra (Atacar2), the gating
// table over the state of both players, the attack queue ColaAtaques, and the rising flash
// imgRayito. The powers register under their kind and group and do the rest.
class AttackFrame {
public:
    // powers: the units registered here, asked for the conditions they own (telekinesis,
    // the Punchi wave, invisibility, the Dale Dale curse).
    AttackFrame(PowerContext& ctx, const Powers& powers);
    AttackFrame(const AttackFrame&) = delete;
    AttackFrame& operator=(const AttackFrame&) = delete;

    // A power takes its place in the frame (one per kind and group; a later one replaces it).
    void add(PowerKind kind, int group, Power& power);
    Power* powerAt(PowerKind kind, int group) const;

    // ---- The four entries ----------------------------------------------------------------------
    // A mouse button pressed over the field at a field point (twips).
    void Atacar(int button, float X, float Y);
    // F1: the chosen extra power at (PosLocalX, PosLocalY).
    void launchExtra();
    // An AttackMessage the dispatcher accepted; Remote already stands at the launch point.
    void RecibirAtaque(const net::AttackMessage& m);
    // The victim accepted the launch with this number.
    void Atacar2(int numId);

    // ---- The conditions ------------------------------------------------------------------------
    bool telekinesisRunning() const;  // either player's telekinesis runs
    bool punchiWave() const;
    bool caveShown() const;
    bool ownInvisibility() const;
    bool enemyInvisibility() const;
    bool daleDaleCurse() const;
    bool specialUsed() const;  // lblMedio is grey
    bool extraUsed() const;     // imgPoderExtra has none
    // (X, Y) within attack_rules::kZonaCercana of Remote's corner, bounds included.
    bool ZonaCercana(double X, double Y) const;
    bool remoteOffField() const;
    // The conditions of `mask` that hold at the point (X, Y).
    unsigned holding(unsigned mask, double X, double Y) const;

    // ---- Shared by the powers ------------------------------------------------------------------
    // The rising flash at a point of use: it rises from above the point and leaves at the top.
    void risingFlash(double X, double Y);
    const Picture& imgRayito() const { return imgRayito_; }
    const Timer& tmrRayito() const { return tmrRayito_; }
    // The restart countdown's title back in the title line (a power found the countdown running).
    void restoreCountdownTitle();

    // The window is unloaded: the flash is hidden and stopped; the powers are the caller's.
    void Descargar();
    void visitPictures(const PictureVisitor& visitor) const;

private:
    void tmrRayitoTimer();
    static std::optional<PowerKind> kindOfButton(int button);

    PowerContext& ctx_;
    const Powers& units_;
    std::array<std::array<Power*, 3>, 3> powers_{};  // by PowerKind, then group
    Picture imgRayito_;
    Timer tmrRayito_;
};

}  // namespace zorvan
