/*
 * Composes the powers into a battle and wires them both ways. The constructor points the battle's
 * power hooks at the powers' attack frame, or at the powers for unloading. Every context query the
 * powers make is forwarded to the battle or its host. The battle's factory, deleter and powers()
 * accessors are defined here too, reaching the powers through this object.
 */
#include "battle/PoderesDeBatalla.h"

#include "battle/Battle.h"

namespace zorvan {

// battle_ is declared before powers_, so it is already bound when powers_ receives *this as its
// context.
PoderesDeBatalla::PoderesDeBatalla(Battle& battle) : battle_(battle), powers_(*this) {
    PowerHooks& h = battle.hooks();
    AttackFrame& frame = powers_.frame();
    // These lambdas hold a reference to the frame inside powers_, so they are valid only while
    // this object lives.
    h.Atacar = [&frame](int button, float x, float y) { frame.Atacar(button, x, y); };
    h.LanzarExtra = [&frame] { frame.LanzarExtra(); };
    h.RecibirAtaque = [&frame](const net::AttackMessage& m) { frame.RecibirAtaque(m); };
    h.Atacar2 = [&frame](int numId) { frame.Atacar2(numId); };
    // The signals are read when asked: a power sets them whenever it is composed in.
    h.PasoDaleDale = [&frame] {
        if (frame.senales.PasoDaleDale) frame.senales.PasoDaleDale();
    };
    h.TelequinesisPropia = [&frame] {
        // An unset signal short-circuits to false, matching the hooks' rule that no running power
        // answers false.
        return frame.senales.TelequinesisPropia && frame.senales.TelequinesisPropia();
    };
    h.TelequinesisRemota = [&frame] {
        return frame.senales.TelequinesisRemota && frame.senales.TelequinesisRemota();
    };
    h.InvisibilidadRemota = [&frame] { return frame.InvisibilidadRemota(); };
    h.DetenerPunchi = [&frame] {
        if (frame.senales.DetenerPunchi) frame.senales.DetenerPunchi();
    };
    // Descargar belongs to the powers, not the frame, so this hook captures this instead.
    h.Descargar = [this] { powers_.Descargar(); };
}

Field& PoderesDeBatalla::field() { return battle_.field(); }
ModuleState& PoderesDeBatalla::state() { return battle_.state(); }
PowerCounters& PoderesDeBatalla::counters() { return battle_.counters(); }
Clock& PoderesDeBatalla::clock() { return battle_.clock(); }
Random& PoderesDeBatalla::random() { return battle_.random(); }
bool PoderesDeBatalla::restartRunning() const { return battle_.restartRunning(); }
QString PoderesDeBatalla::TituloDeCuenta() const { return battle_.TituloDeCuenta(); }
// The own health is read from the player label's caption.
int PoderesDeBatalla::SaludPropia() const { return battle_.lblPlayer().caption(); }
void PoderesDeBatalla::AplicarDanio(int danio) { battle_.AplicarDanio(danio); }
void PoderesDeBatalla::Efectito() { battle_.Efectito(); }
void PoderesDeBatalla::Enviar(const QString& message) { battle_.Enviar(message); }
TwipsPerPixel PoderesDeBatalla::twipsPerPixel() { return battle_.host().twipsPerPixel(); }
void PoderesDeBatalla::MoverPuntero(double xTwips, double yTwips) {
    battle_.host().movePointer(xTwips, yTwips);
}
void PoderesDeBatalla::MandarPos(float X, float Y, bool Portal) { battle_.MandarPos(X, Y, Portal); }
bool PoderesDeBatalla::HayImagen(const QString& file) { return battle_.host().hasPicture(file); }
TaggedTimer<int>& PoderesDeBatalla::tmrBackEffect() { return battle_.tmrBackEffect(); }

// The battle's accessors of its powers live here, beside the type they need.
void Battle::BorrarPoderes::operator()(PoderesDeBatalla* p) const { delete p; }
// The deleter and factory are defined where PoderesDeBatalla is complete, so the battle can own it
// through an incomplete type.
std::unique_ptr<PoderesDeBatalla, Battle::BorrarPoderes> Battle::CrearPoderes(Battle& battle) {
    return std::unique_ptr<PoderesDeBatalla, BorrarPoderes>(new PoderesDeBatalla(battle));
}
Powers& Battle::powers() { return powers_->powers(); }
const Powers& Battle::powers() const { return powers_->powers(); }

}  // namespace zorvan
