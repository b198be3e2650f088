#include "battle/PoderesDeBatalla.h"

#include "battle/Battle.h"

namespace zorvan {

PoderesDeBatalla::PoderesDeBatalla(Battle& battle) : battle_(battle), poderes_(*this) {
    PowerHooks& h = battle.hooks();
    MarcoDeAtaque& marco = poderes_.marco();
    h.Atacar = [&marco](int button, float x, float y) { marco.Atacar(button, x, y); };
    h.LanzarExtra = [&marco] { marco.LanzarExtra(); };
    h.RecibirAtaque = [&marco](const net::AttackMessage& m) { marco.RecibirAtaque(m); };
    h.Atacar2 = [&marco](int numId) { marco.Atacar2(numId); };
    // The signals are read when asked: a power sets them whenever it is composed in.
    h.PasoDaleDale = [&marco] {
        if (marco.senales.PasoDaleDale) marco.senales.PasoDaleDale();
    };
    h.TelequinesisPropia = [&marco] {
        return marco.senales.TelequinesisPropia && marco.senales.TelequinesisPropia();
    };
    h.TelequinesisRemota = [&marco] {
        return marco.senales.TelequinesisRemota && marco.senales.TelequinesisRemota();
    };
    h.InvisibilidadRemota = [&marco] { return marco.InvisibilidadRemota(); };
    h.DetenerPunchi = [&marco] {
        if (marco.senales.DetenerPunchi) marco.senales.DetenerPunchi();
    };
    h.Descargar = [this] { poderes_.Descargar(); };
}

Field& PoderesDeBatalla::field() { return battle_.field(); }
ModuleState& PoderesDeBatalla::state() { return battle_.state(); }
ContadoresDePoderes& PoderesDeBatalla::contadores() { return battle_.contadores(); }
Clock& PoderesDeBatalla::clock() { return battle_.clock(); }
Random& PoderesDeBatalla::random() { return battle_.random(); }
bool PoderesDeBatalla::restartRunning() const { return battle_.restartRunning(); }
QString PoderesDeBatalla::TituloDeCuenta() const { return battle_.TituloDeCuenta(); }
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
std::unique_ptr<PoderesDeBatalla, Battle::BorrarPoderes> Battle::CrearPoderes(Battle& battle) {
    return std::unique_ptr<PoderesDeBatalla, BorrarPoderes>(new PoderesDeBatalla(battle));
}
Poderes& Battle::poderes() { return poderes_->poderes(); }
const Poderes& Battle::poderes() const { return poderes_->poderes(); }

}  // namespace zorvan
