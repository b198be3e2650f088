#pragma once
#include <QList>
#include <QString>

namespace zorvan {

// One entry of the master server's player list, as the lobby keeps it.
struct JugadorListado {
    QString nick;
    QString puntaje;       // column "Puntaje", as received
    QString conectividad;  // column "Conectividad", as received: "+" can take connections, "-" cannot
    QString direcciones;   // the stored address pair: public address "|" network address
    bool rechazado = false;  // this player declined that player's request to be invited

    bool recibeConexiones() const { return conectividad.startsWith(u'+'); }
    QString direccionPublica() const { return direcciones.section(u'|', 0, 0); }
    QString direccionDeRed() const { return direcciones.section(u'|', 1, 1); }
};

// The data behind the player list: entries in the order the server announced them. The same
// nick may be listed twice; look-ups take the first entry from the top.
class ListaDeJugadores {
public:
    void agregar(JugadorListado jugador) { entradas_.append(std::move(jugador)); }
    // Removes the first entry with the nick; false when there is none.
    bool quitarPrimero(const QString& nick);
    // The first entry with the nick; nullptr when there is none.
    const JugadorListado* buscarPrimero(const QString& nick) const;
    JugadorListado* buscarPrimero(const QString& nick);
    void vaciar() { entradas_.clear(); }

    qsizetype size() const { return entradas_.size(); }
    const QList<JugadorListado>& entradas() const { return entradas_; }

private:
    QList<JugadorListado> entradas_;
};

}  // namespace zorvan
