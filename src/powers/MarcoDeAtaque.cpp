/*
 * Decides whether an attack may go ahead, on four paths: launch by mouse (Atacar), launch of the
 * extra by F1 (LanzarExtra), reception by the victim (RecibirAtaque) and start on acceptance by
 * the attacker (Atacar2). Each path finds the rule for the attack's kind and group and passes the
 * matching mask to Vigentes. It goes on only when none of the masked conditions holds. Infinite
 * powers launch at once; specials and extras are pushed onto ColaAtaques and sent, and they start
 * only when Atacar2 gets their number back. The conditions come from the field and from the
 * senales callbacks that the powers fill in. The frame also owns the rising flash and its timer.
 */
#include "powers/MarcoDeAtaque.h"

#include <cmath>

#include "powers/PowerContext.h"
#include "shared/Pictures.h"

namespace zorvan {

using namespace condicion;

namespace {

// The gating table. Besides these, the restart countdown and a running telekinesis refuse
// every launch by mouse, every reception and every start; F1 looks at telekinesis only (the
// countdown drops its message at sending). A used special or extra cannot be launched or started.
constexpr std::array<ReglaDeAtaque, 9> kReglas{{
    // kind            group  launch                              reception                                    start
    {Clase::Infinito, 0, kOlaPunchi | kZonaCercana, kOlaPunchi, 0},                                  // Pum Pum
    {Clase::Infinito, 1, kOlaPunchi | kZonaCercana, kOlaPunchi, 0},                                  // Bichito
    {Clase::Infinito, 2, kOlaPunchi, kOlaPunchi, 0},                                                 // Golpe loco
    {Clase::Especial, 0, kOlaPunchi | kZonaCercana, kOlaPunchi, kOlaPunchi | kZonaCercana},          // Fiiium
    {Clase::Especial, 1, kCueva | kInvisibilidadRemota, kDaleDale | kCueva | kInvisibilidadPropia,
     kCueva | kInvisibilidadRemota},                                                                 // Dale Dale
    {Clase::Especial, 2, kCueva | kInvisibilidadRemota, kDaleDale | kCueva | kInvisibilidadPropia,
     kCueva | kInvisibilidadRemota},                                                                 // Punchi
    {Clase::Extra, 0, kCueva | kDaleDale, kCueva | kInvisibilidadRemota, kCueva | kDaleDale},        // Invisibilidad
    {Clase::Extra, 1, kCueva, kCueva, kCueva},                                                       // Portal
    {Clase::Extra, 2, kCueva | kDaleDale | kRemoteFuera, kCueva, kCueva | kDaleDale | kRemoteFuera}, // Telequinesis
}};

// Groups run 0 to 2; this guards every index into poderes_.
bool grupoValido(int grupo) { return grupo >= 0 && grupo <= 2; }

}  // namespace

const std::array<ReglaDeAtaque, 9>& TablaDeReglas() { return kReglas; }

// Linear search over the nine rules. A kind and group with no rule gives nullptr, which every
// caller treats as a refusal.
const ReglaDeAtaque* ReglaDe(Clase clase, int grupo) {
    for (const ReglaDeAtaque& r : kReglas)
        if (r.clase == clase && r.grupo == grupo) return &r;
    return nullptr;
}

MarcoDeAtaque::MarcoDeAtaque(PowerContext& ctx)
    : ctx_(ctx), tmrRayito_(ctx.clock(), ataque::kIntervaloRayito, [this] { tmrRayitoTimer(); }) {
    // Running Descargar here gives the flash its size and file before its first use.
    Descargar();
}

void MarcoDeAtaque::Registrar(Clase clase, int grupo, Poder& poder) {
    // An out-of-range group is ignored and registers nothing.
    if (!grupoValido(grupo)) return;
    poderes_[static_cast<std::size_t>(clase)][static_cast<std::size_t>(grupo)] = &poder;
}

Poder* MarcoDeAtaque::PoderDe(Clase clase, int grupo) const {
    if (!grupoValido(grupo)) return nullptr;
    // A slot stays null until Registrar fills it, so callers check the pointer.
    return poderes_[static_cast<std::size_t>(clase)][static_cast<std::size_t>(grupo)];
}

// Left and right both map to the infinite kind. Any other button gives nullopt: Atacar then
// launches nothing but still records the position, and RecibirAtaque drops the message.
std::optional<Clase> MarcoDeAtaque::ClaseDeBoton(int button) {
    switch (button) {
        case ataque::kIzquierdo:
        case ataque::kDerecho: return Clase::Infinito;
        case ataque::kMedio: return Clase::Especial;
        case ataque::kExtra: return Clase::Extra;
        default: return std::nullopt;
    }
}

// ---- Conditions ---------------------------------------------------------------------------------

bool MarcoDeAtaque::Telequinesis() const {
    // Telekinesis blocks when either side's signal answers true.
    return Pregunta(senales.TelequinesisPropia) || Pregunta(senales.TelequinesisRemota);
}
bool MarcoDeAtaque::OlaPunchi() const { return Pregunta(senales.OlaPunchi); }
bool MarcoDeAtaque::CuevaVisible() const { return ctx_.field().imgCueva.visible; }
bool MarcoDeAtaque::InvisibilidadPropia() const { return Pregunta(senales.InvisibilidadPropia); }
bool MarcoDeAtaque::InvisibilidadRemota() const { return Pregunta(senales.InvisibilidadRemota); }
bool MarcoDeAtaque::MaldicionDaleDale() const { return Pregunta(senales.MaldicionDaleDale); }
// The special counts as used once its label is grey, which Atacar2 sets after starting it.
bool MarcoDeAtaque::EspecialUsado() const { return ctx_.field().lblMedio.colour == colour::kGrey; }
// The extra counts as used once its slot's Tag is Ninguno, which Atacar2 sets.
bool MarcoDeAtaque::ExtraUsado() const { return ctx_.field().imgPoderExtra.Tag == PoderExtra::Ninguno; }

// A square of half-side kZonaCercana around Remote's top-left point, edges included.
bool MarcoDeAtaque::ZonaCercana(double X, double Y) const {
    const Picture& r = ctx_.field().Remote;
    return X >= r.left - ataque::kZonaCercana && X <= r.left + ataque::kZonaCercana &&
           Y >= r.top - ataque::kZonaCercana && Y <= r.top + ataque::kZonaCercana;
}

bool MarcoDeAtaque::RemoteFuera() const {
    const Picture& r = ctx_.field().Remote;
    // Both coordinates must equal PosFuera exactly.
    return r.left == PosFuera && r.top == PosFuera;
}

// Returns the bits that are both asked for and currently true, so zero means nothing blocks. Only
// masked conditions are evaluated, so X and Y matter only when kZonaCercana is in the mask. For
// example, Golpe loco's launch mask is kOlaPunchi alone: during a Punchi wave this returns
// kOlaPunchi and the launch is refused.
unsigned MarcoDeAtaque::Vigentes(unsigned mascara, double X, double Y) const {
    unsigned v = 0;
    if ((mascara & kOlaPunchi) && OlaPunchi()) v |= kOlaPunchi;
    if ((mascara & kZonaCercana) && ZonaCercana(X, Y)) v |= kZonaCercana;
    if ((mascara & kCueva) && CuevaVisible()) v |= kCueva;
    if ((mascara & kInvisibilidadPropia) && InvisibilidadPropia()) v |= kInvisibilidadPropia;
    if ((mascara & kInvisibilidadRemota) && InvisibilidadRemota()) v |= kInvisibilidadRemota;
    if ((mascara & kDaleDale) && MaldicionDaleDale()) v |= kDaleDale;
    if ((mascara & kRemoteFuera) && RemoteFuera()) v |= kRemoteFuera;
    return v;
}

// ---- Launch by mouse ----------------------------------------------------------------------------

void MarcoDeAtaque::Atacar(int button, float X, float Y) {
    // Returning here, before the position update, leaves PosLocalX and PosLocalY untouched.
    if (ctx_.restartRunning() || Telequinesis()) return;
    Field& f = ctx_.field();
    ModuleState& s = ctx_.state();
    const std::optional<Clase> clase = ClaseDeBoton(button);

    if (clase == Clase::Infinito) {
        // An empty slot Tag becomes -1, which finds no rule. Nothing launches, but the position
        // below is still recorded.
        const int grupo = f.lblIzqDer.Tag.value_or(-1);
        const ReglaDeAtaque* regla = ReglaDe(Clase::Infinito, grupo);
        Poder* poder = PoderDe(Clase::Infinito, grupo);
        // A launch blocked by a condition still records the position; only a Tope answer skips it.
        if (regla && poder && Vigentes(regla->lanzar, X, Y) == 0) {
            // A launch refused by the cap on live objects leaves the own position as it was.
            if (poder->Lanzar(button, X, Y) == Lanzamiento::Tope) return;
        }
    } else if (clase == Clase::Especial && !EspecialUsado()) {
        const int grupo = f.lblMedio.Tag.value_or(-1);
        const ReglaDeAtaque* regla = ReglaDe(Clase::Especial, grupo);
        if (regla && Vigentes(regla->lanzar, X, Y) == 0) {
            // Queued: nothing shows on this screen until the enemy accepts.
            s.ColaAtaques.push_back({X, Y, static_cast<std::int16_t>(grupo), ataque::kMedio});
            // The id sent is UltimoAtaqueEnCola() after the push; Atacar2 later gets it back and
            // uses it as the record's index in ColaAtaques.
            EnviarAtaque(ctx_, X, Y, grupo, ataque::kMedio, s.UltimoAtaqueEnCola());
        }
    }
    // Every click that passes the first check lands here, whether or not anything was launched.
    s.PosLocalX = X;
    s.PosLocalY = Y;
}

// ---- Launch by F1 -------------------------------------------------------------------------------

// The countdown is not looked at here: the record is queued, and sending drops the message.
void MarcoDeAtaque::LanzarExtra() {
    if (Telequinesis()) return;
    Field& f = ctx_.field();
    ModuleState& s = ctx_.state();
    // F1 has no pointer, so the extra uses the last recorded own position for its conditions and
    // its record.
    if (ExtraUsado()) return;
    const int grupo = static_cast<int>(f.imgPoderExtra.Tag);
    const ReglaDeAtaque* regla = ReglaDe(Clase::Extra, grupo);
    if (!regla || Vigentes(regla->lanzar, s.PosLocalX, s.PosLocalY) != 0) return;
    s.ColaAtaques.push_back({s.PosLocalX, s.PosLocalY, static_cast<std::int16_t>(grupo), ataque::kExtra});
    EnviarAtaque(ctx_, s.PosLocalX, s.PosLocalY, grupo, ataque::kExtra, s.UltimoAtaqueEnCola());
}

// ---- Reception (the victim) ---------------------------------------------------------------------

void MarcoDeAtaque::RecibirAtaque(const net::AttackMessage& m) {
    // The checks run in order: restart or telekinesis, kind, rule, conditions at Remote's point,
    // then the power's own Aceptable. Any refusal sends no acknowledgement, so the attacker never
    // starts the attack.
    if (ctx_.restartRunning() || Telequinesis()) return;
    const std::optional<Clase> clase = ClaseDeBoton(m.button);
    if (!clase) return;
    const ReglaDeAtaque* regla = ReglaDe(*clase, m.grupoAtaque);
    if (!regla) return;
    const Picture& remote = ctx_.field().Remote;
    if (Vigentes(regla->recibir, remote.left, remote.top) != 0) return;
    Poder* poder = PoderDe(*clase, m.grupoAtaque);
    // A kind and group with a rule but no registered power is still acknowledged.
    if (poder && !poder->Aceptable(m)) return;
    // The acknowledgement goes out before anything else happens on this side.
    ctx_.Enviar(net::buildAttackAck(m.numId));
    if (poder) poder->Recibir(m);
}

// ---- Start on acceptance (the attacker) ---------------------------------------------------------

void MarcoDeAtaque::Atacar2(int numId) {
    ModuleState& s = ctx_.state();
    // Number 0 and numbers past the last queued record are ignored.
    if (numId <= 0 || numId > s.UltimoAtaqueEnCola()) return;
    // A copy, so the rounding below leaves the queued record as it was.
    AtaqueEnCola registro = s.ColaAtaques[static_cast<std::size_t>(numId)];
    // nearbyint follows the current rounding mode; under the default mode 10.5 becomes 10 and 11.5
    // becomes 12.
    registro.X = static_cast<float>(std::nearbyint(registro.X));
    registro.Y = static_cast<float>(std::nearbyint(registro.Y));
    if (ctx_.restartRunning() || Telequinesis()) return;

    Field& f = ctx_.field();
    if (registro.Button == ataque::kMedio) {
        if (EspecialUsado()) return;
        // The record's power, whatever the slot holds now.
        const ReglaDeAtaque* regla = ReglaDe(Clase::Especial, registro.GrupoAtaque);
        if (!regla || Vigentes(regla->iniciar, registro.X, registro.Y) != 0) return;
        if (Poder* poder = PoderDe(Clase::Especial, registro.GrupoAtaque)) poder->Iniciar(registro);
        // The special is greyed even when no power is registered for the group, so it counts as
        // used.
        f.lblMedio.colour = colour::kGrey;
    } else if (registro.Button == ataque::kExtra) {
        if (ExtraUsado()) return;
        const ReglaDeAtaque* regla = ReglaDe(Clase::Extra, registro.GrupoAtaque);
        if (!regla || Vigentes(regla->iniciar, registro.X, registro.Y) != 0) return;
        Poder* poder = PoderDe(Clase::Extra, registro.GrupoAtaque);
        // With no registered power the extra counts as used. A power that answers false keeps the
        // slot, as Portal does after placing only its first portal.
        const bool usado = poder ? poder->Iniciar(registro) : true;
        if (usado) {
            f.imgPoderExtra.picture = f.imgNone.picture;
            f.imgPoderExtra.Tag = PoderExtra::Ninguno;
        }
    }
}

// ---- Shared by the powers -----------------------------------------------------------------------

void MarcoDeAtaque::Rayito(double X, double Y) {
    // The flash sits a quarter of its width left of the point, with its bottom edge at the point.
    imgRayito_.left = X - imgRayito_.width / 4;
    imgRayito_.top = Y - imgRayito_.height;
    imgRayito_.visible = true;
    tmrRayito_.setEnabled(true);
}

// Every tick the flash rises; it is hidden once wholly above the field.
void MarcoDeAtaque::tmrRayitoTimer() {
    // The rise per tick is fixed; the flash stops once its bottom edge passes above 0.
    imgRayito_.top -= ataque::kSubidaRayito;
    if (imgRayito_.top + imgRayito_.height < 0) {
        imgRayito_.visible = false;
        tmrRayito_.setEnabled(false);
    }
}

// Puts back the restart countdown's title, as Invisibilidad does when a restart interrupts it.
void MarcoDeAtaque::PonerTituloDeCuenta() { ctx_.field().lblTitle.caption = ctx_.TituloDeCuenta(); }

void MarcoDeAtaque::Descargar() {
    // A fresh Picture drops any position from an earlier flash; size and file are then set again,
    // hidden, with the timer stopped.
    imgRayito_ = Picture{};
    imgRayito_.width = pictures::kRayito.widthTwips;
    imgRayito_.height = pictures::kRayito.heightTwips;
    imgRayito_.visible = false;
    imgRayito_.picture = QString::fromLatin1(pictures::kRayito.file);
    tmrRayito_.setEnabled(false);
}

void MarcoDeAtaque::VisitarImagenes(const VisitanteDeImagenes& visitante) const {
    // The frame's only picture, routed to the mouse as the field.
    visitante(imgRayito_, RutaDelMouse::Campo);
}

}  // namespace zorvan
