#include <gtest/gtest.h>

#include <set>
#include <string>

#include "powers/FakeContext.h"

namespace zorvan::testing {
namespace {

// Every state that can refuse an attack, and none.
enum class Estado {
    Ninguno,
    CuentaReinicio,
    TelequinesisPropia,
    TelequinesisRemota,
    punchiWave,
    Cueva,
    ownInvisibility,
    enemyInvisibility,
    DaleDale,
    specialUsed,
    extraUsed,
    ZonaCercana,
    remoteOffField,
};

const std::vector<std::pair<Estado, const char*>> kEstados = {
    {Estado::Ninguno, "none"},
    {Estado::CuentaReinicio, "restart countdown"},
    {Estado::TelequinesisPropia, "own telekinesis"},
    {Estado::TelequinesisRemota, "enemy telekinesis"},
    {Estado::punchiWave, "Punchi wave"},
    {Estado::Cueva, "cave"},
    {Estado::ownInvisibility, "own invisibility"},
    {Estado::enemyInvisibility, "enemy invisibility"},
    {Estado::DaleDale, "own Dale Dale curse"},
    {Estado::specialUsed, "special used"},
    {Estado::extraUsed, "extra used"},
    {Estado::ZonaCercana, "launch point 1200 twips right of the enemy"},
    {Estado::remoteOffField, "enemy off the field"},
};

using E = Estado;
using Conjunto = std::set<Estado>;

// What refuses each power: its launch (click or F1: no AttackMessage goes out), its reception by
// the victim (no acknowledgement), and the attacker's start once accepted (specials and extras
// only: not used up). The restart countdown and either telekinesis refuse everything; an F1
// launch during the countdown still queues its record, but its message is dropped.
struct Fila {
    const char* nombre;
    int button;
    int grupo;
    Conjunto lanzar;
    Conjunto recibir;
    Conjunto iniciar;
};

const Conjunto kSiempre = {E::CuentaReinicio, E::TelequinesisPropia, E::TelequinesisRemota};

Conjunto con(Conjunto a, const Conjunto& b) {
    a.insert(b.begin(), b.end());
    return a;
}

const std::vector<Fila> kTabla = {
    {"Pum Pum", 1, 0, con(kSiempre, {E::punchiWave, E::ZonaCercana}), con(kSiempre, {E::punchiWave}), {}},
    {"Pum Pum (right)", 2, 0, con(kSiempre, {E::punchiWave, E::ZonaCercana}), con(kSiempre, {E::punchiWave}), {}},
    {"Bichito", 1, 1, con(kSiempre, {E::punchiWave, E::ZonaCercana}), con(kSiempre, {E::punchiWave}), {}},
    {"Golpe loco", 2, 2, con(kSiempre, {E::punchiWave}), con(kSiempre, {E::punchiWave}), {}},
    {"Fiiium", 4, 0, con(kSiempre, {E::specialUsed, E::punchiWave, E::ZonaCercana}),
     con(kSiempre, {E::punchiWave}), con(kSiempre, {E::specialUsed, E::punchiWave, E::ZonaCercana})},
    {"Dale Dale", 4, 1, con(kSiempre, {E::specialUsed, E::Cueva, E::enemyInvisibility}),
     con(kSiempre, {E::DaleDale, E::Cueva, E::ownInvisibility}),
     con(kSiempre, {E::specialUsed, E::Cueva, E::enemyInvisibility})},
    {"Punchi", 4, 2, con(kSiempre, {E::specialUsed, E::Cueva, E::enemyInvisibility}),
     con(kSiempre, {E::DaleDale, E::Cueva, E::ownInvisibility}),
     con(kSiempre, {E::specialUsed, E::Cueva, E::enemyInvisibility})},
    {"Invisibilidad", 5, 0, {E::CuentaReinicio, E::TelequinesisPropia, E::TelequinesisRemota, E::extraUsed, E::Cueva, E::DaleDale},
     con(kSiempre, {E::Cueva, E::enemyInvisibility}), con(kSiempre, {E::extraUsed, E::Cueva, E::DaleDale})},
    {"Portal", 5, 1, {E::CuentaReinicio, E::TelequinesisPropia, E::TelequinesisRemota, E::extraUsed, E::Cueva},
     con(kSiempre, {E::Cueva}), con(kSiempre, {E::extraUsed, E::Cueva})},
    {"Telequinesis", 5, 2,
     {E::CuentaReinicio, E::TelequinesisPropia, E::TelequinesisRemota, E::extraUsed, E::Cueva, E::DaleDale,
      E::remoteOffField},
     con(kSiempre, {E::Cueva}), con(kSiempre, {E::extraUsed, E::Cueva, E::DaleDale, E::remoteOffField})},
};

// The launch point, the enemy far from it, and the state that holds.
constexpr float kX = 3000;
constexpr float kY = 4500;

struct Mesa : PowersOverFake {
    Estado estado = E::Ninguno;

    Mesa(const Fila& fila, Estado e) : estado(e) {
        f.Remote.move(8000, 7000);
        s.PosLocalX = kX;
        s.PosLocalY = kY;
        f.lblIzqDer.Tag = fila.button <= 2 ? fila.grupo : 0;
        f.lblMedio.Tag = fila.button == 4 ? fila.grupo : 0;
        f.imgPoderExtra.Tag = static_cast<ExtraPowerChoice>(fila.button == 5 ? fila.grupo : 0);
        if (!entrar(e)) ADD_FAILURE() << "the state did not hold";
        switch (e) {
            case E::CuentaReinicio: ctx.restart = true; break;
            case E::Cueva: f.imgCueva.visible = true; break;
            case E::specialUsed: f.lblMedio.colour = colour::kGrey; break;
            case E::extraUsed: f.imgPoderExtra.Tag = ExtraPowerChoice::None; break;
            case E::ZonaCercana: f.Remote.move(kX + 1200, kY); break;
            case E::remoteOffField: f.Remote.move(PosFuera, PosFuera); break;
            default: break;
        }
    }

    // A state owned by a running power holds through that power, entered as a match enters it
    // (the reception or the start of the power); what entering showed or sent is forgotten.
    // The Punchi wave comes after its count, with the cave taken away: only the wave holds.
    bool entrar(Estado e) {
        const AtaqueEnCola aqui{kX, kY, 0, 5};
        const net::AttackMessage m{kX / 15, kY / 15, 0, 5, {}, 0};
        bool holds = true;
        switch (e) {
            case E::TelequinesisPropia:
                powers.telequinesis().start(aqui);
                holds = powers.telequinesis().usedByMe();
                break;
            case E::TelequinesisRemota:
                powers.telequinesis().receive(m);
                holds = powers.telequinesis().usedByEnemy();
                break;
            case E::ownInvisibility:
                powers.invisibilidad().start(aqui);
                holds = powers.invisibilidad().usedByMe();
                break;
            case E::enemyInvisibility:
                powers.invisibilidad().receive(m);
                holds = powers.invisibilidad().usedByEnemy();
                break;
            case E::DaleDale:
                powers.daleDale().receive(m);
                holds = powers.daleDale().cursed();
                break;
            case E::punchiWave:
                powers.punchi().start(aqui);
                clock.advance(3 * Clock::kQuantaPerSecond);
                f.imgCueva.visible = false;
                holds = powers.punchi().punchiWave();
                break;
            default: return true;
        }
        ctx.sent.clear();
        ctx.danios.clear();
        ctx.efectitos = 0;
        ctx.punteros.clear();
        return holds;
    }

    // The attacker's input; answers whether an AttackMessage went out.
    bool launch(const Fila& fila) {
        if (fila.button == 5) frame.launchExtra();
        else frame.Atacar(fila.button, kX, kY);
        return !ctx.sentWithCode(net::Code::Attack).isEmpty();
    }
    // The victim's side; Remote stands at the launch point. Answers whether it acknowledged.
    bool receive(const Fila& fila) {
        if (estado != E::remoteOffField && estado != E::ZonaCercana) f.Remote.move(kX, kY);
        net::AttackMessage m{kX / 15, kY / 15, fila.grupo, fila.button, {}, 0};
        if (net::AttackMessage::carriesPath(fila.grupo, fila.button))
            m.movimiento = writePath(drawPath(ctx.random(), 1, 0));
        frame.RecibirAtaque(m);
        return ctx.sentWithCode(net::Code::AttackAck) == QStringList{net::buildAttackAck(0)};
    }
    // The attacker's start of a queued launch; answers whether the power was used up.
    bool start(const Fila& fila) {
        // The first portal of a pair never uses the extra up: this start is the second one.
        if (fila.button == 5 && fila.grupo == 1) f.imgPortal1.visible = true;
        s.ColaAtaques.push_back({kX, kY, static_cast<std::int16_t>(fila.grupo), static_cast<std::int16_t>(fila.button)});
        const bool antes = fila.button == 4 ? frame.specialUsed() : frame.extraUsed();
        frame.Atacar2(2);
        const bool despues = fila.button == 4 ? frame.specialUsed() : frame.extraUsed();
        return !antes && despues;
    }
};

TEST(GatingTable, EachPowerAgainstEachState) {
    for (const Fila& fila : kTabla) {
        for (const auto& [estado, nombre] : kEstados) {
            SCOPED_TRACE(std::string(fila.nombre) + " / " + nombre);
            {
                Mesa m(fila, estado);
                const std::size_t cola = m.s.ColaAtaques.size();
                EXPECT_EQ(m.launch(fila), !fila.lanzar.count(estado)) << "launch";
                // A queued power adds its record when it is launched; F1 also during the countdown.
                const bool encola = fila.button >= 4 && (!fila.lanzar.count(estado) ||
                                                        (fila.button == 5 && estado == E::CuentaReinicio));
                EXPECT_EQ(m.s.ColaAtaques.size(), cola + (encola ? 1 : 0)) << "queue";
            }
            {
                Mesa m(fila, estado);
                EXPECT_EQ(m.receive(fila), !fila.recibir.count(estado)) << "reception";
            }
            if (fila.button >= 4) {
                Mesa m(fila, estado);
                EXPECT_EQ(m.start(fila), !fila.iniciar.count(estado)) << "start";
                EXPECT_TRUE(m.ctx.sent.isEmpty()) << "a start sends nothing";
            }
        }
    }
}

// The AttackMessage of each kind of launch: the position in pixels, the slot's group, the button,
// and the queue number for the queued powers (the first of a match is 2).
TEST(GatingTable, AttackMessagesCarryThePositionGroupButtonAndNumber) {
    for (const Fila& fila : kTabla) {
        SCOPED_TRACE(fila.nombre);
        Mesa m(fila, E::Ninguno);
        m.launch(fila);
        const QStringList sent = m.ctx.sentWithCode(net::Code::Attack);
        ASSERT_EQ(sent.size(), 1);
        const auto leido = net::readAttack(sent[0].mid(2));
        ASSERT_TRUE(leido.has_value());
        EXPECT_EQ(leido->x, kX / 15);
        EXPECT_EQ(leido->y, kY / 15);
        EXPECT_EQ(leido->grupoAtaque, fila.grupo);
        EXPECT_EQ(leido->button, fila.button);
        EXPECT_EQ(leido->numId, fila.button >= 4 ? 2 : 0);
        if (fila.button >= 4) {
            EXPECT_EQ(m.s.ColaAtaques.back(),
                      (AtaqueEnCola{kX, kY, static_cast<std::int16_t>(fila.grupo), static_cast<std::int16_t>(fila.button)}));
        }
    }
}

// The own position becomes the click point after every attempt past the countdown and
// telekinesis, refused or not, except when the ray or bichito cap refused it.
TEST(GatingTable, ClickTakesTheOwnPositionUnlessTheCapRefused) {
    struct Caso {
        const char* nombre;
        int button;
        int slot1;
        Estado estado;
        bool tope;
        bool toma;
    };
    const Caso casos[] = {
        {"ray launched", 1, 0, E::Ninguno, false, true},
        {"ray near the enemy", 1, 0, E::ZonaCercana, false, true},
        {"ray cap", 1, 0, E::Ninguno, true, false},
        {"bichito cap", 2, 1, E::Ninguno, true, false},
        {"special used", 4, 0, E::specialUsed, false, true},
        {"unknown button", 3, 0, E::Ninguno, false, true},
        {"countdown", 1, 0, E::CuentaReinicio, false, false},
        {"telekinesis", 1, 2, E::TelequinesisRemota, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Mesa m(Fila{c.nombre, c.button, c.slot1, {}, {}, {}}, c.estado);
        m.f.lblIzqDer.Tag = c.slot1;
        m.s.PosLocalX = 10;
        m.s.PosLocalY = 20;
        if (c.tope) {
            m.ctx.counters().RayosVivos = pumpum::kTope;
            m.ctx.counters().BichitosVivos = bichito::kTope;
        }
        m.frame.Atacar(c.button, kX, kY);
        EXPECT_EQ(m.s.PosLocalX == kX && m.s.PosLocalY == kY, c.toma);
        if (c.tope) {
            EXPECT_TRUE(m.ctx.sent.isEmpty());
        }
    }
}

// Acknowledgements for number 0 (every infinite power), numbers above the queue and blank
// records start nothing.
TEST(GatingTable, AcknowledgementsOutsideTheQueueStartNothing) {
    for (const int frameNumber : {0, 1, 3, -1, 1000}) {
        SCOPED_TRACE(frameNumber);
        Mesa m(kTabla[4], E::Ninguno);  // Fiiium in slot 2
        m.s.ColaAtaques.push_back({kX, kY, 0, 4});
        m.frame.Atacar2(frameNumber);
        EXPECT_FALSE(m.frame.specialUsed());
    }
}

}  // namespace
}  // namespace zorvan::testing
