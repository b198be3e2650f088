// The game's dispatcher and the invitation handshake: inviting by address or by a listed nick,
// the invitation on display, accepting and refusing it, the acceptance on the inviting side, and
// opening and closing the match.
//
// The handshake on the wire (each line one message, ended by the frame marker):
//   inviter -> invited   "Ð#" nick "|" version "|" health code "|" interval code "|" extras code
//   invited -> inviter   "Ê#" nick                       (accepted: both open the battle)
// A refusal is a closed connection, nothing else. Every nick the handshake sends has been
// through the nick filter, so no "#", "|" or frame marker typed into the nick box can make the
// other side drop the message.
#include "lobby/Game.h"
#include "lobby/Lobby.h"
#include "lobby/Texts.h"
#include "net/MatchConditions.h"
#include "net/Messages.h"
#include "net/Protocol.h"
#include "net/Socket.h"

namespace zorvan {

namespace {

// The name the lobby and the battle show for it.
constexpr QStringView kBot = u"Bot";

// A nick target of the invitation box: "{" nick "}".
bool isNickTarget(const QString& target) {
    return target.size() >= 2 && target.startsWith(u'{') && target.endsWith(u'}');
}

}  // namespace

// ---- The dispatcher -----------------------------------------------------------------------------

void Lobby::ProcesarMensaje(const QString& piece) {
    if (onPeerMessage) onPeerMessage(piece);
}

void Lobby::ProcesarServidor(const QString& piece) {
    if (onMasterMessage) onMasterMessage(piece);
}

void Lobby::Dispatch(const QString& piece) {
    // While the battle window is shown every message is the battle's (it ignores invitations);
    // the catalogue reads it (a chat line may hold "#" itself).
    if (battle_ && battle_->isShown()) {
        battle_->dispatch(net::parsePiece(piece));
        return;
    }
    // In the lobby exactly one "#": empty pieces, the SpaceReply and pieces cut short go.
    const std::optional<net::Piece> p = net::splitPiece(piece);
    if (!p) return;
    switch (net::Code(p->code.unicode())) {
    case net::Code::Invite: ReceiveInvitation(p->payload); break;
    case net::Code::Accept: ReceiveAcceptance(p->payload); break;
    default: break;  // battle messages while the lobby is shown
    }
}

// ---- Inviting -----------------------------------------------------------------------------------

QString Lobby::inviteButtonCaption() const {
    switch (outgoing_) {
    case Outgoing::Connecting: return texts::kConnecting.toString();
    case Outgoing::WaitingAnswer: return texts::kWaitingAnswer.toString();
    default: return texts::kSendInvitation.toString();
    }
}

// The nick box must hold something the handshake can send; the box keeps the filtered nick.
bool Lobby::ValidateNick() {
    const QString nick = filteredNick();
    setNick(nick);
    if (nick.isEmpty()) {
        MarcarNick();
        focus(Focus::Nick);
        return false;
    }
    return true;
}

void Lobby::Invite(const QString& host) {
    outgoing_ = Outgoing::Connecting;
    link_.wsC->close();
    notify();
    link_.wsC->connectToHost(host, static_cast<quint16>(game_.settings.peerPort));
}

void Lobby::cmdEnviar_Click() {
    // An attempt under way, or a peer attached to this side: the click cancels.
    if (link_.connectingOut() || link_.peerAttachedIn()) {
        link_.closePeers();
        Restart(false);
        return;
    }
    const QString target = inviteTarget_;
    if (target.isEmpty()) {
        focus(Focus::InviteTarget);
        notify();
        return;
    }
    if (!isNickTarget(target)) {
        if (!ValidateNick()) return;
        Invite(target);
        return;
    }

    // A player of the list, by nick: only while on the master server, only someone who can take
    // connections, never oneself.
    const QString nick = target.mid(1, target.size() - 2);
    if (nick_.isEmpty()) {
        MarcarNick();
        focus(Focus::Nick);
        return;
    }
    const ListedPlayer* player = players.findFirst(nick);
    if (master_ != Master::LoggedIn || !player || !player->takesConnections() || nick == nick_) {
        focus(Focus::InviteTarget);
        notify();
        return;
    }
    if (!ValidateNick()) return;
    // Two players behind one router share the public address: they meet on the network one.
    const QString shared = player->publicAddress();
    Invite(publicAddress_ == shared ? player->networkAddress() : shared);
}

// wsC is connected and no peer came in meanwhile: the invitation goes out.
void Lobby::wsC_Connect() {
    const net::MatchCodes& c = preferences_.codes();
    Send(net::buildInvite(filteredNick(), game_.VersionJuego, c.health, c.interval, c.extras), false);
    outgoing_ = Outgoing::WaitingAnswer;
    notify();
}

// ---- The invited side ---------------------------------------------------------------------------

// A refusal is silent: the connection closes, the lobby resets, the other side sees the close.
// An invitation comes in on wsS; one sent back over this side's own wsC (no game does that)
// closes that connection too, instead of leaving it open behind a reset lobby.
void Lobby::Refuse() {
    link_.closePeers();
    Restart(false);
}

void Lobby::ReceiveInvitation(const QString& payload) {
    const std::optional<net::InviteMessage> invitation = net::readInvite(payload);
    if (!invitation) {  // not exactly five fields
        Refuse();
        return;
    }
    const bool bot = waitingForBot();
    if (bot && invitation->nick != net::kBotNick) {
        Refuse();
        return;
    }
    if (net::readWhole(invitation->version) != std::optional<int>(game_.VersionJuego) ||
        (game_.BajoConsumo() && !bot)) {
        Refuse();
        return;
    }
    // Codes are checked before the lobby changes tabs, so a refused invitation leaves it alone.
    // An invitation without a nick could never be taken down again: refused as well.
    const std::optional<net::MatchCodes> codes =
        net::readCodes(invitation->healthCode, invitation->intervalCode, invitation->extrasCode);
    if (!codes || invitation->nick.isEmpty()) {
        Refuse();
        return;
    }
    if (!bot) singlePlayer_ = false;

    if (bot) {
        endBotWait();
        invitation_ = Invitation{kBot.toString(), net::describeConditions(*codes), *codes};
        cmdAceptar_Click();
        if (battle_ && battle_->isShown()) battle_->setBot(true);
        return;
    }
    tab_ = Tab::Invitations;
    invitation_ = Invitation{invitation->nick, net::describeConditions(*codes), *codes};
    notify();
    emit invitationArrived();
}

void Lobby::cmdAceptar_Click() {
    if (!ValidateNick()) return;  // the invitation stays on display
    if (!invitation_) return;     // nothing on display
    link_.wsM->close();
    Send(net::buildAccept(filteredNick()), false);
    game_.state.Condiciones = net::toCondiciones(invitation_->codes);
    OpenMatch(invitation_->nick);
}

void Lobby::cmdCancelar_Click() { Refuse(); }

// A connection that came in and sent nothing the lobby shows may be closed for its silence.
bool Lobby::incomingIsIdle() const { return !invitation_ && !(battle_ && battle_->isShown()); }

// ---- The inviting side --------------------------------------------------------------------------

void Lobby::ReceiveAcceptance(const QString& payload) {
    const std::optional<net::AcceptMessage> acceptance = net::readAccept(payload);
    if (outgoing_ != Outgoing::WaitingAnswer || !acceptance || acceptance->nick.isEmpty()) {
        // Not waiting for it: the connection that carried it ends, whichever socket that is.
        if (link_.peerAttachedIn()) {
            link_.wsS->close();
            link_.Escuchar();
        }
        link_.wsC->close();
        Restart(false);
        return;
    }
    link_.wsM->close();
    // The invited side decoded the codes of these same menus, which stayed shut meanwhile.
    game_.state.Condiciones = preferences_.condiciones();
    OpenMatch(acceptance->nick);
}

// ---- The match ----------------------------------------------------------------------------------

// The lobby hides and the battle window opens. A match against a person: the score counts again
// even after a match against the Bot.
void Lobby::OpenMatch(QString enemy) {
    lobbyShown_ = false;
    tmrIPCheck.setEnabled(false);
    master_ = Master::Offline;
    outgoing_ = Outgoing::None;
    invitation_.reset();
    notify();
    if (!battle_) return;
    battle_->setBot(false);
    battle_->AbrirBatalla(filteredNick(), enemy);
}

// The one way a match ends: the battle window unloads, both peer sockets close (the listening
// one listens again), the lobby shows, and the state shared with the battle is cleared.
void Lobby::EndMatch() {
    battle_->closeWindow();
    link_.closePeers();
    lobbyShown_ = true;
    tmrIPCheck.setEnabled(true);
    game_.state.resetPeer();
}

void Lobby::battleWindowClosed() {
    if (battle_ && battle_->isShown()) EndMatch();
    Restart(false);
}

void Lobby::Send(const QString& Data, bool MainServer) {
    link_.Send(Data, MainServer);
}

}  // namespace zorvan
