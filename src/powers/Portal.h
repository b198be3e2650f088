#pragma once
#include "field/Field.h"
#include "field/TaggedTimer.h"
#include "powers/Power.h"

namespace zorvan {

class PowerContext;

namespace portal {
// Extra power 1.
inline constexpr int kGroup = 1;
// The flash of a pair after a jump: seven frames forward and back, one every 10 ms.
inline constexpr int kFlareInterval = 10;
inline constexpr int kFrames = 7;
// The pointer lands at the target portal's horizontal centre and 0.85 of its height, measured
// from the window's outer corner.
inline constexpr double kFractionX = 0.5;
inline constexpr double kFractionY = 0.85;
}  // namespace portal

// The four portal pictures of the field.
enum class WhichPortal {
    Portal1,        // the own pair (blue, orange)
    Portal2,
    PortalRemote1,  // the enemy's pair
    PortalRemote2,
};

// Portals: the first accepted F1 places portal 1 of the user's pair at the user's point, the
// second places portal 2; the enemy's screen places the enemy pair the same way. Entering a
// portal of a linked pair takes the real pointer to the other one, whosever the pair is. A jump
// disarms the pair (the Tag of its portal 1) until the pointer is reported off the portals, and
// flashes both portals of the pair (tmrPortal, tmrPortalRemote). Pum Pum rays look for the
// portals themselves; the end of a match hides them.
class Portal final : public Power {
public:
    explicit Portal(PowerContext& ctx);

    // The enemy placed a portal at Remote's place.
    void receive(const net::AttackMessage& m) override;
    // The first portal does not use the extra up; the second (or a third try) does.
    bool start(const AtaqueEnCola& record) override;
    void Descargar() override;

    // The pointer moved over a portal picture, at a field point (twips): perhaps the jump, and
    // then the position goes out as one reported from a portal.
    void MouseMove(WhichPortal entered, float X, float Y);

    const TaggedTimer<bool>& tmrPortal() const { return tmrPortal_; }
    const TaggedTimer<bool>& tmrPortalRemote() const { return tmrPortalRemote_; }
    // The frame counters of the flashes (the Tags of imgPortal1IMG and imgPortal2IMG).
    int PortalFrame() const { return portalFrame_; }
    int EnemyPortalFrame() const { return enemyPortalFrame_; }

private:
    struct PortalPair {
        Tagged<Picture, bool>& one;
        Picture& other;
        TaggedTimer<bool>& flare;
        int& frame;
    };
    PortalPair ownPair();
    PortalPair enemyPair();
    static void centre(Picture& portal, double x, double y);
    static bool place(PortalPair pair, double x, double y);
    void flareTick(PortalPair pair);

    PowerContext& ctx_;
    int portalFrame_ = 0;
    int enemyPortalFrame_ = 0;
    // Tag: the flash is closing (false: opening).
    TaggedTimer<bool> tmrPortal_;
    TaggedTimer<bool> tmrPortalRemote_;
};

}  // namespace zorvan
