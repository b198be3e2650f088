#include "powers/Fiiium.h"

#include "powers/PowerContext.h"
#include "shared/HitTest.h"
#include "shared/Pictures.h"

namespace zorvan {

using namespace fiiium;

namespace {

// The template of each volley: hidden, with its picture and size.
Picture plantilla(const pictures::PictureEntry& entry) {
    Picture p;
    p.width = entry.widthTwips;
    p.height = entry.heightTwips;
    p.visible = false;
    p.picture = entry.fileName();
    return p;
}

}  // namespace

Fiiium::Fiiium(PowerContext& ctx)
    : ctx_(ctx),
      tmrFiiium_(ctx.clock(), kInterval, [this] { tmrFiiiumTimer(); }),
      tmrFiiiumRemote_(ctx.clock(), kInterval, [this] { tmrFiiiumRemoteTimer(); }) {
    Descargar();
}

void Fiiium::Descargar() {
    own_.images.fill(plantilla(pictures::kFiiium));
    enemy_.images.fill(plantilla(pictures::kFiiiumRemote));
    own_.exists = enemy_.exists = false;
    tmrFiiium_.setEnabled(false);
    tmrFiiiumRemote_.setEnabled(false);
}

// Every ray of the volley at one point: a ray that exists already is taken back there.
void Fiiium::create(Volley& volley, double left, double top) {
    for (int i = 1; i <= kRays; ++i) {
        Picture& ray = volley.images[static_cast<std::size_t>(i)];
        if (!volley.exists) ray = volley.images[0];
        ray.move(left, top);
        ray.visible = true;
    }
    volley.exists = true;
}

void Fiiium::destroy(Volley& volley) {
    for (int i = 1; i <= kRays; ++i) volley.images[static_cast<std::size_t>(i)] = volley.images[0];
    volley.exists = false;
}

void Fiiium::receive(const net::AttackMessage&) {
    const Picture& remote = ctx_.field().Remote;
    create(enemy_, remote.left, remote.top);
    tmrFiiiumRemote_.setEnabled(true);
}

bool Fiiium::start(const AtaqueEnCola& record) {
    create(own_, record.X, record.Y);
    tmrFiiium_.setEnabled(true);
    return true;
}

// A ray leaves by the window's outer edges: by the far edge it flies towards, wholly past the
// near one.
bool Fiiium::advance(Picture& ray, int i) const {
    const Window& w = ctx_.field().frmGame;
    const double dx = stepX(i);
    const double dy = stepY(i);
    ray.move(ray.left + dx, ray.top + dy);
    if (dx < 0 ? ray.right() < 0 : ray.left > w.Width) ray.visible = false;
    if (dy < 0 ? ray.bottom() < 0 : ray.top > w.Height) ray.visible = false;
    return ray.visible;
}

// The own volley: a ray that meets the enemy's cursor vanishes; it hurts no one here.
void Fiiium::tmrFiiiumTimer() {
    const Picture& remote = ctx_.field().Remote;
    bool quedan = false;
    for (int i = 1; i <= kRays; ++i) {
        Picture& ray = own_.images[static_cast<std::size_t>(i)];
        if (!ray.visible) continue;
        if (advance(ray, i) && Choca(remote, ray)) ray.visible = false;
        quedan = quedan || ray.visible;
    }
    if (quedan) return;
    destroy(own_);
    tmrFiiium_.setEnabled(false);
}

// The enemy volley: every ray that reaches the own cursor costs its damage. After the match has
// ended a touching ray stays where it is and the rest of the tick waits.
void Fiiium::tmrFiiiumRemoteTimer() {
    const SharedState& s = ctx_.state();
    const int damage = s.TablaAtaque2[kGroup].damage;
    for (int i = 1; i <= kRays; ++i) {
        Picture& ray = enemy_.images[static_cast<std::size_t>(i)];
        if (!ray.visible) continue;
        advance(ray, i);
        if (!TocaCursor(ray, s.PosLocalX, s.PosLocalY)) continue;
        if (ctx_.restartRunning()) return;
        ray.visible = false;
        ctx_.AplicarDanio(damage);
    }
    for (int i = kRays; i >= 1; --i)
        if (enemy_.images[static_cast<std::size_t>(i)].visible) return;
    destroy(enemy_);
    tmrFiiiumRemote_.setEnabled(false);
}

void Fiiium::visitPictures(const PictureVisitor& visitor) const {
    if (own_.exists)
        for (int i = 1; i <= kRays; ++i) visitor(own_.images[static_cast<std::size_t>(i)], MouseRoute::AsField);
    if (enemy_.exists)
        for (int i = 1; i <= kRays; ++i)
            visitor(enemy_.images[static_cast<std::size_t>(i)], MouseRoute::Lost);
}

}  // namespace zorvan
