#include "powers/Bichito.h"

#include "net/Messages.h"
#include "powers/PowerContext.h"
#include "shared/HitTest.h"
#include "shared/Pictures.h"

namespace zorvan {

using namespace bichito;

BichitoPath drawPath(Random& random, int sx, int sy) {
    BichitoPath camino{};
    for (PathStep& p : camino) {
        p.dx = sx == 1 ? Aleatorio(random, 0, kPasoMaximo) : Aleatorio(random, -kPasoMaximo, 0);
        p.dy = sy == 1 ? Aleatorio(random, 0, kPasoMaximo) : Aleatorio(random, -kPasoMaximo, 0);
    }
    return camino;
}

QString writePath(const BichitoPath& camino) {
    QString texto;
    texto.reserve(kPasos * 8);
    for (std::size_t i = 0; i < camino.size(); ++i) {
        if (i > 0) texto += kSeparadorPasos;
        texto += QString::number(camino[i].dx);
        texto += kSeparadorEjes;
        texto += QString::number(camino[i].dy);
    }
    return texto;
}

std::optional<BichitoPath> readPath(const QString& texto) {
    // A path is a few hundred characters; a longer text is refused before it is split.
    constexpr qsizetype kLargoMaximo = kPasos * 8;
    if (texto.size() > kLargoMaximo) return std::nullopt;
    const QStringView vista(texto);
    BichitoPath camino{};
    qsizetype desde = 0;
    for (int i = 0; i < kPasos; ++i) {
        const qsizetype fin = i + 1 < kPasos ? vista.indexOf(kSeparadorPasos, desde) : vista.size();
        if (fin < 0) return std::nullopt;
        const QStringView paso = vista.mid(desde, fin - desde);
        const qsizetype y = paso.indexOf(kSeparadorEjes);
        if (y < 0) return std::nullopt;
        const auto dx = net::readWhole(paso.left(y));
        const auto dy = net::readWhole(paso.mid(y + 1));
        if (!dx || !dy || *dx < -kPasoMaximo || *dx > kPasoMaximo || *dy < -kPasoMaximo ||
            *dy > kPasoMaximo)
            return std::nullopt;
        camino[static_cast<std::size_t>(i)] = {*dx, *dy};
        desde = fin + 1;
    }
    return camino;
}

Bichito::Bichito(PowerContext& ctx) : ctx_(ctx) {
    for (int i = 0; i <= kUltimoCuadro; ++i) {
        frames_[static_cast<std::size_t>(i)] = QString::fromLatin1(pictures::kBichitoFrames[static_cast<std::size_t>(i)].file);
        cuadrosRemotos_[static_cast<std::size_t>(i)] =
            QString::fromLatin1(pictures::kBichitoRemoteFrames[static_cast<std::size_t>(i)].file);
    }
}

int Bichito::Tope() const { return ctx_.state().BajoConsumo ? kTopeBajoConsumo : kTope; }

InstanciaBichito& Bichito::Crear(Instances<InstanciaBichito>& en, int n, double X, double Y, bool propio) {
    InstanciaBichito& b = en.Crear(n, ctx_.clock(), [this, n, propio] {
        if (propio) tmrBichitoTimer(n);
        else tmrBichitoRemoteTimer(n);
    });
    b.img.width = kLado;
    b.img.height = kLado;
    b.img.left = X - b.img.width / 2 + kCorrimiento;
    b.img.top = Y - b.img.height / 2 + kCorrimiento;
    b.img.picture = (propio ? frames_ : cuadrosRemotos_)[kCuadroInicial];
    b.img.visible = true;
    b.tmr.setEnabled(true);
    return b;
}

LaunchResult Bichito::launch(int button, float X, float Y) {
    PowerCounters& c = ctx_.counters();
    if (c.BichitosVivos >= Tope()) return LaunchResult::Capped;
    const int sx = Aleatorio(ctx_.random(), 0, 1);
    const int sy = Aleatorio(ctx_.random(), 0, 1);
    const BichitoPath camino = drawPath(ctx_.random(), sx, sy);
    c.IndiceBichito += 1;
    c.BichitosVivos += 1;
    Crear(propios_, c.IndiceBichito, X, Y, true).camino = camino;
    sendAttack(ctx_, X, Y, kGrupo, button, 0, writePath(camino));
    return LaunchResult::Launched;
}

bool Bichito::acceptable(const net::AttackMessage& m) const { return readPath(m.movimiento).has_value(); }

void Bichito::receive(const net::AttackMessage& m) {
    const std::optional<BichitoPath> camino = readPath(m.movimiento);
    if (!camino) return;
    PowerCounters& c = ctx_.counters();
    // The oldest of the enemy's recent bichitos gives way to the new one.
    const auto [vivos, menor] =
        remotos_.ContarEntre(c.IndiceBichitoRemoto - (kVentanaRemota - 1), c.IndiceBichitoRemoto);
    if (vivos >= Tope()) remotos_.Destruir(menor);
    c.IndiceBichitoRemoto += 1;
    const Picture& remote = ctx_.field().Remote;
    Crear(remotos_, c.IndiceBichitoRemoto, remote.left, remote.top, false).camino = *camino;
}

// The next frame, the next step of the path (none in low-consumption mode), and a completed
// cycle after the last frame.
int Bichito::advance(InstanciaBichito& b, const std::array<QString, kUltimoCuadro + 1>& frames, bool vuelve) {
    const int vueltas = b.vueltas;
    const PathStep paso = b.camino[static_cast<std::size_t>(b.paso % kPasos)];
    b.frame = std::min(b.frame + 1, kUltimoCuadro);
    b.img.picture = frames[static_cast<std::size_t>(b.frame)];
    if (!ctx_.state().BajoConsumo) {
        b.img.left += paso.dx;
        b.img.top += paso.dy;
    }
    b.paso += 1;
    if (vuelve && b.paso == kPasos) b.paso = 0;
    if (b.frame == kUltimoCuadro) {
        b.vueltas += 1;
        b.frame = 0;
    }
    return vueltas;
}

void Bichito::QuitarPropio(int n) {
    if (propios_.Destruir(n)) ctx_.counters().BichitosVivos -= 1;
}

// The own copy goes on its 81st tick, after a last move with the first step again.
void Bichito::tmrBichitoTimer(int n) {
    InstanciaBichito* b = propios_.Buscar(n);
    if (!b) return;
    if (advance(*b, frames_, true) == kVueltas) {
        QuitarPropio(n);
        return;
    }
    if (Choca(ctx_.field().Remote, b->img)) QuitarPropio(n);
}

// The enemy copy goes on its 80th tick, when its tenth cycle completes.
void Bichito::tmrBichitoRemoteTimer(int n) {
    InstanciaBichito* b = remotos_.Buscar(n);
    if (!b) return;
    advance(*b, cuadrosRemotos_, false);
    if (b->vueltas == kVueltas) {
        remotos_.Destruir(n);
        return;
    }
    const ModuleState& s = ctx_.state();
    if (TocaCursor(b->img, s.PosLocalX, s.PosLocalY)) {
        // After the match ended it stays where it is; it can still hit in the next match.
        if (ctx_.restartRunning()) return;
        remotos_.Destruir(n);
        ctx_.AplicarDanio(kDanio);
    }
}

void Bichito::Descargar() {
    propios_.Vaciar();
    remotos_.Vaciar();
}

void Bichito::visitPictures(const PictureVisitor& visitor) const {
    for (const auto& [n, b] : propios_) visitor(b.img, MouseRoute::AsField);
    for (const auto& [n, b] : remotos_) visitor(b.img, MouseRoute::MoveOnly);
}

}  // namespace zorvan
