#pragma once
#include "net/MatchConditions.h"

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
    // Nothing under way and nothing on display (a reset, or a match opened).
    void clear();

private:
    std::optional<Invitation> acceptable(const QString& payload) const;
    void Invite(const QString& host);
    void Refuse();

    Lobby& lobby_;
    RunContext& game_;
    PeerLink& link_;
    Outgoing outgoing_ = Outgoing::None;
    std::optional<Invitation> invitation_;
    QString inviteTarget_;
};

}  // namespace zorvan
