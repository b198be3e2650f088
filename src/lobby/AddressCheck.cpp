#include "lobby/AddressCheck.h"

#include "lobby/Lobby.h"
#include "lobby/RunContext.h"
#include "lobby/Texts.h"
#include "net/AddressReport.h"
#include "net/LocalAddress.h"
#include "shared/Files.h"
#include "shared/Processes.h"

#include <QFile>

namespace zorvan {

// ---- The check ----------------------------------------------------------------------------------

AddressCheck::AddressCheck(Lobby& lobby)
    : tmrIPCheck(lobby.game().clock, 1000, [this] { tmrIPCheck_Timer(); }, true),
      lobby_(lobby),
      game_(lobby.game()),
      publicAddress_(texts::kLoadingIP.toString()) {
    const QString& bind = game_.settings.bindAddress;
    networkAddress_ = bind.isEmpty() ? QStringLiteral("127.0.0.1") : bind;
}

void AddressCheck::lookUpNetworkAddress() {
    if (game_.settings.bindAddress.isEmpty()) networkAddress_ = net::localNetworkAddress();
}

// Once a second until a report was read. Dirvela is started at start-up and again every ten
// ticks while no report came; the count goes on after a report, so after every match the address
// is checked afresh.
void AddressCheck::tmrIPCheck_Timer() {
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
void AddressCheck::readAddressReport() {
    const QString file = game_.file(QStringLiteral("ip.dat"));
    const net::AddressReport report = net::LeerIP(LeerArchivo(file));
    QFile::remove(file);
    if (report.portClosed) crossShown_ = true;
    publicAddress_ = report.address;
    lobby_.notify();
}

void AddressCheck::setPublicAddress(const QString& address) {
    publicAddress_ = address;
    lobby_.notify();
}

QString AddressCheck::networkAddressLine() const { return QStringLiteral("(Red: ") + networkAddress_ + u')'; }

QString AddressCheck::crossText() const {
    QString text = texts::kCross.toString().arg(game_.settings.peerPort);
    const PeerLink& link = lobby_.link();
    if (link.listenFailed()) {
        const QString reason = game_.settings.peerPort < 1024 ? texts::kLowPortRefused.toString()
                                                               : link.listenError();
        text += texts::kCrossCannotListen.toString().arg(reason);
    }
    return text;
}

}  // namespace zorvan
