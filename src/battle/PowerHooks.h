#pragma once
#include <functional>

#include "net/Messages.h"

namespace zorvan {

// The places where the powers meet the battle's frame. Each slot is empty until the powers are
// composed in; an empty slot means "no power running" (the queries answer false) and launches,
// receptions and acceptances do nothing.
struct PowerHooks {
    // A mouse button pressed over the field, at a field point in twips.
    std::function<void(int button, float x, float y)> Atacar;
    // F1: the chosen extra power, launched at (PosLocalX, PosLocalY).
    std::function<void()> LanzarExtra;
    // An AttackMessage accepted by the dispatcher; Remote already stands at the launch point.
    std::function<void(const net::AttackMessage&)> RecibirAtaque;
    // An acknowledgement of a queued attack, within the queue's numbers.
    std::function<void(int numId)> Atacar2;

    // Every position report of the own cursor (the Dale Dale curse counts them).
    std::function<void()> PasoDaleDale;
    // tmrTelequinesis: this player steers the enemy's cursor.
    std::function<bool()> TelequinesisPropia;
    // tmrTelequinesisRemote: the enemy steers this player's cursor.
    std::function<bool()> TelequinesisRemota;
    // tmrInvisibilidadRemote: the enemy's cursor is not drawn.
    std::function<bool()> InvisibilidadRemota;
    // The match ended while a cave waited: stop tmrCuevaClosed, tmrPunchi and tmrPunchiRemote.
    std::function<void()> DetenerPunchi;
    // The window is unloaded: every power object goes, every power timer stops.
    std::function<void()> Descargar;
};

}  // namespace zorvan
