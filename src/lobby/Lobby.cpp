// The lobby's start-up, its one-time load step, the reset of the lobby, the tabs and the nick.
#include "lobby/Lobby.h"

#include "net/AddressReport.h"
#include "lobby/Game.h"
#include "lobby/Texts.h"
#include "net/LocalAddress.h"
#include "net/Socket.h"
#include "shared/Files.h"
#include "shared/Processes.h"
#include "shared/TextFilter.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

namespace zorvan {
namespace {

constexpr int kMinWidth = 800;  // the field needs a larger screen, in pixels
constexpr int kMinHeight = 600;

}  // namespace

Lobby::Lobby(Game& game, QObject* parent)
    : QObject(parent),
      tmrLoad(game.clock, 1, [this] { tmrLoad_Timer(); }, true),
      game_(game),
      link_(game, *this, this),
      score_(game.folder, game.platform.names ? game.platform.names->computerName() : QString(),
             game.platform.names ? game.platform.names->userName() : QString()),
      tmrIPCheck(game.clock, 1000, [this] { tmrIPCheck_Timer(); }, true),
      tmrNickRojo(game.clock, 300, [this] { tmrNickRojo_Timer(); }, false),
      tmrEsperarBot(game.clock, 1000, [this] { tmrEsperarBot_Timer(); }, false) {
    onPeerMessage = [this](const QString& piece) { Dispatch(piece); };
    onMasterMessage = [this](const QString& piece) { DispatchServer(piece); };
    publicAddress_ = texts::kLoadingIP.toString();
    const QString& bind = game_.settings.bindAddress;
    networkAddress_ = bind.isEmpty() ? QStringLiteral("127.0.0.1") : bind;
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
    if (p.instance && !p.instance->claim(game_.folder)) {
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
    battle_ = battleFactory_ ? battleFactory_(*this) : nullptr;
    if (!battle_) battle_ = std::make_unique<BattleWindowStub>();
    game_.VersionJuego = net::kGameVersion;
    loaded_ = true;
    // Looked up once: the interfaces are not asked again at every change of the window.
    if (game_.settings.bindAddress.isEmpty()) networkAddress_ = net::localNetworkAddress();

    const QString nickFile = game_.file(QStringLiteral("nick.dat"));
    if (ExisteArchivo(nickFile)) {
        setNick(FiltrarTexto(LeerArchivo(nickFile)));  // writes the filtered nick back
        focus(Focus::Nick);
    }
    score_.LeerPuntaje();
    link_.Escuchar();
    // A port that cannot even be listened on is a port nobody reaches: the cross says so.
    if (link_.listenFailed()) crossShown_ = true;
    QCoreApplication::processEvents();

    for (const QString& leftover : {QStringLiteral("ip.dat"), QStringLiteral("updater.dat"),
                                    executableName(QStringLiteral("Zorvan-2")),
                                    executableName(QStringLiteral("Dirvela-2")),
                                    executableName(QStringLiteral("Bot-2"))})
        QFile::remove(game_.file(leftover));
    if (ProgramLauncher* l = game_.platform.launcher) {
        l->start(game_.folder, QStringLiteral("Dirvela"), {}, true);
        l->start(game_.folder, QStringLiteral("Updater"), {QString::number(game_.VersionJuego)}, false);
    }
    link_.startWatching();
    notify();
}

// ---- The address check -----------------------------------------------------------------------

// Once a second until a report was read. Dirvela is started at start-up and again every ten
// ticks while no report came; the count goes on after a report, so after every match the address
// is checked afresh.
void Lobby::tmrIPCheck_Timer() {
    if (ExisteArchivo(game_.file(QStringLiteral("ip.dat")))) {
        readAddressReport();
        tmrIPCheck.setEnabled(false);
    }
    if (++tmrIPCheckTag < 10) return;
    QFile::remove(game_.file(QStringLiteral("ip.dat")));
    tmrIPCheckTag = 0;
    tmrIPCheck.setEnabled(false);
    if (ProcessKiller* k = game_.platform.killer) k->kill(game_.folder, QStringLiteral("Dirvela"));
    if (ProgramLauncher* l = game_.platform.launcher) l->start(game_.folder, QStringLiteral("Dirvela"), {}, true);
    tmrIPCheck.setEnabled(true);
}

// The report is read once and deleted. The cross, once shown, stays for the rest of the run.
void Lobby::readAddressReport() {
    const QString file = game_.file(QStringLiteral("ip.dat"));
    const net::AddressReport report = net::LeerIP(LeerArchivo(file));
    QFile::remove(file);
    if (report.portClosed) crossShown_ = true;
    publicAddress_ = report.address;
    notify();
}

QString Lobby::stateLine() const {
    if (!link_.watched()) return QStringLiteral("|0|0|0|");
    const PeerLink::Seen s = link_.seen();
    return QStringLiteral("|%1|%2|%3| - Versión: %4").arg(s.S).arg(s.C).arg(s.M).arg(game_.VersionJuego);
}

QString Lobby::networkAddressLine() const { return QStringLiteral("(Red: ") + networkAddress_ + u')'; }

QString Lobby::crossText() const {
    QString text = texts::kCross.toString().arg(game_.settings.peerPort);
    if (link_.listenFailed()) {
        const QString reason = game_.settings.peerPort < 1024 ? texts::kLowPortRefused.toString()
                                                               : link_.listenError();
        text += texts::kCrossCannotListen.toString().arg(reason);
    }
    return text;
}

// ---- The nick -------------------------------------------------------------------------------------

// Every change of the box, typed or set by the program, replaces the file. The nick is filtered
// when it is read back and when a connection uses it, not here.
void Lobby::setNick(const QString& nick) {
    if (nick == nick_) return;
    nick_ = nick;
    EscribirArchivo(nick_, game_.file(QStringLiteral("nick.dat")));
    notify();
}

QString Lobby::filteredNick() const { return FiltrarTexto(nick_); }

bool Lobby::nickEditable() const {
    return outgoing_ == Outgoing::None && master_ == Master::Offline && !waitingForBot();
}

void Lobby::MarcarNick() {
    nickFlashing_ = true;
    tmrNickRojo.restart();
    notify();
}

// Not switched off: it keeps painting the same grey every 300 ms.
void Lobby::tmrNickRojo_Timer() {
    if (!nickFlashing_) return;
    nickFlashing_ = false;
    notify();
}

// ---- Tabs -----------------------------------------------------------------------------------------

void Lobby::chooseTab(Tab tab) {
    tab_ = tab;
    focus(tab == Tab::Players ? (master_ == Master::LoggedIn ? Focus::PlayerList : Focus::Nick)
                              : Focus::InviteTarget);
    notify();
}

void Lobby::chkSingle_Click(bool checked) {
    // The tab cannot be left while the Bot is awaited.
    singlePlayer_ = checked || waitingForBot();
    notify();
}

Lobby::DefaultButton Lobby::defaultButton() const {
    if (singlePlayer_) return DefaultButton::None;
    if (tab_ == Tab::Invitations) return DefaultButton::SendInvitation;
    return master_ == Master::LoggedIn ? DefaultButton::None : DefaultButton::Connect;
}

Lobby::Focus Lobby::takeFocusRequest() { return std::exchange(focus_, Focus::None); }

QString Lobby::connectButtonCaption() const {
    switch (master_) {
    case Master::Refused: return texts::kConnect.toString();
    case Master::Connecting: return texts::kConnecting.toString();
    case Master::LoggedIn: return texts::kDisconnect.toString();
    default: return texts::kConnect.toString();
    }
}

void Lobby::recordResult(int delta) {
    if (delta > 0) score_.recordWin();
    if (delta < 0) score_.recordLoss();
    notify();
}

void Lobby::setPublicAddress(const QString& address) {
    publicAddress_ = address;
    notify();
}

void Lobby::choosePreference(net::ConditionGroup group, int code) {
    if (preferences_.choose(group, code)) notify();
}

bool Lobby::invitationPreferencesOpen() const {
    return net::MatchPreferences::opensDuringInvitation(inviteButtonCaption());
}

bool Lobby::singlePlayerPreferencesOpen() const {
    return net::MatchPreferences::opensForSinglePlayer(waitingForBot());
}

// ---- The reset ------------------------------------------------------------------------------------

void Lobby::Restart(bool wsMain) {
    if (!wsMain) {
        // The tab that was on stays on (the single-player one is left only by its own switch).
        chkSingle_Click(singlePlayer_);
        outgoing_ = Outgoing::None;
        invitation_.reset();
        if (battle_ && battle_->isShown()) EndMatch();
    }
    if (link_.wsM->state() != net::Closed) {  // still on the master server
        focus(Focus::InviteTarget);
        notify();
        emit restarted(wsMain);
        return;
    }
    master_ = Master::Offline;
    players.clear();
    playersChanged();
    focus(tab_ == Tab::Players && !singlePlayer_ ? Focus::Nick : Focus::InviteTarget);
    notify();
    emit restarted(wsMain);
}

void Lobby::masterNeverReached() { showBoxLater(MessageBoxes::Icon::Warning, texts::kServerInactive.toString()); }

}  // namespace zorvan
