// Dirvela: finds this computer's public address and whether the game's port can be reached from
// outside, by asking the master server's discovery service, and writes the answer into "ip.dat"
// in its own folder for the lobby to read. Started by the game without arguments; ends after
// writing. The report is replaced whole (written aside, then renamed), so the lobby never reads
// half of one, and ending this program at any moment leaves no half-written report.
#include "dirvela/AddressCheck.h"
#include "net/AddressReport.h"
#include "net/LocalAddress.h"
#include "shared/CoreServices.h"
#include "shared/Files.h"
#include "shared/Settings.h"

#include <QCoreApplication>
#include <QDir>

namespace {
// The lobby gives Dirvela 10 seconds; the report must be written well before.
constexpr int kDeadlineMs = 8000;
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const zorvan::Settings settings = zorvan::Settings::fromEnvironment();
    // Where the lobby reads it: beside the programs, or in the user's data folder.
    const QString report =
        QDir(zorvan::localFilesFolder(zorvan::programFolder())).filePath(QStringLiteral("ip.dat"));

    zorvan::dirvela::AddressCheck check(settings.masterHost, quint16(settings.discoveryPort),
                                        quint16(settings.peerPort), kDeadlineMs, settings.bindAddress);
    QObject::connect(&check, &zorvan::dirvela::AddressCheck::finished, &app,
                     [&](const std::optional<zorvan::net::discovery::CheckAnswer>& answer) {
                         zorvan::EscribirArchivo(
                             zorvan::net::writeAddressReport(answer,
                                                         settings.bindAddress.isEmpty() ? zorvan::net::localNetworkAddress()
                                                                                        : settings.bindAddress,
                                                         settings.peerPort,
                                                         settings.masterHost, settings.discoveryPort),
                             report);
                         QCoreApplication::quit();
                     });
    check.start();
    return QCoreApplication::exec();
}
