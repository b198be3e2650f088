#pragma once
#include "net/MasterMessages.h"

#include <QString>

namespace zorvan {

class Lobby;
struct RunContext;
class PeerLink;

// The master server's relay, for two players who cannot reach each other's game port: whether
// the server offers it, the inviter's request to be paired, and the invited side's connection
// through it. The handshake decides when to invite through the relay; this object speaks to the
// server about it and hands each side's pairing to the link.
//
//   lobby -> server  "-Puente-#" nick                       pair me with that player
//   server -> lobby  "-HayPuente-#" port                    after "-OK-": the relay is offered
//                    "-PuenteListo-#" token•host•port•nick  this side invites through it
//                    "-TeBuscan-#" token•host•port•nick     that player invites this side so
//                    "-SinPuente-#" nick                    no pairing with that player now
class RelayPairing {
public:
    // The invited side's relayed connection waits this long for the invitation: the relay holds
    // a pairing 10 s for the inviter to come, who then invites at once.
    static constexpr int kInvitationWaitMs = 15'000;

    explicit RelayPairing(Lobby& lobby);

    // Logged in to a server that relays (both players then are: the other is on its list).
    bool available() const;
    // The server's offer ("-OK-" resets it to none, "-HayPuente-" sets it).
    void offered(quint16 port) { port_ = port; }
    // Asks the server to pair this side with that player.
    void ask(const QString& nick);

    // ---- The server's answers -------------------------------------------------------------------
    void ready(const net::master::Pairing& pairing);
    void sought(const net::master::Pairing& pairing);
    void refused(const QString& nick);

private:
    // Where the relay is: the host the pairing names, else the master server's own.
    QString hostOf(const net::master::Pairing& pairing) const;

    Lobby& lobby_;
    RunContext& game_;
    PeerLink& link_;
    quint16 port_ = 0;
};

}  // namespace zorvan
