#pragma once
#include "powers/PowerContext.h"
#include "powers/Powers.h"

namespace zorvan {

class Battle;

// The powers composed into the battle: the battle's side of the powers' interface, the powers
// themselves, and the battle's power hooks pointed at them. Created with the battle (it is the
// battle's last member) and destroyed before the rest of it.
class PoderesDeBatalla final : public PowerContext {
public:
    explicit PoderesDeBatalla(Battle& battle);
    PoderesDeBatalla(const PoderesDeBatalla&) = delete;
    PoderesDeBatalla& operator=(const PoderesDeBatalla&) = delete;

    Powers& powers() { return powers_; }
    const Powers& powers() const { return powers_; }

    Field& field() override;
    ModuleState& state() override;
    PowerCounters& counters() override;
    Clock& clock() override;
    Random& random() override;
    bool restartRunning() const override;
    QString TituloDeCuenta() const override;
    int SaludPropia() const override;
    void AplicarDanio(int danio) override;
    void Efectito() override;
    void Enviar(const QString& message) override;
    TwipsPerPixel twipsPerPixel() override;
    void MoverPuntero(double xTwips, double yTwips) override;
    void MandarPos(float X, float Y, bool Portal) override;
    bool HayImagen(const QString& file) override;
    TaggedTimer<int>& tmrBackEffect() override;

private:
    Battle& battle_;
    Powers powers_;
};

}  // namespace zorvan
