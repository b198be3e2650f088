// zorvan-master: the master server (log-ins, the player list, invitation requests), the
// address-discovery service and the relay for players who cannot reach each other, headless, for
// whoever hosts it.
#include "BuildSettings.h"
#include "master/DiscoveryService.h"
#include "master/MasterServer.h"
#include "master/Relay.h"
#include "net/Protocol.h"
#include "net/Socket.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace zorvan::master;

// Prefixes each line with the current UTC time in ISO form and flushes at once, so a line is out
// before the next one even when stdout is a pipe or a file and therefore buffered.
void logLine(const QString& line) {
    const QString stamped = QDateTime::currentDateTimeUtc().toString(Qt::ISODate) + u' ' + line + u'\n';
    std::fputs(stamped.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Every connection is a file descriptor: take all the system allows this process.
void raiseOpenFileLimit() {
    rlimit limit{};
    // Returns when the limits cannot be read or the soft limit already equals the hard one.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
    // Only the soft limit moves, and only up to the hard limit, which needs no privileges; if
    // setrlimit refuses, the old limit stays.
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

// SIGTERM and SIGINT reach the event loop through a socket pair: a signal handler may only
// write a byte, the loop does the stopping.
int signalPipe[2] = {-1, -1};

// Writes to end 0 so that end 1, watched by the stop notifier in main, turns readable; write is
// one of the calls a signal handler may make, and its result is not used.
void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[0], &byte, 1);
}

bool catchStopSignals() {
    // The handler writes end 0 and the loop watches end 1; a failure here or of either sigaction
    // makes the result false.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return false;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupts instead of failing them with EINTR;
    // the empty mask blocks no further signals while the handler runs.
    action.sa_flags = SA_RESTART;
    return sigaction(SIGTERM, &action, nullptr) == 0 && sigaction(SIGINT, &action, nullptr) == 0;
}

// A port number 0..65535 (0: any free port) or a count within its range.
bool readNumber(const QString& text, qint64 min, qint64 max, qint64& out) {
    bool ok = false;
    // toLongLong fails on empty, non-numeric or overflowing text; on any failure out keeps its
    // value, so "70000" with max 65535 returns false and leaves the caller's port as it was.
    const qint64 v = text.toLongLong(&ok);
    if (!ok || v < min || v > max) return false;
    out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Raised before the application opens any socket.
    raiseOpenFileLimit();
    // Qt's own dispatcher: with thousands of sockets a turn of glib's loop costs twice as much.
    zorvan::net::chooseEventDispatcher();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zorvan-master"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The Zorvan master server: players log in, see each other and ask each other for "
        "invitations. It also runs the address-discovery service that tells a player his public "
        "address and whether his game port can be reached, and the relay that joins two players "
        "who cannot reach each other's game port."));
    parser.addHelpOption();
    const QCommandLineOption bind(QStringLiteral("bind"), QStringLiteral("Address to listen on (default: every interface)."),
                                  QStringLiteral("address"));
    // The default comes from the build settings; 0 is passed on to listen, which then picks a free
    // port, and the port in use is logged once the server has started.
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port of the master server (default 524; 0: any free port)."),
                                  QStringLiteral("port"), QString::number(zorvan::build::kMasterPort));
    // The word off is checked before any number is read and leaves servicePort at -1, which keeps
    // the service from starting below.
    const QCommandLineOption discoveryPort(
        QStringLiteral("discovery-port"),
        QStringLiteral("Port of the address-discovery service (default 525; 0: any free port; off: no service)."),
        QStringLiteral("port"), QString::number(zorvan::build::kDiscoveryPort));
    const QCommandLineOption relayPort(
        QStringLiteral("relay-port"),
        QStringLiteral("Port of the relay for players who cannot reach each other (default 526; 0: any free port; off: no relay)."),
        QStringLiteral("port"), QString::number(zorvan::build::kRelayPort));
    // Has no default: when unset, setPublicHost is never called and the relay's host stays empty.
    const QCommandLineOption relayHost(
        QStringLiteral("relay-host"),
        QStringLiteral("Host name or address at which players of the other front servers reach this server's relay "
                       "(with --redis; default: none, and players of other front servers are not paired here)."),
        QStringLiteral("host"));
    const QCommandLineOption maxRelays(QStringLiteral("max-relays"),
                                       QStringLiteral("Matches relayed at once, pairings under way included (default 5000)."),
                                       QStringLiteral("count"), QStringLiteral("5000"));
    const QCommandLineOption maxClients(QStringLiteral("max-clients"), QStringLiteral("Connections at once (default 10000)."),
                                        QStringLiteral("count"), QStringLiteral("10000"));
    const QCommandLineOption maxPerAddress(QStringLiteral("max-per-address"),
                                           QStringLiteral("Connections at once from one address (default 16)."),
                                           QStringLiteral("count"), QStringLiteral("16"));
    const QCommandLineOption redis(QStringLiteral("redis"),
                                   QStringLiteral("Share the players with other front servers through the Redis server "
                                                  "at host:port (default: this server alone)."),
                                   QStringLiteral("host:port"));
    const QCommandLineOption redisPrefix(QStringLiteral("redis-prefix"),
                                         QStringLiteral("Prefix of every Redis key and channel (default zorvan:)."),
                                         QStringLiteral("prefix"), QStringLiteral("zorvan:"));
    // Limits in milliseconds and bytes, for tests; hidden from --help.
    QCommandLineOption logInTimeout(QStringLiteral("login-timeout-ms"), {}, QStringLiteral("ms"), QStringLiteral("10000"));
    QCommandLineOption maxBacklog(QStringLiteral("max-backlog"), {}, QStringLiteral("bytes"), QString::number(256 * 1024));
    QCommandLineOption sendBuffer(QStringLiteral("kernel-send-buffer"), {}, QStringLiteral("bytes"), QString::number(64 * 1024));
    QCommandLineOption requestTimeout(QStringLiteral("discovery-request-timeout-ms"), {}, QStringLiteral("ms"), QStringLiteral("5000"));
    QCommandLineOption checkTimeout(QStringLiteral("discovery-check-timeout-ms"), {}, QStringLiteral("ms"), QStringLiteral("3000"));
    QCommandLineOption interval(QStringLiteral("discovery-interval-ms"), {}, QStringLiteral("ms"), QStringLiteral("5000"));
    QCommandLineOption refusalLines(QStringLiteral("refusal-lines-per-second"), {}, QStringLiteral("count"), QStringLiteral("10"));
    QCommandLineOption relayTokenMs(QStringLiteral("relay-token-ms"), {}, QStringLiteral("ms"), QStringLiteral("10000"));
    QCommandLineOption relayIdleMs(QStringLiteral("relay-idle-ms"), {}, QStringLiteral("ms"), QStringLiteral("120000"));
    QCommandLineOption relayRate(QStringLiteral("relay-bytes-per-second"), {}, QStringLiteral("bytes"), QString::number(64 * 1024));
    // The flags are set before addOptions, so the options added are already hidden; these ten are
    // not const because setFlags changes them.
    for (QCommandLineOption* hidden : {&logInTimeout, &maxBacklog, &sendBuffer, &requestTimeout, &checkTimeout, &interval, &refusalLines,
                                       &relayTokenMs, &relayIdleMs, &relayRate})
        hidden->setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({bind, port, discoveryPort, relayPort, relayHost, maxRelays, maxClients, maxPerAddress, redis, redisPrefix, logInTimeout,
                       maxBacklog, sendBuffer, requestTimeout, checkTimeout, interval, refusalLines, relayTokenMs, relayIdleMs, relayRate});
    // Handles --help and unknown or malformed options itself, printing and exiting the process.
    parser.process(app);

    // Every bad argument ends the program with exit status 2 and one line on stderr.
    auto fail = [](const QString& message) {
        std::fprintf(stderr, "zorvan-master: %s\n", message.toUtf8().constData());
        return 2;
    };
    QHostAddress address = QHostAddress::Any;
    // QHostAddress::setAddress accepts only a literal IPv4 or IPv6 address, so a host name is
    // refused here.
    if (parser.isSet(bind) && !address.setAddress(parser.value(bind))) return fail(QStringLiteral("--bind needs an IP address"));
    // The -1 of servicePort, and of relayAt below, means off and survives only when the option
    // says off; every other value is overwritten by readNumber or the program stops.
    qint64 masterPort = 0, servicePort = -1, clients = 0, perAddress = 0, loginMs = 0, backlog = 0, kernelBuffer = 0, requestMs = 0,
           checkMs = 0, intervalMs = 0, refusalsPerSecond = 0;
    if (!readNumber(parser.value(port), 0, 65535, masterPort)) return fail(QStringLiteral("--port needs 0..65535"));
    if (parser.value(discoveryPort) != u"off" && !readNumber(parser.value(discoveryPort), 0, 65535, servicePort))
        return fail(QStringLiteral("--discovery-port needs 0..65535 or off"));
    qint64 relayAt = -1, relays = 0, tokenMs = 0, idleMs = 0, rate = 0;
    if (parser.value(relayPort) != u"off" && !readNumber(parser.value(relayPort), 0, 65535, relayAt))
        return fail(QStringLiteral("--relay-port needs 0..65535 or off"));
    if (!readNumber(parser.value(maxRelays), 1, 1000000, relays)) return fail(QStringLiteral("--max-relays needs 1..1000000"));
    // Token life runs up to 3600000 ms (one hour), idle time up to 86400000 ms (one day), the rate
    // from 1 to 2^30 bytes a second; 0 is refused for all three.
    if (!readNumber(parser.value(relayTokenMs), 1, 3600000, tokenMs) || !readNumber(parser.value(relayIdleMs), 1, 86400000, idleMs) ||
        !readNumber(parser.value(relayRate), 1, 1 << 30, rate))
        return fail(QStringLiteral("a relay limit is out of range"));
    if (!readNumber(parser.value(maxClients), 1, 1000000, clients)) return fail(QStringLiteral("--max-clients needs 1..1000000"));
    if (!readNumber(parser.value(maxPerAddress), 1, 1000000, perAddress))
        return fail(QStringLiteral("--max-per-address needs 1..1000000"));
    // Here 0 is allowed for the backlog, the kernel buffer, the interval and the refusal lines;
    // with 0 refusal lines RefusalLog::admit never lets a line through, so each refusal is only
    // counted into the per-second summary.
    if (!readNumber(parser.value(logInTimeout), 1, 3600000, loginMs) || !readNumber(parser.value(maxBacklog), 0, 1 << 30, backlog) ||
        !readNumber(parser.value(sendBuffer), 0, 1 << 30, kernelBuffer) ||
        !readNumber(parser.value(requestTimeout), 1, 3600000, requestMs) ||
        !readNumber(parser.value(checkTimeout), 1, 3600000, checkMs) || !readNumber(parser.value(interval), 0, 3600000, intervalMs) ||
        !readNumber(parser.value(refusalLines), 0, 1000000, refusalsPerSecond))
        return fail(QStringLiteral("a limit is out of range"));

    Limits limits;
    // Every bound checked above is at most 2^30, so the int casts keep the values.
    limits.maxClients = int(clients);
    limits.maxPerAddress = int(perAddress);
    limits.logInTimeoutMs = loginMs;
    limits.maxBacklog = backlog;
    limits.kernelSendBuffer = int(kernelBuffer);
    limits.refusalLinesPerSecond = int(refusalsPerSecond);
    MasterServer master(limits, zorvan::net::kGameVersion, logLine);
    if (parser.isSet(redis)) {
        const QString value = parser.value(redis);
        // The last colon splits host from port, so a literal IPv6 host keeps its own colons:
        // "::1:6379" gives host "::1" and port 6379; a colon at 0 (no host) or none at all (-1) is
        // refused, and so is port 0.
        const qsizetype colon = value.lastIndexOf(u':');
        qint64 redisPort = 0;
        if (colon <= 0 || !readNumber(value.mid(colon + 1), 1, 65535, redisPort))
            return fail(QStringLiteral("--redis needs host:port"));
        // Braced in the order host, port, prefix, the order of the fields of RedisSettings.
        master.shareThrough({value.left(colon), quint16(redisPort), parser.value(redisPrefix)});
    }
    RelayLimits relayLimits;
    relayLimits.maxPairs = int(relays);
    // The relay takes the same per-address and refusal-line limits as the master server, but
    // counts refusals in its own RefusalLog, so each of the two writes up to that many lines a
    // second.
    relayLimits.maxPerAddress = int(perAddress);
    relayLimits.tokenLifetimeMs = tokenMs;
    relayLimits.idleMs = idleMs;
    relayLimits.bytesPerSecond = rate;
    relayLimits.refusalLinesPerSecond = int(refusalsPerSecond);
    Relay relay(relayLimits, logLine);
    if (parser.isSet(relayHost)) {
        // Surrounding blanks are trimmed first; an empty result, or one holding any of the
        // characters tested, is refused and the program exits with 2.
        const QString host = parser.value(relayHost).trimmed();
        if (host.isEmpty() || host.contains(QChar(0x2022)) || host.contains(u'#') || host.contains(u' '))
            return fail(QStringLiteral("--relay-host needs a host name or address"));
        relay.setPublicHost(host);
    }
    const QString where = parser.isSet(bind) ? address.toString() : QStringLiteral("every interface");
    // The relay listens first: the players who log in are told its port.
    if (relayAt >= 0) {
        if (!relay.start(address, quint16(relayAt))) return fail(QStringLiteral("cannot listen for the relay: %1").arg(relay.errorString()));
        // Only a relay that is listening is offered; with --relay-port off the master server gets
        // none.
        master.offerRelay(&relay);
    }
    if (!master.start(address, quint16(masterPort))) return fail(QStringLiteral("cannot listen: %1").arg(master.errorString()));
    // serverPort gives the port actually bound, which differs from the option when that was 0;
    // relay.port() likewise reads its listener.
    logLine(QStringLiteral("master server on %1 port %2").arg(where).arg(master.serverPort()));
    if (relayAt >= 0) logLine(QStringLiteral("relay on %1 port %2").arg(where).arg(relay.port()));

    DiscoveryLimits discoveryLimits;
    discoveryLimits.requestTimeoutMs = requestMs;
    discoveryLimits.checkTimeoutMs = checkMs;
    discoveryLimits.intervalMs = intervalMs;
    // Constructed even with the service off; the stop handler calls its stop either way.
    DiscoveryService discovery(discoveryLimits, logLine);
    if (servicePort >= 0) {
        if (!discovery.start(address, quint16(servicePort)))
            return fail(QStringLiteral("cannot listen for discovery: %1").arg(discovery.errorString()));
        logLine(QStringLiteral("discovery service on %1 port %2").arg(where).arg(discovery.port()));
    }

    // Signals are caught only from here on: a SIGTERM or SIGINT before this takes its default
    // action and ends the process at once.
    if (!catchStopSignals()) return fail(QStringLiteral("cannot catch SIGTERM"));
    // Watches end 1, the end the handler does not write.
    QSocketNotifier stopNotifier(signalPipe[1], QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &app, [&] {
        // The byte is never read, so the level-triggered notifier would fire again on every turn
        // of the loop; disabling it makes the stop run once, and later signals only add unread
        // bytes.
        stopNotifier.setEnabled(false);
        // Master server first, then discovery, then relay; the player count is read after
        // master.stop.
        master.stop();
        discovery.stop();
        relay.stop();
        logLine(QStringLiteral("stopped (%1 players were logged in)").arg(master.hall().players()));
        // Makes exec return 0, after which main's objects are destroyed in the reverse order of
        // their construction.
        QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}
