/*
 * Declares the texts as compile-time views over UTF-16 string literals, gathered in one namespace
 * so the widgets name them rather than spell them. Nothing here is built, allocated or translated
 * at run time, and each view stays valid for the whole program.
 */
#pragma once
#include <QStringView>

// The lobby's own texts, exactly as the player sees them.
namespace zorvan::textos {

// The lock file in QtPlatform spells its own "Zorvan" literal, so changing this title leaves that
// name as it is.
inline constexpr QStringView kTitulo = u"Zorvan";

// Adjacent u"" pieces join at compile time into one literal; each piece ends with its own space
// where the words run on.
inline constexpr QStringView kInstrucciones =
    u"El juego consiste en una guerra de cursores, aparecerán las flechitas del mouse de ambos "
    u"jugadores en el campo de batalla y deberán pelear usando los poderes que se les asignan "
    u"aleatoriamente cada 30 segs.";
// The three mode instructions end with the same sentence about the help, so a change to it must be
// made in each of them.
inline constexpr QStringView kInstruccionesJugadores =
    u"Para jugar con alguien escribí un nick, y conectáte para ver la lista de usuarios y poder "
    u"invitar a quien quieras. Para más información sobre cómo jugar podés ver la ayuda, haciendo "
    u"click arriba a la derecha...";
inline constexpr QStringView kInstruccionesInvitaciones =
    u"Para jugar con alguien pasale tu IP para que te invite, o pedile que te pase la suya así lo "
    u"invitás vos.        Para más información sobre cómo jugar podés ver la ayuda, haciendo "
    u"click arriba a la derecha...";
inline constexpr QStringView kInstruccionesUnJugador =
    u"[Modo un jugador] Para empezar a jugar elegí el nivel de dificultad que necesitás y apretá "
    u"el botón rojo.   Para más información sobre cómo jugar podés ver la ayuda, haciendo click "
    u"arriba a la derecha...";

inline constexpr QStringView kCredito = u"by [v]elnor";
inline constexpr QStringView kJugadores = u"Jugadores";
inline constexpr QStringView kInvitaciones = u"Invitaciones";
inline constexpr QStringView kIP = u"IP:";
inline constexpr QStringView kCargandoIP = u"Cargando IP...";
inline constexpr QStringView kRedInicial = u"(Red: 127.0.0.1)";
inline constexpr QStringView kNick = u"Nick:";
// The number in this text is part of a plain literal, not built from any constant: it changes only
// by editing the text.
inline constexpr QStringView kCruz =
    u"Esta cruz significa que no tenés abierto el puerto que usa el juego (523), y que sólo vas "
    u"a poder jugar invitando a otros (mirar ayuda)...";

inline constexpr QStringView kConectar = u"Conectar";
inline constexpr QStringView kConectando = u"Conectando...";
inline constexpr QStringView kDesconectar = u"Desconectar";
// The leading space belongs to the text, so whatever comes before it needs no space of its own.
inline constexpr QStringView kUsuariosConectados = u" usuarios conectados...";

inline constexpr QStringView kConectarA = u"Conectar a...";
inline constexpr QStringView kPreferencias = u"[Preferencias]";
inline constexpr QStringView kEnviarInvitacion = u"Enviar invitación";
inline constexpr QStringView kEsperandoRespuesta = u"Esperando respuesta...";
inline constexpr QStringView kTeInvita = u"...te está invitando a jugar:";
inline constexpr QStringView kAceptarInvitacion = u"Aceptar invitación";
inline constexpr QStringView kCancelarInvitacion = u"Cancelar invitación";
inline constexpr QStringView kNormal = u"Normal";

inline constexpr QStringView kYaAbierto = u"Zorvan ya está abierto";
inline constexpr QStringView kResolucion = u"Para poder jugar necesitás una resolución mayor a 800x600";
inline constexpr QStringView kBajoConsumo =
    u"El juego está en modo 'bajo consumo'. Eso significa que los gráficos no estarán al 100%, y "
    u"solo vas a poder jugar contra la computadora. Es triste pero es verdad...";
inline constexpr QStringView kServidorInactivo =
    u"El servidor de juego no está activo en este momento. Igualmente podés jugar invitando a "
    u"alguien por su IP";

}  // namespace zorvan::textos
