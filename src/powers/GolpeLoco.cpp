#include "powers/GolpeLoco.h"

#include "powers/PowerContext.h"
#include "shared/HitTest.h"
#include "shared/Pictures.h"

namespace zorvan {

using namespace golpeloco;

GolpeLoco::GolpeLoco(PowerContext& ctx) : ctx_(ctx) {
    for (std::size_t i = 0; i < frames_.size(); ++i)
        frames_[i] = QString::fromLatin1(pictures::kGolpeLocoFrames[i].file);
}

// The next number after the golpes that exist (element 0, the template, counts as one).
Golpe& GolpeLoco::create(double X, double Y) {
    const int n = static_cast<int>(golpes_.size()) + 1;
    Golpe& g = golpes_.create(n, ctx_.clock(), [this, n] { tmrGolpeLocoTimer(n); });
    g.img.width = kWidth;
    g.img.height = kHeight;
    g.img.left = X - g.img.width / 2 + kCorrimiento;
    g.img.top = Y - g.img.height / 2 + kCorrimiento;
    g.img.picture = frames_[0];
    g.img.visible = true;
    g.tmr.setEnabled(true);
    return g;
}

LaunchResult GolpeLoco::launch(int button, float X, float Y) {
    // No new golpe while the newest one still covers the own cursor.
    const SharedState& s = ctx_.state();
    if (const Golpe* last = golpes_.find(golpes_.highest());
        last && TocaCursor(last->img, s.PosLocalX, s.PosLocalY))
        return LaunchResult::Refused;
    create(X, Y);
    sendAttack(ctx_, X, Y, kGroup, button, 0);
    return LaunchResult::Launched;
}

void GolpeLoco::receive(const net::AttackMessage&) {
    const Picture& remote = ctx_.field().Remote;
    const Golpe& g = create(remote.left, remote.top);
    const SharedState& s = ctx_.state();
    if (TocaCursor(g.img, s.PosLocalX, s.PosLocalY)) ctx_.AplicarDanio(kDamage);
}

void GolpeLoco::tmrGolpeLocoTimer(int n) {
    Golpe* g = golpes_.find(n);
    if (!g) return;
    g->frame += 1;
    g->img.picture = frames_[static_cast<std::size_t>(std::min(g->frame, kLastFrame))];
    if (g->frame < kLastFrame) return;
    g->img.visible = false;
    g->tmr.setEnabled(false);
    // Finished golpes wait, hidden, until the last animating one finishes; then all go at once
    // and the numbering starts again at 1.
    for (const auto& [frameNumber, other] : golpes_)
        if (other.tmr.enabled()) return;
    golpes_.clear();
}

void GolpeLoco::Descargar() { golpes_.clear(); }

void GolpeLoco::visitPictures(const PictureVisitor& visitor) const {
    for (const auto& [n, g] : golpes_) visitor(g.img, MouseRoute::AsField);
}

}  // namespace zorvan
