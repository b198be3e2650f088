#include "powers/Fiiium.h"

#include "powers/PowerContext.h"
#include "shared/HitTest.h"
#include "shared/Pictures.h"

namespace zorvan {

using namespace fiiium;

namespace {

// The template of each volley: hidden, with its picture and size.
Picture plantilla(const pictures::PictureSpec& entry) {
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
      tmrFiiium_(ctx.clock(), kIntervalo, [this] { tmrFiiiumTimer(); }),
      tmrFiiiumRemote_(ctx.clock(), kIntervalo, [this] { tmrFiiiumRemoteTimer(); }) {
    Descargar();
}

void Fiiium::Descargar() {
    propios_.imagenes.fill(plantilla(pictures::kFiiium));
    remotos_.imagenes.fill(plantilla(pictures::kFiiiumRemote));
    propios_.exists = remotos_.exists = false;
    tmrFiiium_.setEnabled(false);
    tmrFiiiumRemote_.setEnabled(false);
}

// Every ray of the volley at one point: a ray that exists already is taken back there.
void Fiiium::Crear(Rafaga& rafaga, double left, double top) {
    for (int i = 1; i <= kRayos; ++i) {
        Picture& rayo = rafaga.imagenes[static_cast<std::size_t>(i)];
        if (!rafaga.exists) rayo = rafaga.imagenes[0];
        rayo.move(left, top);
        rayo.visible = true;
    }
    rafaga.exists = true;
}

void Fiiium::Destruir(Rafaga& rafaga) {
    for (int i = 1; i <= kRayos; ++i) rafaga.imagenes[static_cast<std::size_t>(i)] = rafaga.imagenes[0];
    rafaga.exists = false;
}

void Fiiium::receive(const net::AttackMessage&) {
    const Picture& remote = ctx_.field().Remote;
    Crear(remotos_, remote.left, remote.top);
    tmrFiiiumRemote_.setEnabled(true);
}

bool Fiiium::start(const AtaqueEnCola& registro) {
    Crear(propios_, registro.X, registro.Y);
    tmrFiiium_.setEnabled(true);
    return true;
}

// A ray leaves by the window's outer edges: by the far edge it flies towards, wholly past the
// near one.
bool Fiiium::advance(Picture& rayo, int i) const {
    const Window& w = ctx_.field().frmGame;
    const double dx = PasoX(i);
    const double dy = PasoY(i);
    rayo.move(rayo.left + dx, rayo.top + dy);
    if (dx < 0 ? rayo.right() < 0 : rayo.left > w.Width) rayo.visible = false;
    if (dy < 0 ? rayo.bottom() < 0 : rayo.top > w.Height) rayo.visible = false;
    return rayo.visible;
}

// The own volley: a ray that meets the enemy's cursor vanishes; it hurts no one here.
void Fiiium::tmrFiiiumTimer() {
    const Picture& remote = ctx_.field().Remote;
    bool quedan = false;
    for (int i = 1; i <= kRayos; ++i) {
        Picture& rayo = propios_.imagenes[static_cast<std::size_t>(i)];
        if (!rayo.visible) continue;
        if (advance(rayo, i) && Choca(remote, rayo)) rayo.visible = false;
        quedan = quedan || rayo.visible;
    }
    if (quedan) return;
    Destruir(propios_);
    tmrFiiium_.setEnabled(false);
}

// The enemy volley: every ray that reaches the own cursor costs its damage. After the match has
// ended a touching ray stays where it is and the rest of the tick waits.
void Fiiium::tmrFiiiumRemoteTimer() {
    const ModuleState& s = ctx_.state();
    const int danio = s.TablaAtaque2[kGrupo].Danio;
    for (int i = 1; i <= kRayos; ++i) {
        Picture& rayo = remotos_.imagenes[static_cast<std::size_t>(i)];
        if (!rayo.visible) continue;
        advance(rayo, i);
        if (!TocaCursor(rayo, s.PosLocalX, s.PosLocalY)) continue;
        if (ctx_.restartRunning()) return;
        rayo.visible = false;
        ctx_.AplicarDanio(danio);
    }
    for (int i = kRayos; i >= 1; --i)
        if (remotos_.imagenes[static_cast<std::size_t>(i)].visible) return;
    Destruir(remotos_);
    tmrFiiiumRemote_.setEnabled(false);
}

void Fiiium::visitPictures(const PictureVisitor& visitor) const {
    if (propios_.exists)
        for (int i = 1; i <= kRayos; ++i) visitor(propios_.imagenes[static_cast<std::size_t>(i)], MouseRoute::AsField);
    if (remotos_.exists)
        for (int i = 1; i <= kRayos; ++i)
            visitor(remotos_.imagenes[static_cast<std::size_t>(i)], MouseRoute::Lost);
}

}  // namespace zorvan
