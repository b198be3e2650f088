#pragma once
#include <QString>
#include <QStringView>

// The lobby's own texts, exactly as the player sees them.
namespace zorvan::texts {

inline constexpr QStringView kTitle = u"Zorvan";

inline constexpr QStringView kInstructions =
    u"El juego consiste en una guerra de cursores, aparecerán las flechitas del mouse de ambos "
    u"jugadores en el campo de batalla y deberán pelear usando los poderes que se les asignan "
    u"aleatoriamente cada 30 segs.";
inline constexpr QStringView kPlayersInstructions =
    u"Para jugar con alguien escribí un nick, y conectáte para ver la lista de usuarios y poder "
    u"invitar a quien quieras. Para más información sobre cómo jugar podés ver la ayuda, haciendo "
    u"click arriba a la derecha...";
inline constexpr QStringView kInvitationsInstructions =
    u"Para jugar con alguien pasale tu IP para que te invite, o pedile que te pase la suya así lo "
    u"invitás vos.        Para más información sobre cómo jugar podés ver la ayuda, haciendo "
    u"click arriba a la derecha...";
inline constexpr QStringView kSinglePlayerInstructions =
    u"[Modo un jugador] Para empezar a jugar elegí el nivel de dificultad que necesitás y apretá "
    u"el botón rojo.   Para más información sobre cómo jugar podés ver la ayuda, haciendo click "
    u"arriba a la derecha...";

inline constexpr QStringView kCredit = u"by [v]elnor";
inline constexpr QStringView kPlayers = u"Jugadores";
inline constexpr QStringView kInvitations = u"Invitaciones";
inline constexpr QStringView kIP = u"IP:";
inline constexpr QStringView kLoadingIP = u"Cargando IP...";
inline constexpr QStringView kNick = u"Nick:";
// The explanation of the red cross; %1 is the port the game listens on.
inline constexpr QStringView kCross =
    u"Esta cruz significa que no tenés abierto el puerto que usa el juego (%1), y que sólo vas "
    u"a poder jugar invitando a otros (mirar ayuda)...";
// The cross when the discovery service could not check the port; %1 is the port.
inline constexpr QStringView kCrossUnchecked =
    u"No se pudo comprobar si el puerto %1 está abierto (el servidor de direcciones no responde).";
// Added to it when the game could not even listen on that port; %1 is the system's reason.
inline constexpr QStringView kCrossCannotListen = u" El juego no pudo escuchar en ese puerto: %1.";
// The reason when a port below 1024 is refused to an ordinary user.
inline constexpr QStringView kLowPortRefused =
    u"los puertos menores a 1024 sólo se abren con permisos de administrador";

inline constexpr QStringView kConnect = u"Conectar";
inline constexpr QStringView kConnecting = u"Conectando...";
inline constexpr QStringView kDisconnect = u"Desconectar";
inline constexpr QStringView kUsersConnected = u" usuarios conectados...";
// The caption of the list of games heard on the local network.
inline constexpr QStringView kLocalNetwork = u"Red local";
inline constexpr QStringView kNoAddress = u"No se puede conectar porque no se pudo determinar la IP de la computadora";
inline constexpr QStringView kOtherVersion = u"No se puede conectar porque el servidor usa una versión distinta del juego";
inline constexpr QStringView kSameNick = u"No se puede conectar porque ya hay un usuario conectado con el mismo nombre";
inline constexpr QStringView kAsksToBeInvited = u" te está pidiendo que lo invites a jugar. ¿Aceptás?";

inline constexpr QStringView kConnectTo = u"Conectar a...";
inline constexpr QStringView kPreferences = u"[Preferencias]";
inline constexpr QStringView kSendInvitation = u"Enviar invitación";
inline constexpr QStringView kWaitingAnswer = u"Esperando respuesta...";
inline constexpr QStringView kInvitesYou = u"...te está invitando a jugar:";
inline constexpr QStringView kAcceptInvitation = u"Aceptar invitación";
inline constexpr QStringView kCancelInvitation = u"Cancelar invitación";
inline constexpr QStringView kNormal = u"Normal";

inline constexpr QStringView kAlreadyOpen = u"Zorvan ya está abierto";
inline constexpr QStringView kResolution = u"Para poder jugar necesitás una resolución mayor a 800x600";
inline constexpr QStringView kLowConsumption =
    u"El juego está en modo 'bajo consumo'. Eso significa que los gráficos no estarán al 100%, y "
    u"solo vas a poder jugar contra la computadora. Es triste pero es verdad...";
inline constexpr QStringView kServerInactive =
    u"El servidor de juego no está activo en este momento. Igualmente podés jugar invitando a "
    u"alguien por su IP";

}  // namespace zorvan::texts
