#pragma once
#include <QString>
#include <QStringView>

#include "shared/Language.h"

// The lobby's own texts in Spanish, translated into the player's language when shown (see
// shared/Language.h). The title and the credit are names, the same in every language.
namespace zorvan::texts {

inline constexpr QStringView kTitle = u"Zorvan";

inline constexpr Text kInstructions{"Lobby", QT_TRANSLATE_NOOP("Lobby",
    "El juego consiste en una guerra de cursores, aparecerán las flechitas del mouse de ambos "
    "jugadores en el campo de batalla y deberán pelear usando los poderes que se les asignan "
    "aleatoriamente cada 30 segs.")};
inline constexpr Text kPlayersInstructions{"Lobby", QT_TRANSLATE_NOOP("Lobby",
    "Para jugar con alguien escribí un nick, y conectáte para ver la lista de usuarios y poder "
    "invitar a quien quieras. Para más información sobre cómo jugar podés ver la ayuda, haciendo "
    "click arriba a la derecha...")};
inline constexpr Text kInvitationsInstructions{"Lobby", QT_TRANSLATE_NOOP("Lobby",
    "Para jugar con alguien pasale tu IP para que te invite, o pedile que te pase la suya así lo "
    "invitás vos.        Para más información sobre cómo jugar podés ver la ayuda, haciendo "
    "click arriba a la derecha...")};
inline constexpr Text kSinglePlayerInstructions{"Lobby", QT_TRANSLATE_NOOP("Lobby",
    "[Modo un jugador] Para empezar a jugar elegí el nivel de dificultad que necesitás y apretá "
    "el botón rojo.   Para más información sobre cómo jugar podés ver la ayuda, haciendo click "
    "arriba a la derecha...")};

inline constexpr QStringView kCredit = u"by [v]elnor";
inline constexpr Text kPlayers{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Jugadores")};
inline constexpr Text kInvitations{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Invitaciones")};
inline constexpr Text kIP{"Lobby", QT_TRANSLATE_NOOP("Lobby", "IP:")};
inline constexpr Text kLoadingIP{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Cargando IP...")};
inline constexpr Text kNick{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Nick:")};
// The explanation of the red cross; %1 is the port the game listens on.
inline constexpr Text kCross{"Lobby", QT_TRANSLATE_NOOP("Lobby",
    "Esta cruz significa que no tenés abierto el puerto que usa el juego (%1), y que sólo vas a "
    "poder jugar invitando a otros (mirar ayuda)...")};
// The cross when the discovery service could not check the port; %1 is the port.
inline constexpr Text kCrossUnchecked{"Lobby", QT_TRANSLATE_NOOP("Lobby",
    "No se pudo comprobar si el puerto %1 está abierto (el servidor de direcciones no responde).")};
// Added to it when the game could not even listen on that port; %1 is the system's reason.
inline constexpr Text kCrossCannotListen{"Lobby", QT_TRANSLATE_NOOP("Lobby",
    " El juego no pudo escuchar en ese puerto: %1.")};
// The reason when a port below 1024 is refused to an ordinary user.
inline constexpr Text kLowPortRefused{"Lobby", QT_TRANSLATE_NOOP("Lobby",
    "los puertos menores a 1024 sólo se abren con permisos de administrador")};

inline constexpr Text kConnect{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Conectar")};
inline constexpr Text kConnecting{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Conectando...")};
inline constexpr Text kDisconnect{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Desconectar")};
inline constexpr Text kUsersConnected{"Lobby", QT_TRANSLATE_NOOP("Lobby", "%1 usuarios conectados...")};
// The caption of the list of games heard on the local network.
inline constexpr Text kLocalNetwork{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Red local")};
inline constexpr Text kNoAddress{"Lobby", QT_TRANSLATE_NOOP("Lobby",
    "No se puede conectar porque no se pudo determinar la IP de la computadora")};
inline constexpr Text kOtherVersion{"Lobby", QT_TRANSLATE_NOOP("Lobby",
    "No se puede conectar porque el servidor usa una versión distinta del juego")};
inline constexpr Text kSameNick{"Lobby", QT_TRANSLATE_NOOP("Lobby",
    "No se puede conectar porque ya hay un usuario conectado con el mismo nombre")};
inline constexpr Text kAsksToBeInvited{"Lobby", QT_TRANSLATE_NOOP("Lobby",
    "%1 te está pidiendo que lo invites a jugar. ¿Aceptás?")};

inline constexpr Text kConnectTo{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Conectar a...")};
inline constexpr Text kPreferences{"Lobby", QT_TRANSLATE_NOOP("Lobby", "[Preferencias]")};
inline constexpr Text kSendInvitation{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Enviar invitación")};
inline constexpr Text kWaitingAnswer{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Esperando respuesta...")};
// The message line while an invitation is paired through the master server's relay.
inline constexpr Text kConnectingThroughServer{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Conectando por el servidor...")};
inline constexpr Text kInvitesYou{"Lobby", QT_TRANSLATE_NOOP("Lobby", "...te está invitando a jugar:")};
inline constexpr Text kAcceptInvitation{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Aceptar invitación")};
inline constexpr Text kCancelInvitation{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Cancelar invitación")};
inline constexpr Text kNormal{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Normal")};

inline constexpr Text kAlreadyOpen{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Zorvan ya está abierto")};
inline constexpr Text kResolution{"Lobby", QT_TRANSLATE_NOOP("Lobby",
    "Para poder jugar necesitás una resolución mayor a 800x600")};
inline constexpr Text kLowConsumption{"Lobby", QT_TRANSLATE_NOOP("Lobby",
    "El juego está en modo 'bajo consumo'. Eso significa que los gráficos no estarán al 100%, y "
    "solo vas a poder jugar contra la computadora. Es triste pero es verdad...")};
inline constexpr Text kServerInactive{"Lobby", QT_TRANSLATE_NOOP("Lobby",
    "El servidor de juego no está activo en este momento. Igualmente podés jugar invitando a "
    "alguien por su IP")};

// Names read by screen readers, column captions, menus and the single-player tab.
inline constexpr Text kHelp{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Ayuda")};
inline constexpr Text kSinglePlayer{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Un jugador")};
inline constexpr Text kNickColumn{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Nick")};
inline constexpr Text kScoreColumn{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Puntaje")};
inline constexpr Text kConnectivityColumn{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Conectividad")};
inline constexpr Text kDifficulty{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Dificultad")};
inline constexpr Text kEasy{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Fácil")};
inline constexpr Text kHard{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Difícil")};
inline constexpr Text kPlay{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Jugar")};
inline constexpr Text kErrorCross{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Error")};
inline constexpr Text kPreferencesMenu{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Preferencias")};
inline constexpr Text kMenu{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Menú")};
inline constexpr Text kInvite{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Invitar")};
inline constexpr Text kAskForInvitation{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Pedir invitación")};
inline constexpr Text kWaitingForBot{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Esperando al Bot")};
// %1 is the player's score.
inline constexpr Text kScore{"Lobby", QT_TRANSLATE_NOOP("Lobby", "Puntaje: %1")};
// The watchdog's line: %1, %2, %3 are its counters, %4 the game's version.
inline constexpr Text kStateLine{"Lobby", QT_TRANSLATE_NOOP("Lobby", "|%1|%2|%3| - Versión: %4")};
// The lobby's message line; %1 is a nick or an address.
inline constexpr Text kDeclined{"Lobby", QT_TRANSLATE_NOOP("Lobby", "%1 no aceptó la invitación.")};
inline constexpr Text kLeft{"Lobby", QT_TRANSLATE_NOOP("Lobby", "%1 dejó la partida.")};
// The message line when a pairing through the server's relay failed; %1 is the nick or address.
inline constexpr Text kRelayFailed{"Lobby", QT_TRANSLATE_NOOP("Lobby", "No se pudo conectar con %1 por el servidor.")};
inline constexpr Text kNobodyAt{"Lobby", QT_TRANSLATE_NOOP("Lobby", "No hay ningún juego de Zorvan en %1.")};
inline constexpr Text kNoAnswer{"Lobby", QT_TRANSLATE_NOOP("Lobby", "%1 no respondió la invitación.")};
// The address on the local network under the public one; %1 is the address.
inline constexpr Text kNetworkAddress{"Lobby", QT_TRANSLATE_NOOP("Lobby", "(Red: %1)")};

}  // namespace zorvan::texts
