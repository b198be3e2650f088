#include "lobby/RelayPairing.h"

#include "lobby/Lobby.h"
#include "lobby/RunContext.h"

namespace zorvan {

RelayPairing::RelayPairing(Lobby& lobby) : lobby_(lobby), game_(lobby.game()), link_(lobby.link()) {}

bool RelayPairing::available() const {
    return port_ != 0 && lobby_.session().state() == MasterSession::State::LoggedIn;
}

void RelayPairing::ask(const QString& nick) { link_.Send(net::master::buildPuente(nick), true); }

QString RelayPairing::hostOf(const net::master::Pairing& pairing) const {
    return pairing.host.isEmpty() ? game_.settings.masterHost : pairing.host;
}

void RelayPairing::ready(const net::master::Pairing& pairing) {
    lobby_.handshake().relayReady(pairing.nick, hostOf(pairing), pairing.port, pairing.token);
}

// A player invites this side through the relay: taken only when this side could show an
// invitation that came in now; otherwise the pairing runs out at the relay and the inviter hears
// of it there.
void RelayPairing::sought(const net::master::Pairing& pairing) {
    const Handshake& h = lobby_.handshake();
    if (!available() || lobby_.matchShown() || link_.connectingOut() || link_.peerAttachedIn() || h.invitation() ||
        h.outgoing() != Handshake::Outgoing::None || lobby_.single().waiting() || game_.BajoConsumo())
        return;
    link_.joinRelay(hostOf(pairing), pairing.port, pairing.token, kInvitationWaitMs);
}

void RelayPairing::refused(const QString& nick) { lobby_.handshake().relayRefused(nick); }

}  // namespace zorvan
