#include <gtest/gtest.h>

#include <set>
#include <string>

#include "powers/FakeContext.h"

namespace zorvan::testing {
namespace {

// Every state that can refuse an attack, and none.
enum class GameState {
    None,
    RestartCountdown,
    OwnTelekinesis,
    EnemyTelekinesis,
    PunchiWave,
    Cave,
    OwnInvisibility,
    EnemyInvisibility,
    DaleDaleCurse,
    SpecialUsed,
    ExtraUsed,
    ZonaCercana,
    RemoteOffField,
};

const std::vector<std::pair<GameState, const char*>> kStates = {
    {GameState::None, "none"},
    {GameState::RestartCountdown, "restart countdown"},
    {GameState::OwnTelekinesis, "own telekinesis"},
    {GameState::EnemyTelekinesis, "enemy telekinesis"},
    {GameState::PunchiWave, "Punchi wave"},
    {GameState::Cave, "cave"},
    {GameState::OwnInvisibility, "own invisibility"},
    {GameState::EnemyInvisibility, "enemy invisibility"},
    {GameState::DaleDaleCurse, "own Dale Dale curse"},
    {GameState::SpecialUsed, "special used"},
    {GameState::ExtraUsed, "extra used"},
    {GameState::ZonaCercana, "launch point 1200 twips right of the enemy"},
    {GameState::RemoteOffField, "enemy off the field"},
};

using E = GameState;
using StateSet = std::set<GameState>;

// What refuses each power: its launch (click or F1: no AttackMessage goes out), its reception by
// the victim (no acknowledgement), and the attacker's start once accepted (specials and extras
// only: not used up). The restart countdown and either telekinesis refuse everything; an F1
// launch during the countdown still queues its record, but its message is dropped.
struct Row {
    const char* name;
    int button;
    int group;
    StateSet refuseLaunch;
    StateSet refuseReception;
    StateSet refuseStart;
};

const StateSet kAlways = {E::RestartCountdown, E::OwnTelekinesis, E::EnemyTelekinesis};

StateSet with(StateSet a, const StateSet& b) {
    a.insert(b.begin(), b.end());
    return a;
}

const std::vector<Row> kTable = {
    {"Pum Pum", 1, 0, with(kAlways, {E::PunchiWave, E::ZonaCercana}), with(kAlways, {E::PunchiWave}), {}},
    {"Pum Pum (right)", 2, 0, with(kAlways, {E::PunchiWave, E::ZonaCercana}), with(kAlways, {E::PunchiWave}), {}},
    {"Bichito", 1, 1, with(kAlways, {E::PunchiWave, E::ZonaCercana}), with(kAlways, {E::PunchiWave}), {}},
    {"Golpe loco", 2, 2, with(kAlways, {E::PunchiWave}), with(kAlways, {E::PunchiWave}), {}},
    {"Fiiium", 4, 0, with(kAlways, {E::SpecialUsed, E::PunchiWave, E::ZonaCercana}),
     with(kAlways, {E::PunchiWave}), with(kAlways, {E::SpecialUsed, E::PunchiWave, E::ZonaCercana})},
    {"Dale Dale", 4, 1, with(kAlways, {E::SpecialUsed, E::Cave, E::EnemyInvisibility}),
     with(kAlways, {E::DaleDaleCurse, E::Cave, E::OwnInvisibility}),
     with(kAlways, {E::SpecialUsed, E::Cave, E::EnemyInvisibility})},
    {"Punchi", 4, 2, with(kAlways, {E::SpecialUsed, E::Cave, E::EnemyInvisibility}),
     with(kAlways, {E::DaleDaleCurse, E::Cave, E::OwnInvisibility}),
     with(kAlways, {E::SpecialUsed, E::Cave, E::EnemyInvisibility})},
    {"Invisibilidad", 5, 0, {E::RestartCountdown, E::OwnTelekinesis, E::EnemyTelekinesis, E::ExtraUsed, E::Cave, E::DaleDaleCurse},
     with(kAlways, {E::Cave, E::EnemyInvisibility}), with(kAlways, {E::ExtraUsed, E::Cave, E::DaleDaleCurse})},
    {"Portal", 5, 1, {E::RestartCountdown, E::OwnTelekinesis, E::EnemyTelekinesis, E::ExtraUsed, E::Cave},
     with(kAlways, {E::Cave}), with(kAlways, {E::ExtraUsed, E::Cave})},
    {"Telequinesis", 5, 2,
     {E::RestartCountdown, E::OwnTelekinesis, E::EnemyTelekinesis, E::ExtraUsed, E::Cave, E::DaleDaleCurse,
      E::RemoteOffField},
     with(kAlways, {E::Cave}), with(kAlways, {E::ExtraUsed, E::Cave, E::DaleDaleCurse, E::RemoteOffField})},
};

// The launch point, the enemy far from it, and the state that holds.
constexpr float kX = 3000;
constexpr float kY = 4500;

struct GateSetup : PowersOverFake {
    GameState state = E::None;

    GateSetup(const Row& row, GameState e) : state(e) {
        f.Remote.move(8000, 7000);
        s.PosLocalX = kX;
        s.PosLocalY = kY;
        f.lblIzqDer.Tag = row.button <= 2 ? row.group : 0;
        f.lblMedio.Tag = row.button == 4 ? row.group : 0;
        f.imgPoderExtra.Tag = static_cast<ExtraPowerChoice>(row.button == 5 ? row.group : 0);
        if (!enter(e)) ADD_FAILURE() << "the state did not hold";
        switch (e) {
            case E::RestartCountdown: ctx.restart = true; break;
            case E::Cave: f.imgCueva.visible = true; break;
            case E::SpecialUsed: f.lblMedio.colour = colour::kGrey; break;
            case E::ExtraUsed: f.imgPoderExtra.Tag = ExtraPowerChoice::None; break;
            case E::ZonaCercana: f.Remote.move(kX + 1200, kY); break;
            case E::RemoteOffField: f.Remote.move(PosFuera, PosFuera); break;
            default: break;
        }
    }

    // A state owned by a running power holds through that power, entered as a match enters it
    // (the reception or the start of the power); what entering showed or sent is forgotten.
    // The Punchi wave comes after its count, with the cave taken away: only the wave holds.
    bool enter(GameState e) {
        const AtaqueEnCola aqui{kX, kY, 0, 5};
        const net::AttackMessage m{kX / 15, kY / 15, 0, 5, {}, 0};
        bool holds = true;
        switch (e) {
            case E::OwnTelekinesis:
                powers.telequinesis().start(aqui);
                holds = powers.telequinesis().usedByMe();
                break;
            case E::EnemyTelekinesis:
                powers.telequinesis().receive(m);
                holds = powers.telequinesis().usedByEnemy();
                break;
            case E::OwnInvisibility:
                powers.invisibilidad().start(aqui);
                holds = powers.invisibilidad().usedByMe();
                break;
            case E::EnemyInvisibility:
                powers.invisibilidad().receive(m);
                holds = powers.invisibilidad().usedByEnemy();
                break;
            case E::DaleDaleCurse:
                powers.daleDale().receive(m);
                holds = powers.daleDale().cursed();
                break;
            case E::PunchiWave:
                powers.punchi().start(aqui);
                clock.advance(3 * Clock::kQuantaPerSecond);
                f.imgCueva.visible = false;
                holds = powers.punchi().punchiWave();
                break;
            default: return true;
        }
        ctx.sent.clear();
        ctx.damages.clear();
        ctx.flashes = 0;
        ctx.pointerMoves.clear();
        return holds;
    }

    // The attacker's input; answers whether an AttackMessage went out.
    bool launch(const Row& row) {
        if (row.button == 5) frame.launchExtra();
        else frame.Atacar(row.button, kX, kY);
        return !ctx.sentWithCode(net::Code::Attack).isEmpty();
    }
    // The victim's side; Remote stands at the launch point. Answers whether it acknowledged.
    bool receive(const Row& row) {
        if (state != E::RemoteOffField && state != E::ZonaCercana) f.Remote.move(kX, kY);
        net::AttackMessage m{kX / 15, kY / 15, row.group, row.button, {}, 0};
        if (net::AttackMessage::carriesPath(row.group, row.button))
            m.movimiento = writePath(drawPath(ctx.random(), 1, 0));
        frame.RecibirAtaque(m);
        return ctx.sentWithCode(net::Code::AttackAck) == QStringList{net::buildAttackAck(0)};
    }
    // The attacker's start of a queued launch; answers whether the power was used up.
    bool start(const Row& row) {
        // The first portal of a pair never uses the extra up: this start is the second one.
        if (row.button == 5 && row.group == 1) f.imgPortal1.visible = true;
        s.ColaAtaques.push_back({kX, kY, static_cast<std::int16_t>(row.group), static_cast<std::int16_t>(row.button)});
        const bool before = row.button == 4 ? frame.specialUsed() : frame.extraUsed();
        frame.Atacar2(2);
        const bool after = row.button == 4 ? frame.specialUsed() : frame.extraUsed();
        return !before && after;
    }
};

TEST(GatingTable, EachPowerAgainstEachState) {
    for (const Row& row : kTable) {
        for (const auto& [state, name] : kStates) {
            SCOPED_TRACE(std::string(row.name) + " / " + name);
            {
                GateSetup m(row, state);
                const std::size_t queued = m.s.ColaAtaques.size();
                EXPECT_EQ(m.launch(row), !row.refuseLaunch.count(state)) << "launch";
                // A queued power adds its record when it is launched; F1 also during the countdown.
                const bool queues = row.button >= 4 && (!row.refuseLaunch.count(state) ||
                                                        (row.button == 5 && state == E::RestartCountdown));
                EXPECT_EQ(m.s.ColaAtaques.size(), queued + (queues ? 1 : 0)) << "queue";
            }
            {
                GateSetup m(row, state);
                EXPECT_EQ(m.receive(row), !row.refuseReception.count(state)) << "reception";
            }
            if (row.button >= 4) {
                GateSetup m(row, state);
                EXPECT_EQ(m.start(row), !row.refuseStart.count(state)) << "start";
                EXPECT_TRUE(m.ctx.sent.isEmpty()) << "a start sends nothing";
            }
        }
    }
}

// The AttackMessage of each kind of launch: the position in pixels, the slot's group, the button,
// and the queue number for the queued powers (the first of a match is 2).
TEST(GatingTable, AttackMessagesCarryThePositionGroupButtonAndNumber) {
    for (const Row& row : kTable) {
        SCOPED_TRACE(row.name);
        GateSetup m(row, E::None);
        m.launch(row);
        const QStringList sent = m.ctx.sentWithCode(net::Code::Attack);
        ASSERT_EQ(sent.size(), 1);
        const auto readBack = net::readAttack(sent[0].mid(2));
        ASSERT_TRUE(readBack.has_value());
        EXPECT_EQ(readBack->x, kX / 15);
        EXPECT_EQ(readBack->y, kY / 15);
        EXPECT_EQ(readBack->grupoAtaque, row.group);
        EXPECT_EQ(readBack->button, row.button);
        EXPECT_EQ(readBack->numId, row.button >= 4 ? 2 : 0);
        if (row.button >= 4) {
            EXPECT_EQ(m.s.ColaAtaques.back(),
                      (AtaqueEnCola{kX, kY, static_cast<std::int16_t>(row.group), static_cast<std::int16_t>(row.button)}));
        }
    }
}

// The own position becomes the click point after every attempt past the countdown and
// telekinesis, refused or not, except when the ray or bichito cap refused it.
TEST(GatingTable, ClickTakesTheOwnPositionUnlessTheCapRefused) {
    struct Case {
        const char* name;
        int button;
        int slot1;
        GameState state;
        bool cap;
        bool toma;
    };
    const Case cases[] = {
        {"ray launched", 1, 0, E::None, false, true},
        {"ray near the enemy", 1, 0, E::ZonaCercana, false, true},
        {"ray cap", 1, 0, E::None, true, false},
        {"bichito cap", 2, 1, E::None, true, false},
        {"special used", 4, 0, E::SpecialUsed, false, true},
        {"unknown button", 3, 0, E::None, false, true},
        {"countdown", 1, 0, E::RestartCountdown, false, false},
        {"telekinesis", 1, 2, E::EnemyTelekinesis, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GateSetup m(Row{c.name, c.button, c.slot1, {}, {}, {}}, c.state);
        m.f.lblIzqDer.Tag = c.slot1;
        m.s.PosLocalX = 10;
        m.s.PosLocalY = 20;
        if (c.cap) {
            m.ctx.counters().RayosVivos = pumpum::kCap;
            m.ctx.counters().BichitosVivos = bichito::kCap;
        }
        m.frame.Atacar(c.button, kX, kY);
        EXPECT_EQ(m.s.PosLocalX == kX && m.s.PosLocalY == kY, c.toma);
        if (c.cap) {
            EXPECT_TRUE(m.ctx.sent.isEmpty());
        }
    }
}

// Acknowledgements for number 0 (every infinite power), numbers above the queue and blank
// records start nothing.
TEST(GatingTable, AcknowledgementsOutsideTheQueueStartNothing) {
    for (const int frameNumber : {0, 1, 3, -1, 1000}) {
        SCOPED_TRACE(frameNumber);
        GateSetup m(kTable[4], E::None);  // Fiiium in slot 2
        m.s.ColaAtaques.push_back({kX, kY, 0, 4});
        m.frame.Atacar2(frameNumber);
        EXPECT_FALSE(m.frame.specialUsed());
    }
}

}  // namespace
}  // namespace zorvan::testing
