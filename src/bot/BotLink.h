#pragma once
#include "battle/Battle.h"
#include "battle/BattleHost.h"
#include "bot/BotPlayer.h"
#include "bot/CommandLine.h"
#include "field/SharedState.h"
#include "net/Messages.h"
#include "shared/Clock.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace zorvan::net {
class Socket;
}

namespace zorvan::bot {

// The Bot's dispatcher during a match: one message from the game for its battle and player, the
// replies through send. Chat lines and positions are answered always, health reports in range
// too; the restart countdown takes only health (shown, or a double defeat settled as a draw);
// invitations, acceptances and extra powers are dropped; an enemy cursor that jumps far moves
// the orbit point first.
void dispatchInMatch(Battle& battle, BotPlayer& player, const net::Message& message,
                     const std::function<void(const QString&)>& send);

// The computer opponent's side of the link: one client connection to the game, the invitation
// sent as soon as it is up, the Bot's dispatcher, and its hidden battle with the artificial
// player. It has no user interaction at all. It ends (finished()) when the connection closes or
// fails, or when the game answers what it never asked for; the program then quits.
class BotLink final : public QObject, private BattleHost {
    Q_OBJECT
public:
    enum class Phase { Starting, Connecting, Waiting, InMatch, Ended };

    // seed: the artificial player's random numbers (none: from the system clock).
    BotLink(Clock& clock, const BotArguments& arguments, QString host, quint16 port,
            std::optional<std::uint64_t> seed = std::nullopt, QObject* parent = nullptr);
    ~BotLink() override;

    // Connects to the game; the invitation follows once the connection is up.
    void start();
    // One peer message to the game (the frame marker is added). Nothing but chat goes out during
    // the restart countdown, nothing at all unless connected.
    void Send(const QString& Data);
    // The end of the Bot: the link closes and finished() is emitted once.
    void Restart();

    // Every received piece, in order.
    void ProcesarMensaje(const QString& piece);

    Phase phase() const { return phase_; }
    // "|state| - Versión: 8": the link's last seen state.
    QString stateLine() const;
    // The invitation this Bot sends.
    QString invitation() const;
    Battle& battle() { return *battle_; }
    BotPlayer& player() { return *player_; }
    SharedState& state() { return state_; }
    net::Socket& socket() { return *wsC_; }

signals:
    void finished();

private:
    void sendToPeer(const QString& message) override { Send(message); }
    void wsC_Connect();
    void wsC_DataArrival();
    void tmrStateTimer();
    void receiveAcceptance(const net::AcceptMessage& m);

    const BotArguments arguments_;
    const QString host_;
    const quint16 port_;
    Phase phase_ = Phase::Starting;
    int seenState_ = 0;
    std::unique_ptr<net::Socket> wsC_;
    SharedState state_;
    std::unique_ptr<Battle> battle_;
    std::unique_ptr<BotPlayer> player_;
    Timer tmrState_;
};

}  // namespace zorvan::bot
