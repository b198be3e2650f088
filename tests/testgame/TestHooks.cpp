/*
 * Installs test-only behaviour into a running game, each part switched on by its own environment
 * variable. The parts are a timer that overwrites a report file with the clock's counters and a
 * local-socket client that runs text commands against the lobby and writes back answers. There is
 * also a timer that accepts an invitation on display, and a timer that reports the LAN players and
 * double-clicks a wanted nick. The timers run on the game's Clock and stay in a static vector for
 * the whole run; the socket is parented to the lobby.
 */
#include "testgame/TestHooks.h"

#include "battle/Battle.h"
#include "game/GameBattle.h"
#include "lobby/Lobby.h"
#include "shared/Clock.h"
#include "shared/RealTimeDriver.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocalSocket>

#include <cinttypes>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace zorvan {
namespace {

// These intervals are in milliseconds, and Timer turns them into quanta of the clock.
constexpr int kReportIntervalMs = 1000;
constexpr int kAcceptCheckMs = 100;
constexpr int kLanCheckMs = 1000;

// The hooks' timers, kept for the whole run.
std::vector<std::unique_ptr<Timer>>& hooks() {
    // A function-local static, so the timers live until the program exits and keep firing for the
    // whole run.
    static std::vector<std::unique_ptr<Timer>> all;
    return all;
}

// One command of the control socket; the answer, if any.
QByteArray command(Lobby& lobby, const QByteArray& line) {
    // This is null unless the lobby's seat is a GameBattle; the hit and state commands need the
    // Battle behind it.
    auto* seat = dynamic_cast<GameBattle*>(lobby.battle());
    if (line.startsWith("invite ")) {
        lobby.chooseTab(Lobby::Tab::Invitations);
        // mid(7) drops the "invite " prefix, which leaves the address.
        lobby.handshake().setInviteTarget(QString::fromUtf8(line.mid(7)));
        lobby.handshake().cmdEnviar_Click();
    } else if (line.startsWith("hit ") && seat && seat->isShown()) {
        // Text after "hit " that is not a number becomes 0 through toInt; with no shown battle the
        // command is ignored.
        seat->battle().AplicarDanio(line.mid(4).toInt());
    } else if (line == "connect") {
        lobby.chooseTab(Lobby::Tab::Players);
        lobby.session().cmdConectar_Click();
    } else if (line.startsWith("invite-listed ")) {
        // A click on the player's entry, then the menu's "Invitar".
        MasterSession& session = lobby.session();
        // mid(14) drops the "invite-listed " prefix; a nick not in the list does nothing.
        const QString nick = QString::fromUtf8(line.mid(14));
        for (int i = 0; i < session.players.size(); ++i)
            if (session.players.entries()[i].nick == nick) {
                // Only the first entry with that nick is clicked, because the loop breaks after
                // it.
                session.lsvUsers_Click(i);
                session.mnInvitar_Click();
                break;
            }
    } else if (line == "session") {
        const MasterSession& session = lobby.session();
        // int(session.state()) writes the state as its numeric value.
        return (QString::number(int(session.state())) + u'\t' + QString::number(session.players.size()) + u'\t' +
                (lobby.relay().available() ? u'1' : u'0') + u'\t' + lobby.address().publicAddress() + u'\t' +
                lobby.notice().text() + u'\n')
            .toUtf8();
    } else if (line == "address") {
        const AddressCheck& a = lobby.address();
        return (a.publicAddress() + u'\t' + (a.crossShown() ? u'1' : u'0') + u'\t' + a.connectivity() + u'\n').toUtf8();
    } else if (line == "state") {
        // With no shown GameBattle, the answer is just the word lobby.
        if (!seat || !seat->isShown()) return "lobby\n";
        const Battle& b = seat->battle();
        return (b.field().frmGame.Caption + u'\t' + QString::number(b.lblPlayer().caption()) + u'\t' +
                QString::number(b.lblRemote().caption()) + u'\t' + b.field().lblTitle.caption + u'\n')
            .toUtf8();
    }
    // Commands that act rather than report return an empty answer, and the socket handler writes
    // nothing for them.
    return {};
}

}  // namespace

void InstallTestHooks(Clock& clock, RealTimeDriver& driver, Lobby& lobby) {
    const QByteArray report = qgetenv("ZORVAN_TEST_CLOCK_REPORT");
    // An unset or empty variable leaves this hook out.
    if (!report.isEmpty()) {
        // One small write at offset 0 of a line that always has the same length: a reader sees
        // the last line whole, and the clock never waits on a flush to the disk.
        const int fd = ::open(report.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // If the file cannot be opened, the report is skipped silently; otherwise the descriptor
        // stays open for as long as the timer lives.
        if (fd >= 0) {
            hooks().push_back(std::make_unique<Timer>(clock, kReportIntervalMs, [fd, &driver] {
                char line[100];
                const int n = std::snprintf(line, sizeof line, "%020" PRId64 " %020" PRId64 " %020" PRId64 " %020" PRId64 "\n",
                                            driver.quantaRun(), driver.elapsedNs(), driver.forgivenNs(),
                                            driver.lastLatenessNs());
                // A failed or short write is ignored; the next tick writes the whole line again.
                if (n > 0) static_cast<void>(!::pwrite(fd, line, std::size_t(n), 0));
            }, true));
        }
    }
    const QByteArray control = qgetenv("ZORVAN_TEST_CONTROL");
    if (!control.isEmpty()) {
        // Parented to the lobby, so the socket is deleted with it.
        auto* socket = new QLocalSocket(&lobby);
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, &lobby] {
            // Only whole lines are taken; a partial command waits in the socket's buffer for a
            // later readyRead.
            while (socket->canReadLine()) {
                // trimmed strips the newline and surrounding blanks before the command is matched.
                const QByteArray answer = command(lobby, socket->readLine().trimmed());
                if (!answer.isEmpty()) socket->write(answer);
            }
            // One flush after the loop sends all the answers of this batch.
            socket->flush();
        });
        socket->connectToServer(QString::fromLocal8Bit(control));
    }
    if (qgetenv("ZORVAN_TEST_ACCEPT_INVITATIONS") == "1") {
        hooks().push_back(std::make_unique<Timer>(clock, kAcceptCheckMs, [&lobby] {
            const bool shown = lobby.battle() && lobby.battle()->isShown();
            // An invitation is accepted only while no battle window shows, so one arriving during
            // a match waits until it ends.
            if (!shown && lobby.handshake().invitation()) lobby.handshake().cmdAceptar_Click();
        }, true));
    }
    const QString lanReport = qEnvironmentVariable("ZORVAN_TEST_LAN_REPORT");
    const QString lanInvite = qEnvironmentVariable("ZORVAN_TEST_LAN_INVITE");
    if (!lanReport.isEmpty() || !lanInvite.isEmpty()) {
        // Shared pointers let the copied lambda keep state between ticks: the last text written,
        // and whether the invite was already made.
        auto written = std::make_shared<QByteArray>();
        auto invited = std::make_shared<bool>(false);
        hooks().push_back(std::make_unique<Timer>(clock, kLanCheckMs, [&lobby, lanReport, lanInvite, written, invited] {
            const LanPlayers* lan = lobby.lan();
            // The report is rebuilt on every tick and written only if it differs from the last one
            // written.
            QByteArray text = lobby.battle() && lobby.battle()->isShown() ? "match 1\n" : "match 0\n";
            for (int i = 0; lan && i < lan->entries().size(); ++i) {
                const LanPlayer& p = lan->entries()[i];
                text += p.nick.toUtf8() + ' ' + p.address.toString().toUtf8() + '\n';
                // The invite file is reread for each listed entry until one matches; after that
                // one double click invited stays true, and no more are made.
                if (!*invited && !lanInvite.isEmpty()) {
                    QFile wanted(lanInvite);
                    if (wanted.open(QIODevice::ReadOnly) && wanted.readAll().trimmed() == p.nick.toUtf8()) {
                        *invited = true;
                        lobby.lsvLan_DblClick(i);
                    }
                }
            }
            // Nothing is written when there is no report file or the text is unchanged.
            if (lanReport.isEmpty() || text == *written) return;
            // Written beside and renamed: a reader sees the old report or the new one, whole.
            QFile next(lanReport + QStringLiteral(".next"));
            // A failed open or a short write leaves written as it was, so the next tick tries
            // again.
            if (next.open(QIODevice::WriteOnly | QIODevice::Truncate) && next.write(text) == text.size()) {
                next.close();
                // written is updated only after the rename succeeds, so a failed rename is retried
                // on a later tick.
                if (::rename(QFile::encodeName(next.fileName()).constData(), QFile::encodeName(lanReport).constData()) == 0)
                    *written = text;
            }
        }, true));
    }
}

}  // namespace zorvan
