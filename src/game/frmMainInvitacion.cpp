// The game's dispatcher and the invitation handshake: inviting by address or by a listed nick,
// the invitation on display, accepting and refusing it, the acceptance on the inviting side, and
// the lobby's side of a closed battle window.
//
// The handshake on the wire (each line one message, ended by the frame marker):
//   inviter -> invited   "Ð#" nick "|" version "|" health code "|" interval code "|" extras code
//   invited -> inviter   "Ê#" nick                       (accepted: both open the battle)
// A refusal is a closed connection, nothing else. Every nick the handshake sends has been
// through FiltrarTexto, so no "#", "|" or frame marker typed into the nick box can make the
// other side drop the message.
#include "game/Juego.h"
#include "game/Textos.h"
#include "game/frmMain.h"
#include "net/MatchConditions.h"
#include "net/Messages.h"
#include "net/Socket.h"
#include "shared/TextFilter.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zorvan {

namespace {

// The nick the Bot invites with.
constexpr QStringView kNickBot = u"&BOT&";
// The name the lobby and the battle show for it.
constexpr QStringView kBot = u"Bot";

bool libre(int state) { return state == net::Closed; }
bool escuchandoOLibre(int state) { return state == net::Listening || state == net::Closed; }

// A nick target of txtIpConnect: "{" nick "}".
bool esNick(const QString& target) {
    return target.size() >= 2 && target.startsWith(u'{') && target.endsWith(u'}');
}

}  // namespace

QString frmMain::nickFiltrado() const { return FiltrarTexto(txtNick->text()); }

// ---- The dispatcher -----------------------------------------------------------------------------

void frmMain::DespacharMensaje(const QString& piece) {
    // Exactly one "#": empty pieces, the SpaceReply, pieces cut short and payloads holding "#" go.
    const std::optional<net::Piece> p = net::splitPiece(piece);
    if (!p) return;
    // While the battle window is shown every message is the battle's (it ignores invitations).
    if (batalla_ && batalla_->Despachar(net::parsePiece(piece))) return;
    switch (net::Code(p->code.unicode())) {
    case net::Code::Invite: RecibirInvitacion(p->payload); break;
    case net::Code::Accept: RecibirAceptacion(p->payload); break;
    default: break;  // battle messages while the lobby is shown
    }
}

// ---- Inviting -----------------------------------------------------------------------------------

// The nick box must hold something the handshake can send; the box keeps the filtered nick.
bool frmMain::ValidarNick() {
    const QString nick = nickFiltrado();
    if (nick != txtNick->text()) txtNick->setText(nick);
    if (nick.isEmpty()) {
        MarcarNick();
        enfocar(txtNick);
        return false;
    }
    return true;
}

void frmMain::Invitar(const QString& host) {
    txtIpConnect->setEnabled(false);
    txtNick->setEnabled(false);
    cmdEnviar->setText(textos::kConectando.toString());
    cmdEnviar->setEnabled(false);
    wsC->close();
    wsC->connectToHost(host, static_cast<quint16>(juego_.settings.peerPort));
}

void frmMain::cmdEnviar_Click() {
    // An attempt under way, or a peer attached to this side: the click cancels.
    if (!libre(wsC->state()) || !escuchandoOLibre(wsS->state())) {
        wsS->close();
        Escuchar();
        wsC->close();
        Restart(false);
        return;
    }
    const QString destino = txtIpConnect->text();
    if (destino.isEmpty()) {
        enfocar(txtIpConnect);
        return;
    }
    if (!esNick(destino)) {
        if (!ValidarNick()) return;
        Invitar(destino);
        return;
    }

    // A player of the list, by nick: only while on the master server, only someone who can take
    // connections, never oneself.
    const QString nick = destino.mid(1, destino.size() - 2);
    if (txtNick->text().isEmpty()) {
        MarcarNick();
        enfocar(txtNick);
        return;
    }
    const JugadorListado* jugador = jugadores.buscarPrimero(nick);
    if (cmdConectar->text() != textos::kDesconectar || !jugador || !jugador->recibeConexiones() ||
        nick == txtNick->text()) {
        enfocar(txtIpConnect);
        return;
    }
    if (!ValidarNick()) return;
    // Two players behind one router share the public address: they meet on the network one.
    const QString publica = jugador->direccionPublica();
    Invitar(txtIP->text() == publica ? jugador->direccionDeRed() : publica);
}

// wsC is connected and no peer came in meanwhile: the invitation goes out.
void frmMain::InvitacionConectada() {
    const net::MatchCodes& c = preferencias.codes();
    Send(net::buildInvite(nickFiltrado(), juego_.VersionJuego, c.health, c.interval, c.extras), false);
    cmdEnviar->setText(textos::kEsperandoRespuesta.toString());
}

// ---- The invited side ---------------------------------------------------------------------------

// A refusal is silent: the connection closes, the lobby resets, the other side sees the close.
// An invitation comes in on wsS; one sent back over this side's own wsC (no game does that)
// closes that connection too, instead of leaving it open behind a reset lobby.
void frmMain::Rechazar() {
    wsS->close();
    Escuchar();
    wsC->close();
    Restart(false);
}

void frmMain::RecibirInvitacion(const QString& payload) {
    const std::optional<net::InviteMessage> invitacion = net::readInvite(payload);
    if (!invitacion) {  // not exactly five fields
        Rechazar();
        return;
    }
    const bool bot = esperandoBot();
    if (bot && invitacion->nick != kNickBot) {
        Rechazar();
        return;
    }
    if (net::readWhole(invitacion->version) != std::optional<int>(juego_.VersionJuego) ||
        (juego_.BajoConsumo() && !bot)) {
        Rechazar();
        return;
    }
    // Codes are checked before the lobby changes tabs, so a refused invitation leaves it alone.
    // An invitation without a nick could never be taken down again: refused as well.
    const std::optional<net::MatchCodes> codigos =
        net::readCodes(invitacion->healthCode, invitacion->intervalCode, invitacion->extrasCode);
    if (!codigos || invitacion->nick.isEmpty()) {
        Rechazar();
        return;
    }
    if (!bot && chkSingle->isChecked()) {
        chkSingle->setChecked(false);
        chkSingle_Click();
    }
    lblCondicionesDadas->setText(net::describeConditions(*codigos));
    lblCondicionesDadasTag = net::codesTag(*codigos);

    if (bot) {
        lblProgreso->clear();
        MostrarPlayNormal();
        tmrEsperarBot.setEnabled(false);
        lblInvitador->setText(kBot.toString());
        cmdAceptar_Click();
        if (batalla_ && batalla_->isShown()) batalla_->setBot(true);
        return;
    }
    chkManual->setChecked(true);
    chkAuto->setChecked(false);
    MostrarPestaniaInvitaciones();
    lblInvitador->setText(invitacion->nick);
    MostrarCajaInvitacion(true);
}

void frmMain::cmdAceptar_Click() {
    if (!ValidarNick()) return;  // the invitation stays on display
    const std::optional<net::MatchCodes> codigos = net::readCodesTag(lblCondicionesDadasTag);
    if (lblInvitador->text().isEmpty() || !codigos) return;  // nothing on display
    wsM->close();
    Send(net::buildAccept(nickFiltrado()), false);
    hide();
    tmrIPCheck.setEnabled(false);
    juego_.estado.Condiciones = net::toCondiciones(*codigos);
    AbrirPartida(lblInvitador->text());
}

void frmMain::cmdCancelar_Click() { Rechazar(); }

// ---- The inviting side --------------------------------------------------------------------------

void frmMain::RecibirAceptacion(const QString& payload) {
    const std::optional<net::AcceptMessage> aceptacion = net::readAccept(payload);
    if (cmdEnviar->text() != textos::kEsperandoRespuesta || !aceptacion || aceptacion->nick.isEmpty()) {
        // Not waiting for it: the connection that carried it ends, whichever socket that is.
        if (!escuchandoOLibre(wsS->state())) {
            wsS->close();
            Escuchar();
        }
        wsC->close();
        Restart(false);
        return;
    }
    wsM->close();
    hide();
    tmrIPCheck.setEnabled(false);
    // The invited side decoded the codes of these same menus, which stayed shut meanwhile.
    juego_.estado.Condiciones = preferencias.condiciones();
    AbrirPartida(aceptacion->nick);
}

// A match against a person: the score counts again even after a match against the Bot.
void frmMain::AbrirPartida(const QString& enemigo) {
    if (!batalla_) return;
    batalla_->setBot(false);
    batalla_->AbrirBatalla(nickFiltrado(), enemigo);
}

// ---- The battle window closes -------------------------------------------------------------------

void frmMain::BatallaCerrada() {
    wsS->close();
    Escuchar();
    wsC->close();
    show();
    tmrIPCheck.setEnabled(true);
    Restart(false);
}

}  // namespace zorvan
