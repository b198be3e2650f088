// How strong each level of the Bot is: many fast matches in memory, the clock stepped by hand,
// between each pair of levels and against a simple scripted player, and a table of win rates.
//   build/tools/botstrength/zorvan-botstrength [matches per pairing = 100]
// Two battles share one clock; their messages cross between quanta through the message catalogue
// and each side's dispatcher (the Bot's own for a Bot, the game's for the scripted player).
#include "battle/Battle.h"
#include "battle/BattleDispatch.h"
#include "bot/BotLink.h"
#include "bot/BotPlayer.h"
#include "net/Messages.h"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

using namespace zorvan;

namespace {

// Ten minutes of play at most; a match still running then is a draw.
constexpr int kMaxQuanta = 64 * 600;

// One side's host: what it sends waits for the other side.
struct QueueHost final : BattleHost {
    QStringList outbox;
    void sendToPeer(const QString& message) override { outbox << message; }
};

struct Side {
    Side(Clock& clock, std::optional<bot::Level> level, std::uint64_t seed)
        : battle(clock, state, host) {
        battle.random().seed(seed);
        battle.Bot = true;
        if (level) player = std::make_unique<bot::BotPlayer>(battle, bot::dificultad(*level), seed * 7 + 1);
    }
    void receive(const QString& piece) {
        const net::Message m = net::parsePiece(piece);
        if (player) bot::dispatchInMatch(battle, *player, m, [this](const QString& r) { battle.send(r); });
        else dispatchToBattle(battle, m);
    }
    SharedState state;
    QueueHost host;
    Battle battle;
    std::unique_ptr<bot::BotPlayer> player;
    // The scripted player: walks toward the enemy at a steady pace and clicks when close.
    float x = 3000, y = 4500;
    int sinceClick = 0;
    void script() {
        const auto& enemy = battle.field().Remote;
        if (enemy.left == PosFuera) {
            battle.MandarPos(x, y);
            return;
        }
        const float dx = static_cast<float>(enemy.left) - x, dy = static_cast<float>(enemy.top) - y;
        const float d = std::hypot(dx, dy);
        constexpr float kPace = 45;
        if (d > 600) {
            x += kPace * dx / d;
            y += kPace * dy / d;
        }
        battle.MandarPos(x, y);
        if (++sinceClick > 12 && d < 2500) {
            battle.Atacar(enemy.left >= x ? 2 : 1, x, y);
            sinceClick = 0;
        }
        if (sinceClick == 5 && d < 2500) battle.Atacar(4, x, y);
    }
};

// Everything in flight crosses, both ways, until the link is quiet.
void deliver(Side& a, Side& b) {
    for (int round = 0; round < 16 && (!a.host.outbox.isEmpty() || !b.host.outbox.isEmpty()); ++round) {
        const QStringList toB = std::exchange(a.host.outbox, {});
        const QStringList toA = std::exchange(b.host.outbox, {});
        for (const QString& m : toB) b.receive(m);
        for (const QString& m : toA) a.receive(m);
    }
}

// +1 A won, -1 B won, 0 draw.
int play(std::optional<bot::Level> levelA, std::optional<bot::Level> levelB, std::uint64_t seed) {
    Clock clock;
    Side a(clock, levelA, seed * 2 + 1);
    Side b(clock, levelB, seed * 2 + 2);
    const std::array<QString, 3> conditions{"100", "30", "0"};
    a.state.Condiciones = b.state.Condiciones = conditions;
    b.battle.AbrirBatalla(QStringLiteral("B"), QStringLiteral("A"));
    a.battle.AbrirBatalla(QStringLiteral("A"), QStringLiteral("B"));
    for (Side* s : {&a, &b})
        if (s->player) s->player->moveToCentre();
    deliver(a, b);
    for (int q = 0; q < kMaxQuanta; ++q) {
        if (!a.player) a.script();
        if (!b.player) b.script();
        deliver(a, b);
        clock.advance();
        deliver(a, b);
        const int ha = a.battle.lblPlayer().caption(), hb = b.battle.lblPlayer().caption();
        if (ha <= 0 || hb <= 0) return ha <= 0 ? (hb <= 0 ? 0 : -1) : 1;
    }
    return 0;
}

const char* name(std::optional<bot::Level> level) {
    if (!level) return "scripted";
    switch (*level) {
    case bot::Level::Facil: return "Facil";
    case bot::Level::Normal: return "Normal";
    default: return "Dificil";
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int matches = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 100;
    using L = std::optional<bot::Level>;
    const std::pair<L, L> pairings[] = {
        {bot::Level::Dificil, bot::Level::Normal}, {bot::Level::Normal, bot::Level::Facil},
        {bot::Level::Dificil, bot::Level::Facil},  {bot::Level::Facil, std::nullopt},
        {bot::Level::Normal, std::nullopt},        {bot::Level::Dificil, std::nullopt},
    };
    std::printf("| A | B | matches | A wins | B wins | draws | A's win rate |\n|---|---|---|---|---|---|---|\n");
    for (const auto& [first, second] : pairings) {
        int wins = 0, losses = 0, draws = 0;
        for (int i = 0; i < matches; ++i) {
            // Sides swap every other match, so neither side's start decides.
            const bool swap = i % 2 == 1;
            const int r = swap ? -play(second, first, 1000 + i) : play(first, second, 1000 + i);
            (r > 0 ? wins : r < 0 ? losses : draws) += 1;
        }
        std::printf("| %s | %s | %d | %d | %d | %d | %.0f %% |\n", name(first), name(second), matches, wins, losses,
                    draws, 100.0 * wins / std::max(1, wins + losses));
        std::fflush(stdout);
    }
    return 0;
}
