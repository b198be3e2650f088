#pragma once

namespace zorvan {

// The battle played by the computer opponent: the same battle, with its artificial player told
// of the moments it reacts to. A battle without one (the game's) behaves as a person's.
class BotMode {
public:
    virtual ~BotMode() = default;
    // Both slots were drawn again (a match start, a restart or the draw countdown).
    virtual void slot1Drawn() {}
    // The enemy launched a slot-1 power (button 1 or 2) of this group.
    virtual void enemySlot1Attack(int group) { (void)group; }
    // A received attack has been handled (new enemy rays or bichitos may be on the field).
    virtual void enemyAttackReceived() {}
    // An enemy bichito's timer ticked (it may have gone if it hit).
    virtual void enemyBichitoTicked(int n) { (void)n; }
    // The restart countdown ended and a new match begins: the cursor is not parked off the
    // field, the artificial player puts it back where it starts.
    virtual void matchRestarted() {}
};

}  // namespace zorvan
