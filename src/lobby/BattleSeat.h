#pragma once
#include <QString>

#include "net/Messages.h"

namespace zorvan {

// What a battle reaches in the lobby that opened its match: the peer, the end of the match and
// the score. The lobby is the one implementer; tests record.
class MatchOwner {
public:
    virtual ~MatchOwner() = default;
    // One message to the peer (without its frame marker).
    virtual void sendToPeer(const QString& message) = 0;
    // The player closed the battle window: the match ends, the lobby comes back.
    virtual void battleWindowClosed() = 0;
    // A match against a person ended: +1 won, -1 lost.
    virtual void recordResult(int delta) = 0;
};

// The battle's seat in the lobby: what the lobby asks of the battle it holds, with a window (the
// game's frmGame) or without one (tests and the fuzz target). The lobby opens and ends every
// match; the battle sends through its MatchOwner and reports a player's close of its window
// there, and the lobby then ends the match through closeWindow.
class BattleSeat {
public:
    virtual ~BattleSeat() = default;
    virtual bool isShown() const = 0;
    // Unloads the window: the match is over (the lobby has ended it).
    virtual void closeWindow() = 0;
    // Opens a match with Condiciones already filled and the lobby already hidden.
    virtual void AbrirBatalla(const QString& ownNick, const QString& enemyNick) = 0;
    // The opponent is the computer opponent (its matches leave the stored score alone).
    virtual void setBot(bool bot) = 0;
    // A peer message for the battle. False when the window is hidden: the lobby takes the
    // message (invitations and acceptances). While it is shown every message ends here.
    virtual bool dispatch(const net::Message& message) = 0;
};

}  // namespace zorvan
