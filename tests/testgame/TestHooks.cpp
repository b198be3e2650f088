#include "testgame/TestHooks.h"

#include "lobby/Lobby.h"
#include "shared/Clock.h"
#include "shared/RealTimeDriver.h"

#include <QLabel>

#include <cinttypes>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace zorvan {
namespace {

constexpr int kReportIntervalMs = 1000;
constexpr int kAcceptCheckMs = 100;

// The hooks' timers, kept for the whole run.
std::vector<std::unique_ptr<Timer>>& hooks() {
    static std::vector<std::unique_ptr<Timer>> all;
    return all;
}

}  // namespace

void InstallTestHooks(Clock& clock, RealTimeDriver& driver, Lobby& lobby) {
    const QByteArray report = qgetenv("ZORVAN_TEST_CLOCK_REPORT");
    if (!report.isEmpty()) {
        // One small write at offset 0 of a line that always has the same length: a reader sees
        // the last line whole, and the clock never waits on a flush to the disk.
        const int fd = ::open(report.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            hooks().push_back(std::make_unique<Timer>(clock, kReportIntervalMs, [fd, &driver] {
                char line[100];
                const int n = std::snprintf(line, sizeof line, "%020" PRId64 " %020" PRId64 " %020" PRId64 " %020" PRId64 "\n",
                                            driver.quantaRun(), driver.elapsedNs(), driver.forgivenNs(),
                                            driver.lastLatenessNs());
                if (n > 0) static_cast<void>(!::pwrite(fd, line, std::size_t(n), 0));
            }, true));
        }
    }
    if (qgetenv("ZORVAN_TEST_ACCEPT_INVITATIONS") == "1") {
        hooks().push_back(std::make_unique<Timer>(clock, kAcceptCheckMs, [&lobby] {
            const bool shown = lobby.battle() && lobby.battle()->isShown();
            if (!shown && lobby.handshake().invitation()) lobby.handshake().cmdAceptar_Click();
        }, true));
    }
}

}  // namespace zorvan
