/*
 * Linear searches in announced order, so with duplicate nicks only the topmost entry is found or
 * removed.
 */
#include "game/ListaDeJugadores.h"

namespace zorvan {

bool ListaDeJugadores::quitarPrimero(const QString& nick) {
    for (qsizetype i = 0; i < entradas_.size(); ++i) {
        if (entradas_[i].nick == nick) {
            // Only this first match goes; later entries with the same nick stay.
            entradas_.removeAt(i);
            return true;
        }
    }
    return false;
}

const JugadorListado* ListaDeJugadores::buscarPrimero(const QString& nick) const {
    for (const JugadorListado& j : entradas_)
        if (j.nick == nick) return &j;
    return nullptr;
}

JugadorListado* ListaDeJugadores::buscarPrimero(const QString& nick) {
    // Reuses the const search and casts the result back for this non-const list.
    return const_cast<JugadorListado*>(std::as_const(*this).buscarPrimero(nick));
}

}  // namespace zorvan
