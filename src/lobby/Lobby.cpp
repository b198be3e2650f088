// The lobby's start-up, its one-time load step, the dispatcher, the reset of the lobby, opening and
// closing a match, the tabs and whether the nick may be edited.
#include "lobby/Lobby.h"

#include "lobby/RunContext.h"
#include "lobby/Texts.h"
#include "net/Messages.h"
#include "net/Socket.h"
#include "shared/Processes.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

namespace zorvan {
namespace {

constexpr int kMinWidth = 800;  // the field needs a larger screen, in pixels
constexpr int kMinHeight = 600;

}  // namespace

Lobby::Lobby(RunContext& game, QObject* parent)
    : QObject(parent),
      game_(game),
      tmrLoad(game.clock, 1, [this] { tmrLoad_Timer(); }, true),
      link_(game, this),
      address_(*this),
      nick_(game.clock, game.file(QStringLiteral("nick.dat")), [this] { notify(); }),
      single_(*this),
      handshake_(*this),
      session_(*this),
      relay_(*this),
      score_(game.dataFolder, game.platform.names ? game.platform.names->computerName() : QString(),
             game.platform.names ? game.platform.names->userName() : QString()),
      notice_(game.clock, [this] { notify(); }) {
    connect(&link_, &PeerLink::pieceArrived, this, &Lobby::ProcesarMensaje);
    connect(&link_, &PeerLink::serverPieceArrived, this,
            [this](const QString& piece) { session_.ProcesarServidor(piece); });
    connect(&link_, &PeerLink::outgoingConnected, this, [this] { handshake_.sendInvitation(); });
    connect(&link_, &PeerLink::peerClosed, this, [this] { closeMeans_ = whatTheCloseMeans(); });
    connect(&link_, &PeerLink::connectionLost, this, [this] {
        const QString means = std::exchange(closeMeans_, {});
        // A listed player who could not be reached directly may be through the relay.
        if (handshake_.fallBackToRelay()) return;
        Restart(false);
        if (!means.isEmpty()) notice_.show(means);
    });
    connect(&link_, &PeerLink::masterBroken, this, [this] { session_.masterBroken(); });
    // A connection that came in and sent nothing the lobby shows may be closed for its silence.
    connect(&link_, &PeerLink::incomingIdle, this, [this] {
        if (!handshake_.invitation() && !matchShown()) link_.dropIncoming();
    });
    connect(&link_, &PeerLink::statesSeen, this, &Lobby::notify);
    link_.takesInvitation = [this](const QString& piece) { return handshake_.takesInvitation(piece); };
}

Lobby::~Lobby() = default;

void Lobby::showBox(MessageBoxes::Icon icon, const QString& text) {
    if (game_.platform.boxes) game_.platform.boxes->show(icon, texts::kTitle.toString(), text);
}

void Lobby::showBoxLater(MessageBoxes::Icon icon, const QString& text) {
    QTimer::singleShot(0, this, [this, icon, text] { showBox(icon, text); });
}

bool Lobby::initialize(const QString& commandLine) {
    const Platform& p = game_.platform;
    if (p.instance && !p.instance->claim(game_.dataFolder)) {
        showBox(MessageBoxes::Icon::Critical, texts::kAlreadyOpen.toString());
        return false;
    }
    const QSize screen = p.screen ? p.screen->sizeInPixels() : QSize();
    if (!(screen.width() > kMinWidth && screen.height() > kMinHeight)) {
        showBox(MessageBoxes::Icon::Critical, texts::kResolution.toString());
        return false;
    }
    if (commandLine == u"low") {
        game_.state.BajoConsumo = true;
        showBox(MessageBoxes::Icon::Information, texts::kLowConsumption.toString());
    }
    return true;
}

// Runs once, on the first quantum after the window appears. Every step goes on when an earlier
// one failed: a missing file or a program that will not start is skipped.
void Lobby::tmrLoad_Timer() {
    tmrLoad.setEnabled(false);
    if (battleFactory_) battle_ = battleFactory_(*this);
    game_.VersionJuego = net::kGameVersion;
    address_.lookUpNetworkAddress();

    if (nick_.load()) focus(Focus::Nick);
    score_.LeerPuntaje();
    link_.listen();
    // A port that cannot even be listened on is a port nobody reaches: the cross says so.
    if (link_.listenFailed()) address_.markPortClosed();
    QCoreApplication::processEvents();

    for (const QString& leftover : {QStringLiteral("ip.dat"), QStringLiteral("updater.dat"),
                                    executableName(QStringLiteral("Zorvan-2")),
                                    executableName(QStringLiteral("Dirvela-2")),
                                    executableName(QStringLiteral("Bot-2"))})
        QFile::remove(game_.file(leftover));
    address_.start();
    if (ProgramLauncher* l = game_.platform.launcher)
        l->start(game_.folder, QStringLiteral("Updater"), {QString::number(game_.VersionJuego)}, false);
    link_.startWatching();
    startLan();
    notify();
}

QString Lobby::stateLine() const {
    if (!link_.watched()) return QStringLiteral("|0|0|0|");
    const PeerLink::Seen s = link_.seen();
    return texts::kStateLine.toString().arg(s.S).arg(s.C).arg(s.M).arg(game_.VersionJuego);
}

// ---- The dispatcher -----------------------------------------------------------------------------

void Lobby::ProcesarMensaje(const QString& piece) {
    // While the battle window is shown every message is the battle's (it ignores invitations);
    // the catalogue reads it (a chat line may hold "#" itself).
    if (matchShown()) {
        battle_->dispatch(net::parsePiece(piece));
        return;
    }
    // In the lobby exactly one "#": empty pieces, the SpaceReply and pieces cut short go.
    const std::optional<net::Piece> p = net::splitPiece(piece);
    if (!p) return;
    switch (net::Code(p->code.unicode())) {
    case net::Code::Invite: handshake_.ReceiveInvitation(p->payload); break;
    case net::Code::Accept: handshake_.ReceiveAcceptance(p->payload); break;
    default: break;  // battle messages while the lobby is shown
    }
}

// ---- The match ----------------------------------------------------------------------------------

// The lobby hides and the battle window opens: the master session ends, the address check waits
// and no invitation stays under way. A match against a person: the score counts again even after
// a match against the Bot.
void Lobby::OpenMatch(QString enemy) {
    enemy_ = enemy;
    notice_.clear();
    lobbyShown_ = false;
    address_.pause();
    session_.matchOpened();
    handshake_.clear();
    notify();
    if (!battle_) return;
    battle_->setBot(false);
    battle_->AbrirBatalla(nick_.filtered(), enemy);
}

// The one way a match ends: the battle window unloads, both peer sockets close (the listening
// one listens again), the lobby shows, and the state shared with the battle is cleared.
void Lobby::EndMatch() {
    battle_->closeWindow();
    link_.closePeers();
    lobbyShown_ = true;
    address_.resume();
    game_.state.resetPeerState();
}

QString Lobby::whatTheCloseMeans() const {
    if (matchShown()) return enemy_.isEmpty() ? QString() : LobbyNotice::left(enemy_);
    const QString& nick = handshake_.invitedNick();
    switch (handshake_.outgoing()) {
    case Handshake::Outgoing::Connecting:
        return handshake_.relayed() ? LobbyNotice::relayFailed(nick) : LobbyNotice::nobodyAt(handshake_.invitedAddress());
    case Handshake::Outgoing::WaitingAnswer:
        return LobbyNotice::declined(nick.isEmpty() ? handshake_.invitedAddress() : nick);
    default: return {};
    }
}

void Lobby::battleWindowClosed() {
    if (matchShown()) EndMatch();
    Restart(false);
}

void Lobby::recordResult(int delta) {
    if (delta > 0) score_.recordWin();
    if (delta < 0) score_.recordLoss();
    notify();
}

// ---- The reset ------------------------------------------------------------------------------------

void Lobby::Restart(bool wsMain) {
    if (!wsMain) {
        // The tab that was on stays on (the single-player one is left only by its own switch).
        chkSingle_Click(singlePlayer_);
        handshake_.clear();
        if (matchShown()) EndMatch();
    }
    if (link_.wsM->state() != net::Closed) {  // still on the master server
        focus(Focus::InviteTarget);
        notify();
        emit restarted(wsMain);
        return;
    }
    session_.loggedOut();
    focus(tab_ == Tab::Players && !singlePlayer_ ? Focus::Nick : Focus::InviteTarget);
    notify();
    emit restarted(wsMain);
}

// ---- The nick -------------------------------------------------------------------------------------

bool Lobby::nickEditable() const {
    return handshake_.outgoing() == Handshake::Outgoing::None && session_.state() == MasterSession::State::Offline &&
           !single_.waiting();
}

bool Lobby::ValidateNick() {
    if (nick_.validate()) return true;
    focus(Focus::Nick);
    return false;
}

// ---- Tabs -----------------------------------------------------------------------------------------

void Lobby::chooseTab(Tab tab) {
    if (tab != tab_) notice_.clear();
    tab_ = tab;
    focus(tabFocus());
    notify();
}

Lobby::Focus Lobby::tabFocus() const {
    if (tab_ == Tab::Invitations) return Focus::InviteTarget;
    return session_.state() == MasterSession::State::LoggedIn ? Focus::PlayerList : Focus::Nick;
}

void Lobby::chkSingle_Click(bool checked) {
    // The tab cannot be left while the Bot is awaited.
    const bool was = std::exchange(singlePlayer_, checked || single_.waiting());
    // Leaving it, the focus goes where the tab that shows again puts it.
    if (was && !singlePlayer_) focus(tabFocus());
    notify();
}

Lobby::DefaultButton Lobby::defaultButton() const {
    if (singlePlayer_) return DefaultButton::None;
    if (tab_ == Tab::Invitations) return DefaultButton::SendInvitation;
    return session_.state() == MasterSession::State::LoggedIn ? DefaultButton::None : DefaultButton::Connect;
}

Lobby::Focus Lobby::takeFocusRequest() { return std::exchange(focus_, Focus::None); }

void Lobby::choosePreference(net::ConditionGroup group, int code) {
    if (preferences_.choose(group, code)) notify();
}

}  // namespace zorvan
