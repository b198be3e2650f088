#include "lobby/AddressCheck.h"

#include "lobby/Lobby.h"
#include "lobby/PortMapping.h"
#include "lobby/RunContext.h"
#include "lobby/Texts.h"
#include "net/AddressReport.h"
#include "net/LocalAddress.h"
#include "shared/Files.h"
#include "shared/Processes.h"

#include <QFile>
#include <QHostAddress>

#include <algorithm>

namespace zorvan {
namespace {

// A router that grants a very short lease is not asked more than once a minute.
constexpr int kShortestRenewalSeconds = 60;

// An address others can reach over the internet: not private, shared (carrier-grade NAT),
// loopback or link-local.
bool isPublic(const QString& address) {
    const QHostAddress a(address);
    if (a.protocol() != QAbstractSocket::IPv4Protocol || a.isLoopback() || a.isLinkLocal() || a.isNull()) return false;
    for (const auto& [net, bits] : {std::pair{"10.0.0.0", 8}, {"172.16.0.0", 12}, {"192.168.0.0", 16},
                                    {"100.64.0.0", 10}, {"0.0.0.0", 8}})
        if (a.isInSubnet(QHostAddress(QString::fromLatin1(net)), bits)) return false;
    return true;
}

}  // namespace

// ---- The check ----------------------------------------------------------------------------------

AddressCheck::AddressCheck(Lobby& lobby)
    : tmrIPCheck(lobby.game().clock, 1000, [this] { tmrIPCheck_Timer(); }, true),
      tmrRenew(lobby.game().clock, PortMapping::kLeaseSeconds * 1000 / 2, [this] { mapping_->renew(); }, false),
      lobby_(lobby),
      game_(lobby.game()),
      publicAddress_(texts::kLoadingIP.toString()) {
    const QString& bind = game_.settings.bindAddress;
    networkAddress_ = bind.isEmpty() ? QStringLiteral("127.0.0.1") : bind;
}

// The router's forward goes with the lobby, at the end of the program.
AddressCheck::~AddressCheck() = default;

void AddressCheck::lookUpNetworkAddress() {
    if (game_.settings.bindAddress.isEmpty()) networkAddress_ = net::localNetworkAddress();
}

// A game bound to a loopback address has no router to ask, and one that could not listen has
// nothing to forward.
void AddressCheck::start() {
    const Settings& s = game_.settings;
    if (!s.portMapping || lobby_.link().listenFailed() || QHostAddress(s.bindAddress).isLoopback()) {
        if (ProgramLauncher* l = game_.platform.launcher) l->start(game_.folder, QStringLiteral("Dirvela"), {}, true);
        return;
    }
    mapping_ = std::make_unique<PortMapping>(quint16(s.peerPort), s.bindAddress);
    QObject::connect(mapping_.get(), &PortMapping::finished, &lobby_, [this] { routerAnswered(); });
    waitingForRouter_ = true;
    mapping_->start();
}

// Whatever the router said (or nothing), the port is checked from outside now; a match that
// opened meanwhile checks it when it ends.
void AddressCheck::routerAnswered() {
    waitingForRouter_ = false;
    if (const int lease = mapping_->result().leaseSeconds; lease > 0) {
        tmrRenew.setInterval(std::max(kShortestRenewalSeconds, lease / 2) * 1000);
        tmrRenew.setEnabled(true);
    }
    if (lobby_.lobbyShown()) runDirvela();
}

void AddressCheck::pause() {
    tmrIPCheck.setEnabled(false);
    if (ProcessKiller* k = game_.platform.killer) k->kill(game_.folder, QStringLiteral("Dirvela"));
    QFile::remove(game_.file(QStringLiteral("ip.dat")));
}

void AddressCheck::resume() {
    if (!waitingForRouter_) runDirvela();
}

// A fresh check: a Dirvela still running and a report not read yet belong to an earlier state of
// the port, and go.
void AddressCheck::runDirvela() {
    if (ProcessKiller* k = game_.platform.killer) k->kill(game_.folder, QStringLiteral("Dirvela"));
    QFile::remove(game_.file(QStringLiteral("ip.dat")));
    if (ProgramLauncher* l = game_.platform.launcher) l->start(game_.folder, QStringLiteral("Dirvela"), {}, true);
    tmrIPCheckTag = 0;
    tmrIPCheck.setEnabled(true);
}

// Once a second until a report was read. Dirvela is started at start-up (or once the router
// answered) and again every ten ticks while no report came, or while the reports say the port
// could not be checked (the service may answer again).
void AddressCheck::tmrIPCheck_Timer() {
    if (ExisteArchivo(game_.file(QStringLiteral("ip.dat")))) {
        readAddressReport();
        tmrIPCheck.setEnabled(reach_ == Reach::Unchecked);
    }
    if (++tmrIPCheckTag < 10) return;
    runDirvela();
}

// The report is read once and deleted. Each report says afresh whether the port is open. When the
// service could not be asked, Dirvela reports the address on the local network; the router's own
// internet-side address, when it told one, is the better guess then.
void AddressCheck::readAddressReport() {
    const QString file = game_.file(QStringLiteral("ip.dat"));
    const net::AddressReport report = net::LeerIP(LeerArchivo(file));
    QFile::remove(file);
    reach_ = report.portClosed ? Reach::Closed : report.portUnchecked ? Reach::Unchecked : Reach::Open;
    publicAddress_ = report.address;
    if (reach_ == Reach::Unchecked && mapping_ && isPublic(mapping_->result().externalAddress))
        publicAddress_ = mapping_->result().externalAddress;
    lobby_.notify();
}

void AddressCheck::setPublicAddress(const QString& address) {
    publicAddress_ = address;
    lobby_.notify();
}

QString AddressCheck::networkAddressLine() const { return texts::kNetworkAddress.toString().arg(networkAddress_); }

bool AddressCheck::crossShown() const { return reach_ != Reach::Open || lobby_.link().listenFailed(); }

QString AddressCheck::connectivity() const {
    return reach_ == Reach::Closed || lobby_.link().listenFailed() ? QStringLiteral("-") : QStringLiteral("+");
}

QString AddressCheck::crossText() const {
    const PeerLink& link = lobby_.link();
    if (reach_ == Reach::Unchecked && !link.listenFailed()) return texts::kCrossUnchecked.toString().arg(game_.settings.peerPort);
    QString text = texts::kCross.toString().arg(game_.settings.peerPort);
    if (link.listenFailed()) {
        const QString reason = game_.settings.peerPort < 1024 ? texts::kLowPortRefused.toString()
                                                               : link.listenError();
        text += texts::kCrossCannotListen.toString().arg(reason);
    }
    return text;
}

}  // namespace zorvan
