/*
 * Gates every attack through the rule table: a mouse launch (Atacar), an F1 launch (launchExtra),
 * the victim's reception (RecibirAtaque) and the attacker's start once the enemy accepts
 * (Atacar2). Each path finds its AttackRule by kind and group and asks holding() which of the
 * rule's refusing conditions hold now; any nonzero answer refuses. Specials and extras go through
 * SharedState::ColaAtaques: the record is queued and sent with its number, and Atacar2 later reads
 * it back by that number. Powers must be registered with add() before these paths can reach them.
 * The rising flash picture and its timer are kept here for the powers to share.
 */
#include "powers/AttackFrame.h"

#include <cmath>

#include "powers/PowerContext.h"
#include "powers/Powers.h"
#include "shared/Pictures.h"

namespace zorvan {

using namespace condition;

namespace {

// The gating table. Besides these, the restart countdown and a running telekinesis refuse
// every launch by mouse, every reception and every start; F1 looks at telekinesis only (the
// countdown drops its message at sending). A used special or extra cannot be launched or started.
constexpr std::array<AttackRule, 9> kRules{{
    // kind            group  launch                              reception                                    start
    {PowerKind::Infinite, 0, kPunchiWave | kZonaCercana, kPunchiWave, 0},                                  // Pum Pum
    {PowerKind::Infinite, 1, kPunchiWave | kZonaCercana, kPunchiWave, 0},                                  // Bichito
    {PowerKind::Infinite, 2, kPunchiWave, kPunchiWave, 0},                                                 // Golpe loco
    {PowerKind::Special, 0, kPunchiWave | kZonaCercana, kPunchiWave, kPunchiWave | kZonaCercana},          // Fiiium
    {PowerKind::Special, 1, kCave | kEnemyInvisibility, kDaleDaleCurse | kCave | kOwnInvisibility,
     kCave | kEnemyInvisibility},                                                                 // Dale Dale
    {PowerKind::Special, 2, kCave | kEnemyInvisibility, kDaleDaleCurse | kCave | kOwnInvisibility,
     kCave | kEnemyInvisibility},                                                                 // Punchi
    {PowerKind::Extra, 0, kCave | kDaleDaleCurse, kCave | kEnemyInvisibility, kCave | kDaleDaleCurse},        // Invisibilidad
    {PowerKind::Extra, 1, kCave, kCave, kCave},                                                       // Portal
    {PowerKind::Extra, 2, kCave | kDaleDaleCurse | kRemoteOffField, kCave, kCave | kDaleDaleCurse | kRemoteOffField}, // Telequinesis
}};

// Each kind has three slots, 0 to 2; any other group, such as -1 from an empty Tag, finds no rule
// and no power.
bool validGroup(int group) { return group >= 0 && group <= 2; }

}  // namespace

// Extras share one sound whatever their group, as does an invalid group; for example, Special
// group 1 gives ShotDaleDale.
Sound shotSound(PowerKind kind, int group) {
    static constexpr Sound kInfinite[] = {Sound::ShotPumPum, Sound::ShotBichito, Sound::ShotGolpeLoco};
    static constexpr Sound kSpecial[] = {Sound::ShotFiiium, Sound::ShotDaleDale, Sound::ShotPunchi};
    if (kind == PowerKind::Extra || !validGroup(group)) return Sound::ShotExtra;
    return kind == PowerKind::Infinite ? kInfinite[group] : kSpecial[group];
}

const std::array<AttackRule, 9>& gatingTable() { return kRules; }

// A linear search of the nine rules; it answers nullptr when the pair is not in the table, which
// makes every caller refuse.
const AttackRule* ruleOf(PowerKind kind, int group) {
    for (const AttackRule& r : kRules)
        if (r.kind == kind && r.group == group) return &r;
    return nullptr;
}

// The timer runs on the context's clock and moves the flash on each tick; Descargar leaves the
// flash hidden and the timer stopped.
AttackFrame::AttackFrame(PowerContext& ctx, const Powers& powers)
    : ctx_(ctx),
      units_(powers), tmrRayito_(ctx.clock(), attack_rules::kRisingFlashInterval, [this] { tmrRayitoTimer(); }) {
    Descargar();
}

// Only a pointer is kept, so the power must outlive its use here; an invalid group is ignored
// without notice.
void AttackFrame::add(PowerKind kind, int group, Power& power) {
    if (!validGroup(group)) return;
    powers_[static_cast<std::size_t>(kind)][static_cast<std::size_t>(group)] = &power;
}

Power* AttackFrame::powerAt(PowerKind kind, int group) const {
    if (!validGroup(group)) return nullptr;
    return powers_[static_cast<std::size_t>(kind)][static_cast<std::size_t>(group)];
}

// Both the left and the right button launch the infinite power. An unknown button gives nullopt,
// which Atacar ignores and RecibirAtaque refuses.
std::optional<PowerKind> AttackFrame::kindOfButton(int button) {
    switch (button) {
        case attack_rules::kLeftButton:
        case attack_rules::kRightButton: return PowerKind::Infinite;
        case attack_rules::kMiddleButton: return PowerKind::Special;
        case attack_rules::kExtraKey: return PowerKind::Extra;
        default: return std::nullopt;
    }
}

// ---- Conditions ---------------------------------------------------------------------------------

bool AttackFrame::telekinesisRunning() const {
    // A telekinesis used by either side counts.
    return units_.telequinesis().usedByMe() || units_.telequinesis().usedByEnemy();
}
bool AttackFrame::punchiWave() const { return units_.punchi().punchiWave(); }
bool AttackFrame::caveShown() const { return ctx_.field().imgCueva.visible; }
bool AttackFrame::ownInvisibility() const { return units_.invisibilidad().usedByMe(); }
bool AttackFrame::enemyInvisibility() const { return units_.invisibilidad().usedByEnemy(); }
bool AttackFrame::daleDaleCurse() const { return units_.daleDale().cursed(); }
// The grey colour of lblMedio is the used flag; Atacar2 sets it once a special starts.
bool AttackFrame::specialUsed() const { return ctx_.field().lblMedio.colour == colour::kGrey; }
bool AttackFrame::extraUsed() const { return ctx_.field().imgPoderExtra.Tag == ExtraPowerChoice::None; }

// An inclusive square around the remote's top-left corner; a point exactly kZonaCercana from it on
// both axes is inside.
bool AttackFrame::ZonaCercana(double X, double Y) const {
    const Picture& r = ctx_.field().Remote;
    return X >= r.left - attack_rules::kZonaCercana && X <= r.left + attack_rules::kZonaCercana &&
           Y >= r.top - attack_rules::kZonaCercana && Y <= r.top + attack_rules::kZonaCercana;
}

bool AttackFrame::remoteOffField() const {
    const Picture& r = ctx_.field().Remote;
    return r.left == PosFuera && r.top == PosFuera;
}

// Only the conditions named in the mask are tested. For example, the mask kCave | kDaleDaleCurse
// with the cave shown and no curse gives kCave, which refuses.
unsigned AttackFrame::holding(unsigned mask, double X, double Y) const {
    unsigned v = 0;
    if ((mask & kPunchiWave) && punchiWave()) v |= kPunchiWave;
    if ((mask & kZonaCercana) && ZonaCercana(X, Y)) v |= kZonaCercana;
    if ((mask & kCave) && caveShown()) v |= kCave;
    if ((mask & kOwnInvisibility) && ownInvisibility()) v |= kOwnInvisibility;
    if ((mask & kEnemyInvisibility) && enemyInvisibility()) v |= kEnemyInvisibility;
    if ((mask & kDaleDaleCurse) && daleDaleCurse()) v |= kDaleDaleCurse;
    if ((mask & kRemoteOffField) && remoteOffField()) v |= kRemoteOffField;
    return v;
}

// ---- Launch by mouse ----------------------------------------------------------------------------

void AttackFrame::Atacar(int button, float X, float Y) {
    // This early return also skips the position update at the end, so the last position stays as
    // it was.
    if (ctx_.restartRunning() || telekinesisRunning()) return;
    Field& f = ctx_.field();
    SharedState& s = ctx_.state();
    const std::optional<PowerKind> kind = kindOfButton(button);

    if (kind == PowerKind::Infinite) {
        const int group = f.lblIzqDer.Tag.value_or(-1);
        const AttackRule* rule = ruleOf(PowerKind::Infinite, group);
        Power* power = powerAt(PowerKind::Infinite, group);
        // A missing rule or power skips the launch, but the position is still recorded below.
        if (rule && power && holding(rule->launch, X, Y) == 0) {
            // A launch refused by the cap on live objects leaves the own position as it was.
            const LaunchResult launched = power->launch(button, X, Y);
            if (launched == LaunchResult::Capped) return;
            if (launched == LaunchResult::Launched) ctx_.playSound(shotSound(PowerKind::Infinite, group));
        }
    } else if (kind == PowerKind::Special && !specialUsed()) {
        const int group = f.lblMedio.Tag.value_or(-1);
        const AttackRule* rule = ruleOf(PowerKind::Special, group);
        if (rule && holding(rule->launch, X, Y) == 0) {
            // Queued: nothing shows on this screen until the enemy accepts.
            s.ColaAtaques.push_back({X, Y, static_cast<std::int16_t>(group), attack_rules::kMiddleButton});
            sendAttack(ctx_, X, Y, group, attack_rules::kMiddleButton, s.lastQueuedNumber());
        }
    }
    // This is recorded for every button, even an unknown one; launchExtra aims at it.
    s.PosLocalX = X;
    s.PosLocalY = Y;
}

// ---- Launch by F1 -------------------------------------------------------------------------------

// The countdown is not looked at here: the record is queued, and sending drops the message.
void AttackFrame::launchExtra() {
    if (telekinesisRunning()) return;
    Field& f = ctx_.field();
    SharedState& s = ctx_.state();
    if (extraUsed()) return;
    const int group = static_cast<int>(f.imgPoderExtra.Tag);
    const AttackRule* rule = ruleOf(PowerKind::Extra, group);
    // F1 carries no position of its own, so the rule is judged at the last mouse position.
    if (!rule || holding(rule->launch, s.PosLocalX, s.PosLocalY) != 0) return;
    s.ColaAtaques.push_back({s.PosLocalX, s.PosLocalY, static_cast<std::int16_t>(group), attack_rules::kExtraKey});
    sendAttack(ctx_, s.PosLocalX, s.PosLocalY, group, attack_rules::kExtraKey, s.lastQueuedNumber());
}

// ---- Reception (the victim) ---------------------------------------------------------------------

void AttackFrame::RecibirAtaque(const net::AttackMessage& m) {
    // The conditions are judged at the remote's corner, not at the attack's coordinates. Any
    // refusal here sends no acknowledgement.
    if (ctx_.restartRunning() || telekinesisRunning()) return;
    const std::optional<PowerKind> kind = kindOfButton(m.button);
    if (!kind) return;
    const AttackRule* rule = ruleOf(*kind, m.grupoAtaque);
    if (!rule) return;
    const Picture& remote = ctx_.field().Remote;
    if (holding(rule->receive, remote.left, remote.top) != 0) return;
    Power* power = powerAt(*kind, m.grupoAtaque);
    // With no power in the slot the attack is still acknowledged and its sound played.
    if (power && !power->acceptable(m)) return;
    // The acknowledgement goes out before anything else happens on this side.
    ctx_.send(net::buildAttackAck(m.numId));
    ctx_.playSound(Sound::EnemyShot);
    if (power) power->receive(m);
}

// ---- Start on acceptance (the attacker) ---------------------------------------------------------

void AttackFrame::Atacar2(int numId) {
    SharedState& s = ctx_.state();
    // numId indexes ColaAtaques directly; zero, negative or unknown numbers are ignored.
    if (numId <= 0 || numId > s.lastQueuedNumber()) return;
    AtaqueEnCola record = s.ColaAtaques[static_cast<std::size_t>(numId)];
    // Rounded with the current rounding mode; by default 120.5 becomes 120 and 121.5 becomes 122.
    record.X = static_cast<float>(std::nearbyint(record.X));
    record.Y = static_cast<float>(std::nearbyint(record.Y));
    if (ctx_.restartRunning() || telekinesisRunning()) return;

    Field& f = ctx_.field();
    if (record.Button == attack_rules::kMiddleButton) {
        if (specialUsed()) return;
        // The record's power, whatever the slot holds now.
        const AttackRule* rule = ruleOf(PowerKind::Special, record.GrupoAtaque);
        if (!rule || holding(rule->start, record.X, record.Y) != 0) return;
        if (Power* power = powerAt(PowerKind::Special, record.GrupoAtaque)) {
            power->start(record);
            ctx_.playSound(shotSound(PowerKind::Special, record.GrupoAtaque));
        }
        // The special counts as used even when its slot holds no power, but not when its rule
        // refused it.
        f.lblMedio.colour = colour::kGrey;
    } else if (record.Button == attack_rules::kExtraKey) {
        if (extraUsed()) return;
        const AttackRule* rule = ruleOf(PowerKind::Extra, record.GrupoAtaque);
        if (!rule || holding(rule->start, record.X, record.Y) != 0) return;
        Power* power = powerAt(PowerKind::Extra, record.GrupoAtaque);
        // An extra with no power counts as used; with one, start() decides, and the sound plays
        // whether or not it reports it used.
        const bool used = power ? power->start(record) : true;
        if (power) ctx_.playSound(Sound::ShotExtra);
        if (used) {
            f.imgPoderExtra.picture = f.imgNone.picture;
            f.imgPoderExtra.Tag = ExtraPowerChoice::None;
        }
    }
}

// ---- Shared by the powers -----------------------------------------------------------------------

void AttackFrame::risingFlash(double X, double Y) {
    // The flash's bottom edge sits at Y and its left edge a quarter of its width left of X: a
    // width of 400 puts it at X - 100.
    imgRayito_.left = X - imgRayito_.width / 4;
    imgRayito_.top = Y - imgRayito_.height;
    imgRayito_.visible = true;
    tmrRayito_.setEnabled(true);
}

// Every tick the flash rises; it is hidden once wholly above the field.
void AttackFrame::tmrRayitoTimer() {
    // Hidden only once its bottom edge is above the top of the field (top + height below 0), and
    // the timer stops with it.
    imgRayito_.top -= attack_rules::kRisingFlashRise;
    if (imgRayito_.top + imgRayito_.height < 0) {
        imgRayito_.visible = false;
        tmrRayito_.setEnabled(false);
    }
}

void AttackFrame::restoreCountdownTitle() { ctx_.field().lblTitle.caption = ctx_.countdownTitle(); }

// Resets the flash to its picture and size in twips, hidden and with its timer stopped; the
// constructor relies on it for the first state.
void AttackFrame::Descargar() {
    imgRayito_ = Picture{};
    imgRayito_.width = pictures::kRayito.widthTwips;
    imgRayito_.height = pictures::kRayito.heightTwips;
    imgRayito_.visible = false;
    imgRayito_.picture = QString::fromLatin1(pictures::kRayito.file);
    tmrRayito_.setEnabled(false);
}

// The flash is the only picture held here, and its mouse events go to the field.
void AttackFrame::visitPictures(const PictureVisitor& visitor) const {
    visitor(imgRayito_, MouseRoute::AsField);
}

}  // namespace zorvan
