#pragma once
#include "net/MatchConditions.h"
#include "shared/Clock.h"

#include <QString>

#include <optional>

namespace zorvan {

class Lobby;
struct RunContext;
class PeerLink;

// The invitation handshake, both sides: this side's own invitation (connecting out, then waiting
// for the answer) and an invitation from a peer on display until it is accepted or refused. An
// acceptance either way opens the match through the lobby.
//
// The handshake on the wire (each line one message, ended by the frame marker):
//   inviter -> invited   "Ð#" nick "|" version "|" health code "|" interval code "|" extras code
//   invited -> inviter   "Ê#" nick                       (accepted: both open the battle)
// A refusal is a closed connection, nothing else. Every nick the handshake sends has been
// through the nick filter, so no "#", "|" or frame marker typed into the nick box can make the
// other side drop the message.
class Handshake {
public:
    // Time for the connection to a peer to come up, and then for its answer.
    static constexpr int kConnectMs = 10'000;
    static constexpr int kAnswerMs = 60'000;
    // A listed player is first tried directly for this long when the relay could take over.
    static constexpr int kDirectMs = 5'000;
    // Time for a pairing through the relay: the server's answer, the relay's 10 s for both
    // players to come, and the connections.
    static constexpr int kPairingMs = 15'000;

    // This side's own invitation: the invite button reads "Enviar invitación", "Conectando..."
    // or "Esperando respuesta...".
    enum class Outgoing { None, Connecting, WaitingAnswer };
    // An invitation on display: who invites, and the conditions in words and as codes.
    struct Invitation {
        QString nick;
        QString conditions;
        net::MatchCodes codes;
    };

    explicit Handshake(Lobby& lobby);

    // "Enviar invitación": starts an invitation to the target (an address, or a listed nick
    // between braces); while one is under way, or a peer is attached, the click cancels it.
    void cmdEnviar_Click();
    void cmdAceptar_Click();
    void cmdCancelar_Click();
    void setInviteTarget(const QString& target) { inviteTarget_ = target; }
    const QString& inviteTarget() const { return inviteTarget_; }
    bool inviteTargetEditable() const { return outgoing_ == Outgoing::None; }

    Outgoing outgoing() const { return outgoing_; }
    // Where this side's invitation goes, and the listed nick it goes to (empty by address).
    const QString& invitedAddress() const { return invitedAddress_; }
    const QString& invitedNick() const { return invitedNick_; }
    // This side's invitation goes through the master server's relay.
    bool relayed() const { return relayed_; }
    QString inviteButtonCaption() const;
    const std::optional<Invitation>& invitation() const { return invitation_; }
    // "[Preferencias]" of the invitations tab opens its menu now.
    bool invitationPreferencesOpen() const;

    // ---- Called by the lobby --------------------------------------------------------------------
    // wsC is connected and no peer came in meanwhile: the invitation goes out.
    void sendInvitation();
    void ReceiveInvitation(const QString& payload);
    // A whole message from a connection that came in is an invitation this lobby would show now
    // (or take, the Bot's).
    bool takesInvitation(const QString& piece) const;
    void ReceiveAcceptance(const QString& payload);
    // Invites a player of the master server's list by nick (the tab has switched already).
    void inviteListed(const QString& nick);
    // Invites a game heard on the local network, straight to the address and game port it
    // announced (the tab has switched and the nick is checked already).
    void inviteAddress(const QString& address, quint16 port);
    // Nothing under way and nothing on display (a reset, or a match opened).
    void clear();
    // A direct connection to a listed player failed: the invitation goes through the relay
    // instead, when the server offers one. False when it does not (the lobby resets as usual).
    bool fallBackToRelay();
    // The server paired this side with that player: wsC goes to the relay.
    void relayReady(const QString& nick, const QString& host, quint16 port, const QString& token);
    // The server could not pair this side with that player now.
    void relayRefused(const QString& nick);

private:
    std::optional<Invitation> acceptable(const QString& payload) const;
    // port 0: the own game port; nick: who is invited, when known (the message line names him).
    void Invite(const QString& host, quint16 port = 0, const QString& nick = {});
    void Refuse();
    // Invites a listed player through the master server's relay.
    void pairThroughServer(QString nick);  // a copy: it may be the fallback it clears
    bool pairingWith(const QString& nick) const;
    // The connection or the answer took too long: the invitation is given up, as a cancel does.
    void deadline_Timer();

    Lobby& lobby_;
    RunContext& game_;
    PeerLink& link_;
    Outgoing outgoing_ = Outgoing::None;
    std::optional<Invitation> invitation_;
    QString inviteTarget_;
    QString invitedAddress_;
    QString invitedNick_;
    bool relayed_ = false;
    QString fallbackNick_;  // a direct invitation to this listed player may go through the relay
    Timer tmrDeadline_;
};

}  // namespace zorvan
