// The lobby's side of the local network: what this game announces there and when, and inviting a
// game heard there. LanPlayers does the sending, listening and listing.
#include "lobby/Lobby.h"
#include "lobby/RunContext.h"

#include <QRandomGenerator>

namespace zorvan {

void Lobby::startLan() {
    if (game_.settings.lanPort <= 0) return;
    // The id only tells this run's announcements from the others': it comes from the system's
    // generator, not from the game's seeded one, so two games started alike still differ.
    const std::uint64_t id = QRandomGenerator::system()->generate64();
    LanPlayers::Network network;
    network.port = static_cast<quint16>(game_.settings.lanPort);
    lan_ = std::make_unique<LanPlayers>(game_.clock, game_.VersionJuego, id, network);
    connect(lan_.get(), &LanPlayers::changed, this, &Lobby::changed);
}

// The LanPlayers exists only from the end of the load step on.
void Lobby::followLan() {
    if (!lan_) return;
    lan_->setAnnouncement(nick_.filtered(), QString::number(score_.value()), address_.connectivity(),
                          static_cast<quint16>(game_.settings.peerPort));
    // A game in a match cannot be invited; in the low-consumption mode it refuses every player.
    lan_->setAnnouncing(lobbyShown_ && !game_.BajoConsumo());
}

void Lobby::lsvLan_DblClick(int entry) {
    if (!lan_ || entry < 0 || entry >= lan_->entries().size()) return;
    if (singlePlayer_ || link_.connectingOut() || link_.peerAttachedIn()) return;
    if (!ValidateNick()) return;
    const LanPlayer& player = lan_->entries()[entry];
    chooseTab(Tab::Invitations);
    handshake_.inviteAddress(player.address.toString(), player.port);
}

}  // namespace zorvan
