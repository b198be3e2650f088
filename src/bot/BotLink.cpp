#include "bot/BotLink.h"

#include "net/MatchConditions.h"
#include "net/Protocol.h"
#include "net/Socket.h"
#include "shared/Units.h"

#include <cmath>

namespace zorvan::bot {
namespace {

// The Bot never plays with extra powers: its invitation always asks for them off.
constexpr int kExtrasOff = 2;
// A jump of the enemy's cursor farther than this on either axis moves the orbit point at once.
constexpr float kJump = 500;

}  // namespace

BotLink::BotLink(Clock& clock, const BotArguments& arguments, QString host, quint16 port,
                 std::optional<std::uint64_t> seed, QObject* parent)
    : QObject(parent), arguments_(arguments), host_(std::move(host)), port_(port),
      wsC_(std::make_unique<net::Socket>(this)),
      tmrState_(clock, 1, [this] { tmrStateTimer(); }, false) {
    state_.BajoConsumo = arguments.lowConsumption;
    battle_ = std::make_unique<Battle>(clock, state_, static_cast<BattleHost&>(*this));
    battle_->Bot = true;
    const DificultadBot& level = dificultad(arguments.level);
    player_ = seed ? std::make_unique<BotPlayer>(*battle_, level, *seed)
                   : std::make_unique<BotPlayer>(*battle_, level);
    wsC_->setLowDelay(true);
    connect(wsC_.get(), &net::Socket::connected, this, [this] { wsC_Connect(); });
    connect(wsC_.get(), &net::Socket::dataArrival, this, [this] { wsC_DataArrival(); });
}

BotLink::~BotLink() {
    player_.reset();
    battle_.reset();
}

void BotLink::start() {
    if (phase_ != Phase::Starting) return;
    phase_ = Phase::Connecting;
    tmrState_.setEnabled(true);
    wsC_->close();
    wsC_->connectToHost(host_, port_);
}

QString BotLink::invitation() const {
    return net::buildInvite(net::kBotNick.toString(), net::kGameVersion, arguments_.healthCode,
                            arguments_.intervalCode, kExtrasOff);
}

void BotLink::wsC_Connect() {
    Send(invitation());
    phase_ = Phase::Waiting;
}

void BotLink::Send(const QString& Data) {
    if (battle_->restartRunning() && !net::isChat(Data) && Data != net::kSpaceReply) return;
    if (wsC_->state() != net::Connected) return;
    wsC_->sendMessage(Data);
}

void BotLink::Restart() {
    if (phase_ == Phase::Ended) return;
    phase_ = Phase::Ended;
    tmrState_.setEnabled(false);
    wsC_->close();
    emit finished();
}

void BotLink::wsC_DataArrival() {
    for (const QString& piece : wsC_->takeFrames()) {
        if (phase_ == Phase::Ended) return;
        ProcesarMensaje(piece);
    }
}

QString BotLink::stateLine() const {
    return QStringLiteral("|%1| - Versión: %2").arg(seenState_).arg(net::kGameVersion);
}

// The link's state as last seen: a connection that the game closed, or that failed, ends the Bot.
void BotLink::tmrStateTimer() {
    const int now = wsC_->state();
    if (now != seenState_ && (now == net::Closing || now == net::Error)) {
        seenState_ = now;
        Restart();
        return;
    }
    seenState_ = now;
}

// ---- The dispatcher ---------------------------------------------------------------------------------

void BotLink::ProcesarMensaje(const QString& piece) {
    const net::Message message = net::parsePiece(piece);
    // Before the first power draw the Bot waits for the acceptance and takes nothing else.
    if (!battle_->field().lblIzqDer.Tag) {
        if (const auto* accept = std::get_if<net::AcceptMessage>(&message)) receiveAcceptance(*accept);
        return;
    }
    dispatchInMatch(*battle_, *player_, message, [this](const QString& m) { Send(m); });
}

void dispatchInMatch(Battle& battle, BotPlayer& player, const net::Message& message,
                     const std::function<void(const QString&)>& send) {
    // Chat lines, positions and health reports in range are answered, even when not applied:
    // the player pairs each answer with what it sent, in order, to measure the link.
    const QString reply = QString(net::kSpaceReply);
    if (std::holds_alternative<net::SpaceReply>(message)) {
        battle.receiveAnswer();
    } else if (std::holds_alternative<net::ChatMessage>(message)) {
        send(reply);  // the Bot does not read chat
    } else if (const auto* m = std::get_if<net::PositionMessage>(&message)) {
        if (!battle.restartRunning()) {
            const TwipsPerPixel tpp = battle.host().twipsPerPixel();
            const float x = PixelesATwips(m->x, false, tpp);
            const float y = PixelesATwips(m->y, true, tpp);
            const auto& remote = battle.field().Remote;
            if (std::abs(x - remote.left) > kJump || std::abs(y - remote.top) > kJump)
                player.RecalcularDestinoGiro(x, y);
            battle.receivePosition(m->x, m->y);
        }
        send(reply);
    } else if (const auto* m = std::get_if<net::HealthMessage>(&message)) {
        if (battle.receiveHealth(m->health)) send(reply);
    } else if (battle.restartRunning()) {
        // A match has just ended: no power starts.
    } else if (const auto* m = std::get_if<net::AttackMessage>(&message)) {
        // The Bot plays without extra powers: one that still arrives is not even acknowledged.
        if (m->button != 5) battle.RecibirAtaque(*m);
    } else if (const auto* m = std::get_if<net::AttackAckMessage>(&message)) {
        if (net::ackWithin(*m, battle.state().lastQueuedNumber())) battle.Atacar2(m->numId);
    }
    // Invitations and a second acceptance are dropped.
}

void BotLink::receiveAcceptance(const net::AcceptMessage& m) {
    if (phase_ != Phase::Waiting || m.nick.isEmpty()) {
        Restart();
        return;
    }
    phase_ = Phase::InMatch;
    state_.Condiciones = net::toCondiciones(
        net::MatchCodes{arguments_.healthCode, arguments_.intervalCode, kExtrasOff});
    battle_->AbrirBatalla(net::kBotNick.toString(), m.nick);
    player_->moveToCentre();
}

}  // namespace zorvan::bot
