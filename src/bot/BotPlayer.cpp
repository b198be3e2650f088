#include "bot/BotPlayer.h"

#include "battle/Battle.h"

#include <cmath>
#include <cstdlib>

namespace zorvan::bot {
namespace {

// The tick: as often as the clock allows, one quantum.
constexpr int kTickInterval = 1;
// The orbit around the enemy: its radius in twips and the angle added per orbit step.
constexpr float kOrbitRadius = 1600;
constexpr float kOrbitStep = 0.055f;
// An enemy this close to the fleeing destination (on both axes) sends the Bot elsewhere.
constexpr float kFleeDistance = 1200;
constexpr int kFleeDrift = 1000;
// Pum Pum: the destination beside the enemy is renewed after this many ticks.
constexpr int kPumPumRenew = 14;
constexpr int kEdgeMargin = 300;
// Golpe loco: the destination follows the enemy after this many ticks; blows within reach.
constexpr int kChaseRenew = 4;
constexpr float kBlowReachX = 750;
constexpr float kBlowReachY = 600;
// Ticks a step bound takes to move one twip toward its target.
constexpr int kRampTicks = 5;
constexpr int kJitter = 45;
// One draw in a million decides the slot-2 power.
constexpr int kSlot2Draw = 1000000;
constexpr int kSlot2Above = 998500;

// The ray check looks at the newest rays only, and at most this many Fiiium rays.
constexpr int kRayWindow = 60;
constexpr int kFiiiumRays = 18;
// A noticed threat is drawn 1..10 against the level's chance.
constexpr int kNoticeDraw = 10;

constexpr int kPumPum = 0;
constexpr int kBichito = 1;
constexpr int kGolpeLoco = 2;

void place(Box& b, float left, float top, float width, float height) {
    b.left = left;
    b.top = top;
    b.width = width;
    b.height = height;
}

}  // namespace

BotPlayer::BotPlayer(Battle& battle, const DificultadBot& level, std::uint64_t seed)
    : battle_(battle), level_(level), random_(seed),
      tmrEsquivarRay_(battle.clock(), kTickInterval, [this] { tmrEsquivarRayTimer(); }, true),
      tmrBot_(battle.clock(), kTickInterval, [this] { tmrBotTimer(); }, true) {
    battle_.setBotMode(this);
}

BotPlayer::BotPlayer(Battle& battle, const DificultadBot& level)
    : battle_(battle), level_(level),
      tmrEsquivarRay_(battle.clock(), kTickInterval, [this] { tmrEsquivarRayTimer(); }, true),
      tmrBot_(battle.clock(), kTickInterval, [this] { tmrBotTimer(); }, true) {
    battle_.setBotMode(this);
}

BotPlayer::~BotPlayer() { battle_.setBotMode(nullptr); }

int BotPlayer::random(int lower, int upper) { return Aleatorio(random_, upper, lower); }

std::optional<int> BotPlayer::slot1() const { return battle_.field().lblIzqDer.Tag; }

bool BotPlayer::punchiRemoteRunning() const {
    return battle_.powers().punchi().tmrPunchiRemote().enabled();
}

// The enemy's Punchi counts its seconds down (afterwards its wave runs at another interval).
bool BotPlayer::punchiRemoteCounting() const {
    const auto& t = battle_.powers().punchi().tmrPunchiRemote();
    return t.enabled() && t.interval() == 1000;
}

// Once the cursor touches the cave's sensor during the countdown, it cannot leave it.
bool BotPlayer::caveLocked() const {
    const Field& f = battle_.field();
    return punchiRemoteCounting() && Choca(f.imgLocal, f.imgCuevaSensor);
}

float BotPlayer::clampToCave(float v, bool vertical) const {
    if (!caveLocked()) return v;
    const Picture& s = battle_.field().imgCuevaSensor;
    const double start = vertical ? s.top : s.left;
    const double size = vertical ? s.height : s.width;
    if (v < start) v = static_cast<float>(start + 1);
    if (v > start + size) v = static_cast<float>(start + size - 1);
    return v;
}

// ---- Moving ---------------------------------------------------------------------------------------

void BotPlayer::MoverBot(float X, float Y) {
    Field& f = battle_.field();
    if (X < 0) X = 0;
    if (Y < 0) Y = 0;
    // Only a point beyond the field is pulled back, and then far enough for the cursor to show.
    if (X > f.frmGame.ScaleWidth) X = static_cast<float>(f.frmGame.ScaleWidth - f.Remote.width);
    if (Y > f.frmGame.ScaleHeight) Y = static_cast<float>(f.frmGame.ScaleHeight - f.Remote.height);
    if (caveLocked()) {
        const Picture& s = f.imgCuevaSensor;
        if (X < s.left) X = static_cast<float>(s.left + 1);
        if (Y < s.top) Y = static_cast<float>(s.top + 1);
        if (X > s.left + s.width) X = static_cast<float>(s.left + s.width - 1);
        if (Y > s.top + s.height) Y = static_cast<float>(s.top + s.height - 1);
    }
    f.imgLocal.move(X, Y);
    battle_.MandarPos(X, Y, false);
    // Under an enemy Dale Dale every position sent counts for more than one mouse move.
    for (int extra = 1; extra < level_.DescuentoDaleDale; ++extra) battle_.powers().daleDale().mouseStep();
    placeRing(X, Y);
}

// The ring the dodges test threats against, its size by the enemy's slot-1 power (against a
// Golpe loco enemy the ring stays where it was).
void BotPlayer::placeRing(float X, float Y) {
    switch (PoderEnemigo) {
    case kPumPum:
        place(colArr, X - 530, Y - 240, 1215, 255);
        place(colAba, X - 530, Y + 240, 1215, 255);
        place(colIzq, X - 530, colArr.top + colArr.height, 375, 255);
        place(colDer, X + 310, colArr.top + colArr.height, 375, 255);
        break;
    case kBichito:
        place(colArr, X - 645, Y - 390, 1455, 375);
        place(colAba, X - 645, Y + 330, 1455, 375);
        place(colIzq, X - 645, colArr.top + colArr.height, 615, 375);
        place(colDer, X + 195, colArr.top + colArr.height, 615, 375);
        break;
    default: break;
    }
}

void BotPlayer::FijarDestinoX(float V) {
    const Field& f = battle_.field();
    if (V < 0) V = 0;
    if (V > f.frmGame.ScaleWidth) V = static_cast<float>(f.frmGame.ScaleWidth - f.Remote.width);
    DestinoX = clampToCave(V, false);
}

void BotPlayer::FijarDestinoY(float V) {
    const Field& f = battle_.field();
    if (V < 0) V = 0;
    if (V > f.frmGame.ScaleHeight) V = static_cast<float>(f.frmGame.ScaleHeight - f.Remote.height);
    DestinoY = clampToCave(V, true);
}

bool BotPlayer::LlegoADestino() const {
    const SharedState& s = battle_.state();
    return std::abs(DestinoX - s.PosLocalX) <= PasoMax && std::abs(DestinoY - s.PosLocalY) <= PasoMax;
}

bool BotPlayer::EnemigoVisible() const {
    const auto& remote = battle_.field().Remote;
    return remote.left != PosFuera && remote.visible;
}

void BotPlayer::RecalcularDestinoGiro(float X, float Y) {
    HaciaGiro = true;
    FijarDestinoX(X + kOrbitRadius * std::cos(AnguloGiro));
    FijarDestinoY(Y + kOrbitRadius * std::sin(AnguloGiro));
}

void BotPlayer::moveToCentre() {
    Field& f = battle_.field();
    f.imgLocal.visible = true;
    MoverBot(static_cast<float>(f.frmGame.ScaleWidth / 2 - f.imgLocal.width / 2),
             static_cast<float>(f.frmGame.ScaleHeight / 2 - f.imgLocal.height / 2));
}

void BotPlayer::randomDestination() {
    const Field& f = battle_.field();
    FijarDestinoX(static_cast<float>(random(0, static_cast<int>(f.frmGame.ScaleWidth - f.Remote.width))));
    FijarDestinoY(static_cast<float>(random(0, static_cast<int>(f.frmGame.ScaleHeight - f.Remote.height))));
}

void BotPlayer::caveDestination() {
    const Field& f = battle_.field();
    const Picture& s = f.imgCuevaSensor;
    FijarDestinoX(static_cast<float>(s.left + s.width / 2 - f.Remote.width / 2));
    FijarDestinoY(static_cast<float>(s.top + s.height / 2 - f.Remote.height / 2));
}

// ---- What the battle reports ------------------------------------------------------------------------

void BotPlayer::slot1Drawn() {
    const Field& f = battle_.field();
    if (slot1() == kBichito) RecalcularDestinoGiro(static_cast<float>(f.Remote.left), static_cast<float>(f.Remote.top));
}

void BotPlayer::enemySlot1Attack(int group) { PoderEnemigo = group; }

void BotPlayer::matchRestarted() {
    moveToCentre();
    PasoMin = 0;
    PasoMax = 0;
    PoderEnemigo = 0;
}

// Every new enemy ray gets its noticed flag now, once.
void BotPlayer::enemyAttackReceived() {
    const int newest = battle_.counters().IndiceRayoRemoto;
    if (newest < lastRay_) raysNoticed_.clear();  // a new battle numbers its rays afresh
    for (int n = lastRay_ + 1; n <= newest; ++n) raysNoticed_[n] = level_.VeRayo >= random(1, kNoticeDraw);
    lastRay_ = newest;
    // Rays older than the checked window are never looked at again.
    raysNoticed_.erase(raysNoticed_.begin(), raysNoticed_.lower_bound(newest - kRayWindow));

    const int bug = battle_.counters().IndiceBichitoRemoto;
    if (bug < lastBichito_) bichitosNoticed_.clear();
    for (int n = lastBichito_ + 1; n <= bug; ++n) bichitosNoticed_[n] = level_.VeBichito >= random(1, kNoticeDraw);
    lastBichito_ = bug;
    // Only the bichitos still on the field keep a flag.
    const auto& alive = battle_.powers().bichito().imgBichitoRemote();
    for (auto it = bichitosNoticed_.begin(); it != bichitosNoticed_.end();)
        it = alive.contains(it->first) || it->first > bug - 1 ? std::next(it) : bichitosNoticed_.erase(it);
}

bool BotPlayer::bichitoNoticed(int n) const {
    const auto it = bichitosNoticed_.find(n);
    return it != bichitosNoticed_.end() && it->second;
}

// A noticed bichito that comes into the ring makes the Bot step aside (one that hit is gone).
void BotPlayer::enemyBichitoTicked(int n) {
    if (!bichitoNoticed(n)) return;
    const auto* bug = battle_.powers().bichito().imgBichitoRemote().find(n);
    if (!bug) return;
    bool arr = false, aba = false, izq = false, der = false;
    threatens(bug->img, arr, aba, izq, der);
    if (arr || aba || izq || der) Esquivar(1, arr, aba, izq, der);
}

bool BotPlayer::rayNoticed(int n) const {
    const auto it = raysNoticed_.find(n);
    return it != raysNoticed_.end() && it->second;
}

void BotPlayer::threatens(const Box& threat, bool& arr, bool& aba, bool& izq, bool& der) const {
    if (Choca(threat, colArr)) arr = true;
    if (Choca(threat, colAba)) aba = true;
    if (Choca(threat, colIzq)) izq = true;
    if (Choca(threat, colDer)) der = true;
}

// Every tick: the enemy's noticed rays and its Fiiium rays against the dodge ring. The Fiiium
// rays are looked at one per ray slot checked, so with no ray received none are.
void BotPlayer::tmrEsquivarRayTimer() {
    const int n = battle_.counters().IndiceRayoRemoto;
    const int lowest = n <= kRayWindow ? 1 : n - kRayWindow;
    bool arr = false, aba = false, izq = false, der = false;
    const Fiiium& fiiium = battle_.powers().fiiium();
    const auto& rays = battle_.powers().pumPum().imgRayoRemote();
    int j = 0;
    for (int i = n; i >= lowest; --i) {
        if (j < kFiiiumRays) {
            j += 1;
            if (fiiium.enemyRaysExist()) threatens(fiiium.imgFiiiumRemote()[static_cast<std::size_t>(j)], arr, aba, izq, der);
        }
        if (const auto* ray = rays.find(i); ray && rayNoticed(i)) threatens(ray->img, arr, aba, izq, der);
    }
    ChoqueArr = arr;
    ChoqueAba = aba;
    ChoqueIzq = izq;
    ChoqueDer = der;
    if (arr || aba || izq || der) Esquivar(0, arr, aba, izq, der);
}

// Steps aside from a threat: each threatened side moves the destination away from it, by
// 200..300 twips for a ray, 300..400 for a bichito (which also moves the other way round).
void BotPlayer::Esquivar(int Kind, bool Arr, bool Aba, bool Izq, bool Der) {
    const SharedState& s = battle_.state();
    auto d = [this, Kind] { return static_cast<float>(Kind == 0 ? random(200, 300) : random(300, 400)); };
    auto sideways = [&] {
        if (Kind != 1) return;
        if (s.PosLocalX > 650 && !Izq) FijarDestinoX(s.PosLocalX - d());
        else if (!Der) FijarDestinoX(s.PosLocalX + d());
    };
    auto vertical = [&] {
        if (s.PosLocalY > 150 && !Arr) FijarDestinoY(s.PosLocalY - d());
        else if (!Aba) FijarDestinoY(s.PosLocalY + d());
    };
    if (Arr) {
        FijarDestinoY(s.PosLocalY + d());
        sideways();
    }
    if (Aba) {
        FijarDestinoY(s.PosLocalY - d());
        sideways();
    }
    if (Izq) {
        FijarDestinoX(s.PosLocalX + d());
        vertical();
    }
    if (Der) {
        FijarDestinoX(s.PosLocalX - d());
        vertical();
    }
    Esquivando = true;
}

// ---- One tick ----------------------------------------------------------------------------------------

void BotPlayer::tmrBotTimer() {
    const Field& f = battle_.field();
    const float enemyX = static_cast<float>(f.Remote.left);
    const float enemyY = static_cast<float>(f.Remote.top);
    // The end of an enemy Punchi sends the Bot back towards its orbit.
    const bool punchi = punchiRemoteRunning();
    if (punchiSeen_ && !punchi) RecalcularDestinoGiro(enemyX, enemyY);
    punchiSeen_ = punchi;

    if (Esquivando) {
        const bool threatened = ChoqueArr || ChoqueAba || ChoqueIzq || ChoqueDer;
        if (LlegoADestino() || (PoderEnemigo == 0 && !threatened)) {
            Esquivando = false;
            if (slot1() == kBichito && !punchi) RecalcularDestinoGiro(enemyX, enemyY);
        }
    }
    bool hides = true;
    if (EnemigoVisible() && !Esquivando) hides = plan();
    if (hides) hide();
    rampSteps();
    if (!step()) jitter();
    if (LlegoADestino() && HaciaGiro) HaciaGiro = false;
    if (EnemigoVisible()) attack();
}

bool BotPlayer::plan() {
    const Field& f = battle_.field();
    const SharedState& s = battle_.state();
    const float enemyX = static_cast<float>(f.Remote.left);
    const float enemyY = static_cast<float>(f.Remote.top);
    const std::optional<int> own = slot1();
    if (punchiRemoteRunning() && own == kBichito) HaciaGiro = true;

    if (PoderEnemigo == kGolpeLoco) {
        TicksMovimiento = 0;
        if (own == kBichito) HaciaGiro = true;
        if (std::abs(enemyX - DestinoX) >= kFleeDistance || std::abs(enemyY - DestinoY) >= kFleeDistance) {
            FijarDestinoX(DestinoX + random(-kFleeDrift, kFleeDrift));
            FijarDestinoY(DestinoY + random(-kFleeDrift, kFleeDrift));
        } else {
            randomDestination();
        }
        if (punchiRemoteCounting() && battle_.powers().punchi().tmrPunchiRemote().Tag <= 1) caveDestination();
        if (own != kGolpeLoco) return false;
    }
    if (punchiRemoteRunning()) return true;
    if (HaciaGiro) {
        RecalcularDestinoGiro(enemyX, enemyY);
        return true;
    }
    TicksMovimiento += 1;
    switch (own.value_or(-1)) {
    case kPumPum: {
        if (TicksMovimiento > kPumPumRenew) {
            const int d = battle_.powers().punchi().tmrPunchi().enabled() ? random(1200, 1500)
                                                                          : random(3000, 7000);
            FijarDestinoX(enemyX >= s.PosLocalX ? enemyX - d : enemyX + d);
            TicksMovimiento = 0;
        }
        FijarDestinoY(enemyY + random(-500, 500));
        const double W = f.frmGame.ScaleWidth - f.Remote.width;
        const double H = f.frmGame.ScaleHeight - f.Remote.height;
        if (s.PosLocalX < kEdgeMargin || s.PosLocalX > W - kEdgeMargin || s.PosLocalY < kEdgeMargin ||
            s.PosLocalY > H - kEdgeMargin)
            randomDestination();
        break;
    }
    case kBichito:
        TicksMovimiento = 0;
        MoverBot(enemyX + kOrbitRadius * std::cos(AnguloGiro), enemyY + kOrbitRadius * std::sin(AnguloGiro));
        AnguloGiro += kOrbitStep;
        break;
    case kGolpeLoco:
        if (TicksMovimiento > kChaseRenew) {
            TicksMovimiento = 0;
            FijarDestinoX(enemyX);
            FijarDestinoY(enemyY);
        }
        break;
    default: break;
    }
    return true;
}

void BotPlayer::hide() {
    if (!punchiRemoteCounting() || Esquivando) return;
    if (slot1() == kBichito) HaciaGiro = true;
    caveDestination();
}

void BotPlayer::rampSteps() {
    const int extra = slot1() == kGolpeLoco ? level_.ExtraGolpeLoco : 0;
    PasoMinObjetivo = level_.PasoMinBase + extra;
    PasoMaxObjetivo = level_.PasoMaxBase + extra;
    if (PoderEnemigo == kGolpeLoco) {
        PasoMinObjetivo = level_.PasoMinBase + level_.ExtraHuida;
        PasoMaxObjetivo = level_.PasoMaxBase + level_.ExtraHuida;
    }
    if (PasoMin == 0 || PasoMax == 0) {
        PasoMin = PasoMinObjetivo;
        PasoMax = PasoMaxObjetivo;
        return;
    }
    if (++TicksRampa < kRampTicks) return;
    PasoMin += (PasoMinObjetivo > PasoMin) - (PasoMinObjetivo < PasoMin);
    PasoMax += (PasoMaxObjetivo > PasoMax) - (PasoMaxObjetivo < PasoMax);
    TicksRampa = 0;
}

bool BotPlayer::step() {
    const SharedState& s = battle_.state();
    const bool resting = (!EnemigoVisible() || (slot1() == kBichito && !HaciaGiro)) && !Esquivando &&
                         !punchiRemoteCounting();
    if (LlegoADestino() || resting) return false;
    float x = s.PosLocalX;
    float y = s.PosLocalY;
    if (x > DestinoX) x -= random(PasoMin, PasoMax);
    else if (x < DestinoX) x += random(PasoMin, PasoMax);
    if (y > DestinoY) y -= random(PasoMin, PasoMax);
    else if (y < DestinoY) y += random(PasoMin, PasoMax);
    MoverBot(x, y);
    return true;
}

// A cursed Bot with nobody on the field keeps moving on the spot to work the curse off.
void BotPlayer::jitter() {
    if (EnemigoVisible() || !battle_.powers().daleDale().cursed()) return;
    const SharedState& s = battle_.state();
    MoverBot(s.PosLocalX + random(-kJitter, kJitter), s.PosLocalY + random(-kJitter, kJitter));
}

void BotPlayer::attack() {
    const Field& f = battle_.field();
    const SharedState& s = battle_.state();
    const float x = s.PosLocalX;
    const float y = s.PosLocalY;
    if (random(1, kSlot2Draw) > kSlot2Above) battle_.Atacar(4, x, y);
    TicksAtaque += 1;
    switch (slot1().value_or(-1)) {
    case kPumPum:
        if (random(1, 7) == 5 && TicksAtaque > level_.PausaAtaque) {
            battle_.Atacar(f.Remote.left >= x ? 2 : 1, x, y);
            TicksAtaque = 0;
        }
        break;
    case kBichito:
        if (random(1, 7) == 5 && TicksAtaque > level_.PausaAtaque) {
            battle_.Atacar(1, x, y);
            TicksAtaque = 0;
        }
        break;
    case kGolpeLoco:
        if (std::abs(f.Remote.left - x) <= kBlowReachX && std::abs(f.Remote.top - y) <= kBlowReachY &&
            random(1, 13) > 11 && TicksAtaque > level_.PausaAtaque + level_.PausaGolpeLoco) {
            battle_.Atacar(2, x, y);
            TicksAtaque = 0;
        }
        break;
    default: break;
    }
}

}  // namespace zorvan::bot
