// The invitation handshake: inviting by address or by a listed nick, the invitation on display,
// accepting and refusing it, and the acceptance on the inviting side.
#include "lobby/Handshake.h"

#include "lobby/Lobby.h"
#include "lobby/RunContext.h"
#include "lobby/Texts.h"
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

Handshake::Handshake(Lobby& lobby)
    : lobby_(lobby),
      game_(lobby.game()),
      link_(lobby.link()),
      tmrDeadline_(lobby.game().clock, kConnectMs, [this] { deadline_Timer(); }) {}

void Handshake::clear() {
    outgoing_ = Outgoing::None;
    invitation_.reset();
    relayed_ = false;
    fallbackNick_.clear();
    tmrDeadline_.setEnabled(false);
}

void Handshake::deadline_Timer() {
    const Outgoing was = outgoing_;
    const QString address = relayed_ ? invitedNick_ : invitedAddress_;
    const bool relayed = relayed_;
    tmrDeadline_.setEnabled(false);
    if (was == Outgoing::None) return;
    if (was == Outgoing::Connecting && fallBackToRelay()) return;
    link_.closePeers();
    lobby_.Restart(false);
    if (was == Outgoing::Connecting)
        lobby_.notice().show(relayed ? LobbyNotice::relayFailed(address) : LobbyNotice::nobodyAt(address));
    else
        lobby_.notice().show(LobbyNotice::noAnswerFrom(address));
}

// ---- Through the relay --------------------------------------------------------------------------

void Handshake::pairThroughServer(QString nick) {
    outgoing_ = Outgoing::Connecting;
    relayed_ = true;
    fallbackNick_.clear();
    invitedNick_ = nick;
    invitedAddress_.clear();
    tmrDeadline_.setInterval(kPairingMs);
    tmrDeadline_.restart();
    link_.wsC->close();
    lobby_.relay().ask(nick);
    lobby_.notice().show(texts::kConnectingThroughServer.toString());
    lobby_.notify();
}

bool Handshake::fallBackToRelay() {
    if (outgoing_ != Outgoing::Connecting || relayed_ || fallbackNick_.isEmpty() || !lobby_.relay().available() ||
        link_.peerAttachedIn())
        return false;
    pairThroughServer(fallbackNick_);
    return true;
}

bool Handshake::pairingWith(const QString& nick) const {
    return outgoing_ == Outgoing::Connecting && relayed_ && nick == invitedNick_;
}

void Handshake::relayReady(const QString& nick, const QString& host, quint16 port, const QString& token) {
    if (!pairingWith(nick) || link_.connectingOut()) return;
    link_.connectRelayed(host, port, token);
}

void Handshake::relayRefused(const QString& nick) {
    if (!pairingWith(nick) || link_.connectingOut()) return;
    link_.closePeers();
    lobby_.Restart(false);
    lobby_.notice().show(LobbyNotice::relayFailed(nick));
}

// ---- Inviting -----------------------------------------------------------------------------------

QString Handshake::inviteButtonCaption() const {
    switch (outgoing_) {
    case Outgoing::Connecting: return texts::kConnecting.toString();
    case Outgoing::WaitingAnswer: return texts::kWaitingAnswer.toString();
    default: return texts::kSendInvitation.toString();
    }
}

bool Handshake::invitationPreferencesOpen() const {
    // Read from the state, never from the caption, which is in the player's language.
    return net::MatchPreferences::opensDuringInvitation(outgoing_ != Outgoing::None);
}

void Handshake::Invite(const QString& host, quint16 port, const QString& nick) {
    outgoing_ = Outgoing::Connecting;
    relayed_ = false;
    invitedAddress_ = host;
    invitedNick_ = nick;
    // A listed player who does not answer in time may still be reached through the relay.
    fallbackNick_ = !nick.isEmpty() && lobby_.relay().available() ? nick : QString();
    tmrDeadline_.setInterval(fallbackNick_.isEmpty() ? kConnectMs : kDirectMs);
    tmrDeadline_.restart();
    link_.wsC->close();
    lobby_.notify();
    link_.wsC->connectToHost(host, port ? port : static_cast<quint16>(game_.settings.peerPort));
}

void Handshake::inviteAddress(const QString& address, quint16 port) {
    inviteTarget_ = address;
    Invite(address, port);
}

void Handshake::cmdEnviar_Click() {
    lobby_.notice().clear();
    // An attempt under way (a pairing through the relay too, before wsC connects), or a peer
    // attached to this side: the click cancels.
    if (link_.connectingOut() || link_.peerAttachedIn() || (relayed_ && outgoing_ != Outgoing::None)) {
        link_.closePeers();
        lobby_.Restart(false);
        return;
    }
    const QString target = inviteTarget_;
    if (target.isEmpty()) {
        lobby_.focus(Lobby::Focus::InviteTarget);
        lobby_.notify();
        return;
    }
    if (!isNickTarget(target)) {
        if (!lobby_.ValidateNick()) return;
        Invite(target);
        return;
    }

    // A player of the list, by nick: only while on the master server, only someone who can take
    // connections or can be reached through the server's relay, never oneself.
    const QString nick = target.mid(1, target.size() - 2);
    if (lobby_.nick().text().isEmpty()) {
        lobby_.nick().MarcarNick();
        lobby_.focus(Lobby::Focus::Nick);
        return;
    }
    const MasterSession& session = lobby_.session();
    const ListedPlayer* player = session.players.findFirst(nick);
    if (session.state() != MasterSession::State::LoggedIn || !player ||
        !(player->takesConnections() || lobby_.relay().available()) || nick == lobby_.nick().text()) {
        lobby_.focus(Lobby::Focus::InviteTarget);
        lobby_.notify();
        return;
    }
    if (!lobby_.ValidateNick()) return;
    if (!player->takesConnections()) {
        pairThroughServer(nick);
        return;
    }
    // Two players behind one router share the public address: they meet on the network one.
    const QString shared = player->publicAddress();
    Invite(lobby_.address().publicAddress() == shared ? player->networkAddress() : shared, 0, nick);
}

void Handshake::inviteListed(const QString& nick) {
    inviteTarget_ = u'{' + nick + u'}';
    lobby_.notify();
    cmdEnviar_Click();
}

void Handshake::sendInvitation() {
    if (relayed_) lobby_.notice().clear();  // the relay joined the other player
    const net::MatchCodes& c = lobby_.preferences().codes();
    link_.Send(net::buildInvite(lobby_.nick().filtered(), game_.VersionJuego, c.health, c.interval, c.extras), false);
    outgoing_ = Outgoing::WaitingAnswer;
    tmrDeadline_.setInterval(kAnswerMs);
    tmrDeadline_.restart();
    lobby_.notify();
}

// ---- The invited side ---------------------------------------------------------------------------

// A refusal is silent: the connection closes, the lobby resets, the other side sees the close.
// An invitation comes in on wsS; one sent back over this side's own wsC (no game does that)
// closes that connection too, instead of leaving it open behind a reset lobby.
void Handshake::Refuse() {
    link_.closePeers();
    lobby_.Restart(false);
}

// The invitation as the lobby would show it (or take it, the Bot's), or nothing when it is
// refused. Codes are checked before the lobby changes tabs, so a refused invitation leaves it
// alone; an invitation without a nick could never be taken down again: refused as well.
std::optional<Handshake::Invitation> Handshake::acceptable(const QString& payload) const {
    const std::optional<net::InviteMessage> invitation = net::readInvite(payload);
    if (!invitation) return std::nullopt;  // not exactly five fields
    const bool bot = lobby_.single().waiting();
    if (bot && invitation->nick != net::kBotNick) return std::nullopt;
    if (net::readWhole(invitation->version) != std::optional<int>(game_.VersionJuego) ||
        (game_.BajoConsumo() && !bot))
        return std::nullopt;
    const std::optional<net::MatchCodes> codes =
        net::readCodes(invitation->healthCode, invitation->intervalCode, invitation->extrasCode);
    if (!codes || invitation->nick.isEmpty()) return std::nullopt;
    return Invitation{bot ? kBot.toString() : invitation->nick, net::describeConditions(*codes), *codes};
}

bool Handshake::takesInvitation(const QString& piece) const {
    const std::optional<net::Piece> p = net::splitPiece(piece);
    return p && net::Code(p->code.unicode()) == net::Code::Invite && !lobby_.matchShown() && !invitation_ &&
           acceptable(p->payload);
}

void Handshake::ReceiveInvitation(const QString& payload) {
    std::optional<Invitation> invitation = acceptable(payload);
    if (!invitation) {
        Refuse();
        return;
    }
    if (lobby_.single().waiting()) {
        lobby_.single().endBotWait();
        invitation_ = std::move(invitation);
        cmdAceptar_Click();
        if (lobby_.matchShown()) lobby_.battle()->setBot(true);
        return;
    }
    lobby_.singlePlayer_ = false;
    lobby_.tab_ = Lobby::Tab::Invitations;
    invitation_ = std::move(invitation);
    lobby_.notify();
    emit lobby_.invitationArrived();
}

void Handshake::cmdAceptar_Click() {
    lobby_.notice().clear();
    if (!lobby_.ValidateNick()) return;  // the invitation stays on display
    if (!invitation_) return;             // nothing on display
    link_.wsM->close();
    link_.Send(net::buildAccept(lobby_.nick().filtered()), false);
    game_.state.Condiciones = net::toCondiciones(invitation_->codes);
    lobby_.OpenMatch(invitation_->nick);
}

void Handshake::cmdCancelar_Click() {
    lobby_.notice().clear();
    Refuse();
}

// ---- The inviting side --------------------------------------------------------------------------

void Handshake::ReceiveAcceptance(const QString& payload) {
    const std::optional<net::AcceptMessage> acceptance = net::readAccept(payload);
    if (outgoing_ != Outgoing::WaitingAnswer || !acceptance || acceptance->nick.isEmpty()) {
        // Not waiting for it: the connection that carried it ends, whichever socket that is.
        if (link_.peerAttachedIn()) link_.dropIncoming();
        link_.wsC->close();
        lobby_.Restart(false);
        return;
    }
    link_.wsM->close();
    // The invited side decoded the codes of these same menus, which stayed shut meanwhile.
    game_.state.Condiciones = lobby_.preferences().condiciones();
    lobby_.OpenMatch(acceptance->nick);
}

}  // namespace zorvan
