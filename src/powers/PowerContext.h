#pragma once
#include <QString>

#include "field/Field.h"
#include "field/SharedState.h"
#include "field/TaggedTimer.h"
#include "powers/PowerCounters.h"
#include "shared/Clock.h"
#include "shared/Random.h"
#include "shared/Sounds.h"
#include "shared/Units.h"

namespace zorvan {

// Everything the powers ask of the battle they run in: the one way a power reaches back to the
// battle. The battle implements it and hands itself to the powers it owns; the powers' tests
// plug in a recorder. The powers read and write the field model directly (positions,
// pictures, the title line, the slot colours); every other effect on the battle goes through here.
class PowerContext {
public:
    virtual ~PowerContext() = default;

    virtual Field& field() = 0;
    virtual SharedState& state() = 0;
    virtual PowerCounters& counters() = 0;
    virtual Clock& clock() = 0;
    // The battle's seeded generator (the bichito paths).
    virtual Random& random() = 0;

    // tmrRestart runs: a match has just ended; nothing is launched, accepted or applied.
    virtual bool restartRunning() const = 0;
    // The countdown title a power puts back when it finds the countdown running.
    virtual QString countdownTitle() const = 0;
    // The own health as the health label shows it.
    virtual int ownHealth() const = 0;

    // The own player is hit: lowers the health, reports it to the peer, loses at 0. Ignored
    // while the restart countdown runs.
    virtual void AplicarDanio(int damage) = 0;
    // The short flash of the field.
    virtual void Efectito() = 0;
    // A sound effect for what just happened on the field; the battle plays it when the player
    // has the sound on.
    virtual void playSound(Sound sound) { (void)sound; }
    // A peer message without its frame marker; dropped during the restart countdown unless chat.
    virtual void send(const QString& message) = 0;

    virtual TwipsPerPixel twipsPerPixel() = 0;
    // Moves the real mouse pointer to a field point (twips).
    virtual void movePointer(double xTwips, double yTwips) = 0;
    // The own pointer's position report (the battle's MandarPos); Portal: reported by a portal.
    virtual void MandarPos(float X, float Y, bool Portal) {
        (void)X;
        (void)Y;
        (void)Portal;
    }
    // Whether a picture file of "#res" can be shown (the wave frames).
    virtual bool hasPicture(const QString& file) = 0;
    // The background flashing of the field while a cave waits.
    // An enemy bichito of this number finished a tick of its timer and is still on the field
    // unless it just hit (the computer opponent looks at it then).
    virtual void enemyBichitoTicked(int n) { (void)n; }
    virtual TaggedTimer<int>& tmrBackEffect() = 0;
};

}  // namespace zorvan
