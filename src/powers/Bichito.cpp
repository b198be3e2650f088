/*
 * Bichito draws a random path for each launched bichito, writes it into the attack message as text
 * and reads it back on the victim's side with strict checks. Both sides then replay the same path.
 * Each bichito is an instance keyed by its number, with its own timer that calls back into this
 * power. The counters shared through the context (IndiceBichito, BichitosVivos,
 * IndiceBichitoRemoto) number the bichitos and limit how many are alive. A bichito is removed
 * after ten frame cycles or when it touches a cursor; only an enemy bichito hurts.
 */
#include "powers/Bichito.h"

#include "net/Messages.h"
#include "powers/PowerContext.h"
#include "shared/HitTest.h"
#include "shared/Pictures.h"

namespace zorvan {

using namespace bichito;

BichitoPath drawPath(Random& random, int sx, int sy) {
    BichitoPath path{};
    for (PathStep& p : path) {
        // sx and sy fix one sign per axis for all 80 steps, so a bichito drifts steadily into one
        // quadrant.
        p.dx = sx == 1 ? Aleatorio(random, 0, kMaxStep) : Aleatorio(random, -kMaxStep, 0);
        p.dy = sy == 1 ? Aleatorio(random, 0, kMaxStep) : Aleatorio(random, -kMaxStep, 0);
    }
    return path;
}

// Two steps {3,-7} and {0,12} give "3&-7*0&12".
QString writePath(const BichitoPath& path) {
    QString text;
    text.reserve(kSteps * 8);
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i > 0) text += kStepSeparator;
        text += QString::number(path[i].dx);
        text += kAxisSeparator;
        text += QString::number(path[i].dy);
    }
    return text;
}

std::optional<BichitoPath> readPath(const QString& text) {
    // A path is a few hundred characters; a longer text is refused before it is split.
    constexpr qsizetype kLargoMaximo = kSteps * 8;
    // The limit is 80 steps × 8 characters, so 640.
    if (text.size() > kLargoMaximo) return std::nullopt;
    const QStringView view(text);
    BichitoPath path{};
    qsizetype from = 0;
    for (int i = 0; i < kSteps; ++i) {
        // Each of the first 79 steps must end at a "*". The 80th step runs to the end of the text.
        const qsizetype stop = i + 1 < kSteps ? view.indexOf(kStepSeparator, from) : view.size();
        if (stop < 0) return std::nullopt;
        const QStringView step = view.mid(from, stop - from);
        const qsizetype y = step.indexOf(kAxisSeparator);
        if (y < 0) return std::nullopt;
        const auto dx = net::readWhole(step.left(y));
        const auto dy = net::readWhole(step.mid(y + 1));
        // The range is checked per component, not per sign. A received path may therefore mix
        // signs that drawPath never produces.
        if (!dx || !dy || *dx < -kMaxStep || *dx > kMaxStep || *dy < -kMaxStep ||
            *dy > kMaxStep)
            return std::nullopt;
        path[static_cast<std::size_t>(i)] = {*dx, *dy};
        from = stop + 1;
    }
    return path;
}

Bichito::Bichito(PowerContext& ctx) : ctx_(ctx) {
    for (int i = 0; i <= kLastFrame; ++i) {
        frames_[static_cast<std::size_t>(i)] = QString::fromLatin1(pictures::kBichitoFrames[static_cast<std::size_t>(i)].file);
        enemyFrames_[static_cast<std::size_t>(i)] =
            QString::fromLatin1(pictures::kBichitoRemoteFrames[static_cast<std::size_t>(i)].file);
    }
}

int Bichito::cap() const { return ctx_.state().BajoConsumo ? kLowConsumptionCap : kCap; }

BichitoInstance& Bichito::create(Instances<BichitoInstance>& into, int n, double X, double Y, bool own) {
    // The tick captures n and own, so each instance's timer reaches the matching handler and looks
    // its bichito up again by number.
    BichitoInstance& b = into.create(n, ctx_.clock(), [this, n, own] {
        if (own) tmrBichitoTimer(n);
        else tmrBichitoRemoteTimer(n);
    });
    b.img.width = kSide;
    b.img.height = kSide;
    // With kSide 600 and X = 1000, left is 1000 − 300 + 25 = 725, which puts the centre at 1025.
    b.img.left = X - b.img.width / 2 + kCorrimiento;
    b.img.top = Y - b.img.height / 2 + kCorrimiento;
    b.img.picture = (own ? frames_ : enemyFrames_)[kFirstFrame];
    b.img.visible = true;
    b.tmr.setEnabled(true);
    return b;
}

LaunchResult Bichito::launch(int button, float X, float Y) {
    PowerCounters& c = ctx_.counters();
    // The cap is checked before any random draw or counter change, so a refused click uses no
    // number.
    if (c.BichitosVivos >= cap()) return LaunchResult::Capped;
    const int sx = Aleatorio(ctx_.random(), 0, 1);
    const int sy = Aleatorio(ctx_.random(), 0, 1);
    const BichitoPath path = drawPath(ctx_.random(), sx, sy);
    c.IndiceBichito += 1;
    c.BichitosVivos += 1;
    create(own_, c.IndiceBichito, X, Y, true).path = path;
    // The victim rebuilds the same path from this text.
    sendAttack(ctx_, X, Y, kGroup, button, 0, writePath(path));
    return LaunchResult::Launched;
}

// Uses the same parse as receive, so anything accepted here can be replayed.
bool Bichito::acceptable(const net::AttackMessage& m) const { return readPath(m.movimiento).has_value(); }

void Bichito::receive(const net::AttackMessage& m) {
    const std::optional<BichitoPath> path = readPath(m.movimiento);
    if (!path) return;
    PowerCounters& c = ctx_.counters();
    // The oldest of the enemy's recent bichitos gives way to the new one.
    const auto [alive, lowest] =
        enemy_.countBetween(c.IndiceBichitoRemoto - (kEnemyWindow - 1), c.IndiceBichitoRemoto);
    if (alive >= cap()) enemy_.destroy(lowest);
    c.IndiceBichitoRemoto += 1;
    const Picture& remote = ctx_.field().Remote;
    // Remote already stands at the launch point, so its corner stands in for the attacker's click
    // point.
    create(enemy_, c.IndiceBichitoRemoto, remote.left, remote.top, false).path = *path;
}

// The next frame, the next step of the path (none in low-consumption mode), and a completed
// cycle after the last frame.
int Bichito::advance(BichitoInstance& b, const std::array<QString, kLastFrame + 1>& frames, bool comesBack) {
    const int turns = b.turns;
    // A new bichito has frame 0 (its picture shows frame 2), so ticks show frames 1 to 8. That is
    // eight ticks per cycle, and ten cycles take 80 ticks.
    const PathStep step = b.path[static_cast<std::size_t>(b.step % kSteps)];
    b.frame = std::min(b.frame + 1, kLastFrame);
    b.img.picture = frames[static_cast<std::size_t>(b.frame)];
    if (!ctx_.state().BajoConsumo) {
        b.img.left += step.dx;
        b.img.top += step.dy;
    }
    b.step += 1;
    if (comesBack && b.step == kSteps) b.step = 0;
    if (b.frame == kLastFrame) {
        b.turns += 1;
        b.frame = 0;
    }
    return turns;
}

void Bichito::removeOwn(int n) {
    // The counter drops only when destroy reports an instance was removed, so a repeated removal
    // leaves BichitosVivos unchanged.
    if (own_.destroy(n)) ctx_.counters().BichitosVivos -= 1;
}

// The own copy goes on its 81st tick, after a last move with the first step again.
void Bichito::tmrBichitoTimer(int n) {
    BichitoInstance* b = own_.find(n);
    if (!b) return;
    if (advance(*b, frames_, true) == kTurns) {
        removeOwn(n);
        return;
    }
    // An own bichito only vanishes on the enemy cursor; the damage is dealt on the victim's
    // screen.
    if (Choca(ctx_.field().Remote, b->img)) removeOwn(n);
}

// The enemy copy goes on its 80th tick, when its tenth cycle completes.
void Bichito::tmrBichitoRemoteTimer(int n) {
    BichitoInstance* b = enemy_.find(n);
    if (!b) return;
    advance(*b, enemyFrames_, false);
    if (b->turns == kTurns) {
        enemy_.destroy(n);
        return;
    }
    const SharedState& s = ctx_.state();
    if (TocaCursor(b->img, s.PosLocalX, s.PosLocalY)) {
        // After the match ended it stays where it is; it can still hit in the next match.
        if (ctx_.restartRunning()) return;
        enemy_.destroy(n);
        ctx_.AplicarDanio(kDamage);
    }
    ctx_.enemyBichitoTicked(n);
}

void Bichito::Descargar() {
    own_.clear();
    enemy_.clear();
}

void Bichito::visitPictures(const PictureVisitor& visitor) const {
    for (const auto& [n, b] : own_) visitor(b.img, MouseRoute::AsField);
    for (const auto& [n, b] : enemy_) visitor(b.img, MouseRoute::MoveOnly);
}

}  // namespace zorvan
