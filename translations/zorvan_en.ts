<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="es">
<context>
    <name>Battle</name>
    <message>
        <source>%1 no responde (%2 s)...</source>
        <translation>%1 is not answering (%2 s)...</translation>
    </message>
    <message>
        <source>Empate :| - Partida nueva en %1...</source>
        <translation>Draw :| - New match in %1...</translation>
    </message>
    <message>
        <source>Ganaste :) - Partida nueva en %1...</source>
        <translation>You won :) - New match in %1...</translation>
    </message>
    <message>
        <source>Perdiste :( - Partida nueva en %1...</source>
        <translation>You lost :( - New match in %1...</translation>
    </message>
    <message>
        <source>Ataque 1</source>
        <translation>Attack 1</translation>
    </message>
    <message>
        <source>Ataque 2</source>
        <translation>Attack 2</translation>
    </message>
    <message>
        <source>Música</source>
        <translation>Music</translation>
    </message>
    <message>
        <source>Sonido</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>Invisibilidad</source>
        <translation>Invisibility</translation>
    </message>
    <message>
        <source>Portal</source>
        <translation>Portal</translation>
    </message>
    <message>
        <source>Telequinesis</source>
        <translation>Telekinesis</translation>
    </message>
    <message>
        <source>ninguno</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Salud de %1: %2</source>
        <translation>%1&apos;s health: %2</translation>
    </message>
    <message>
        <source>%1: %2 (usado)</source>
        <translation>%1: %2 (used)</translation>
    </message>
    <message>
        <source>Poder extra (F1): %1</source>
        <translation>Extra power (F1): %1</translation>
    </message>
    <message>
        <source>Chat: %1</source>
        <translation>Chat: %1</translation>
    </message>
</context>
<context>
    <name>Conditions</name>
    <message>
        <source>cada 30 segundos</source>
        <translation>every 30 seconds</translation>
    </message>
    <message>
        <source>30segs</source>
        <translation>30 secs</translation>
    </message>
    <message>
        <source>cada 20 segundos</source>
        <translation>every 20 seconds</translation>
    </message>
    <message>
        <source>20segs</source>
        <translation>20 secs</translation>
    </message>
    <message>
        <source>cada 10 segundos</source>
        <translation>every 10 seconds</translation>
    </message>
    <message>
        <source>10segs</source>
        <translation>10 secs</translation>
    </message>
    <message>
        <source>cada 1 minuto</source>
        <translation>every minute</translation>
    </message>
    <message>
        <source>1min</source>
        <translation>1 min</translation>
    </message>
    <message>
        <source>Activados</source>
        <translation>On</translation>
    </message>
    <message>
        <source> (Poderes extra activados)</source>
        <translation> (extra powers on)</translation>
    </message>
    <message>
        <source>Desactivados</source>
        <translation>Off</translation>
    </message>
    <message>
        <source> (Poderes extra desactivados)</source>
        <translation> (extra powers off)</translation>
    </message>
    <message>
        <source>Vida máxima</source>
        <translation>Maximum health</translation>
    </message>
    <message>
        <source>Cambio de ataques</source>
        <translation>New powers</translation>
    </message>
    <message>
        <source>Poderes extra</source>
        <translation>Extra powers</translation>
    </message>
    <message>
        <source>Vida: %1 | Cambio: %2%3</source>
        <translation>Health: %1 | New powers: %2%3</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>El objetivo del juego es dejar sin vida a tu enemigo. Para eso vas a usar los superpoderes que se te asignen al azar cada -por defecto- 30 segundos, de los que hay varios tipos diferentes:</source>
        <translation>The goal of the game is to take all of your enemy&apos;s health. For that you use the superpowers you are given at random every 30 seconds (by default). There are several kinds:</translation>
    </message>
    <message>
        <source>Ahora que ya sabés jugar, algunos detalles técnicos que deberías saber:</source>
        <translation>Now that you know how to play, a few technical details you should know:</translation>
    </message>
    <message>
        <source>Poderes infinitos:</source>
        <translation>Unlimited powers:</translation>
    </message>
    <message>
        <source>Son ataques simples que pueden usarse todas las veces que uno quiera. Se activan con el click izquierdo y derecho del mouse. De los dos primeros, los verdes son los tuyos y los rojos los del enemigo...</source>
        <translation>Simple attacks you can use as often as you like, with the left and right mouse buttons. For the first two, the green ones are yours and the red ones are the enemy&apos;s...</translation>
    </message>
    <message>
        <source>Dispara rayos que sacan 5 de vida (HP de ahora en más). Es el ataque menos potente ya que tiene la ventaja de ser a distancia y no tener que estar al lado del enemigo para usarlo.</source>
        <translation>Shoots rays that take 5 health points (HP from now on). It is the weakest attack, because it works from a distance: you do not need to be next to the enemy to use it.</translation>
    </message>
    <message>
        <source>Deja bichitos (moviendose al azar por la pantalla) que el enemigo deberá esquivar, cada uno con un daño de 9 HP.</source>
        <translation>Leaves little bugs (moving around the screen at random) that the enemy must dodge; each one does 9 HP of damage.</translation>
    </message>
    <message>
        <source>Consiste en hacerle click con el mouse al enemigo. Es el ataque más poderoso de los infinitos (saca 13 HP), y es el único que permite acercarse completamente al otro.</source>
        <translation>Click on the enemy with the mouse. It is the strongest unlimited attack (it takes 13 HP), and the only one that lets you get right up to the other player.</translation>
    </message>
    <message>
        <source>Poderes especiales:</source>
        <translation>Special powers:</translation>
    </message>
    <message>
        <source>Son ataques un poco más fuertes y pueden usarse una sola vez cada uno, hasta que los poderes se renueven. Se activan con el click del medio del mouse...</source>
        <translation>Somewhat stronger attacks, each usable only once until the powers change. They go off with the middle mouse button...</translation>
    </message>
    <message>
        <source>Dispara rayos para todas las direcciones que sacan 11 HP cada uno. Es como una versión mejorada del ataque Pum Pum.</source>
        <translation>Shoots rays in every direction, each taking 11 HP. It is like a stronger Pum Pum.</translation>
    </message>
    <message>
        <source>Le activa una maldición al enemigo, que le sacará 2 HP por segundo, y para detenerla deberá recorrer 300 pixeles por la pantalla. Es el único que siempre le produce daño al otro.</source>
        <translation>Puts a curse on the enemy that takes 2 HP a second; to stop it, he must move 300 pixels across the screen. It is the only one that always does damage.</translation>
    </message>
    <message>
        <source>Produce una onda gigante, pero antes le da 3 segundos para esconderse en una cueva (que aparecerá en el lugar donde se use el ataque), y si no lo hace le saca 30 HP. Es el más poderoso, y ni hablar si se te ocurre poner bichitos en la cueva o algo similar.</source>
        <translation>Makes a giant wave, but first gives the enemy 3 seconds to hide in a cave (which appears where the attack is used); if he does not, it takes 30 HP. It is the strongest, even more so if you put bugs in the cave or something like that.</translation>
    </message>
    <message>
        <source>Poderes extra:</source>
        <translation>Extra powers:</translation>
    </message>
    <message>
        <source>Son ataques todavía más locos, y pueden usarse una sola vez por partida, es decir, una vez hasta que pierdas o ganes. A diferencia de los demás, se puede elegir cual de los tres se usará haciendo click en el icono de arriba de la pantalla, y se activan con el botón F1 del teclado...</source>
        <translation>Even crazier attacks, usable only once per match (until you win or lose). Unlike the others, you choose which of the three to use by clicking the icon at the top of the screen; they go off with the F1 key...</translation>
    </message>
    <message>
        <source>Invisibilidad</source>
        <translation>Invisibility</translation>
    </message>
    <message>
        <source>Te permite hacerte invisible para tu enemigo durante 10 segundos.</source>
        <translation>Makes you invisible to your enemy for 10 seconds.</translation>
    </message>
    <message>
        <source>Portal</source>
        <translation>Portal</translation>
    </message>
    <message>
        <source>Crea 2 portales que se interconectan entre ellos, y que te permiten teletransportarte a vos o al enemigo de uno a otro. Puede teletransportar tanto cursores como rayos. Para crearlos, hay que tocar F1 en el lugar donde quieras el primer portal, y F1 de vuelta en el otro lugar.</source>
        <translation>Creates 2 linked portals that teleport you or the enemy from one to the other. They carry both cursors and rays. To create them, press F1 where you want the first portal, and F1 again at the other place.</translation>
    </message>
    <message>
        <source>Telequinesis</source>
        <translation>Telekinesis</translation>
    </message>
    <message>
        <source>Te permite controlar al enemigo durante 3 segundos. Parece muy poco, pero es útil si sabés cómo usarlo.</source>
        <translation>Lets you control the enemy for 3 seconds. It seems very little, but it is useful if you know how to use it.</translation>
    </message>
    <message>
        <source>Se puede jugar por Internet, red, o contra la computadora.</source>
        <translation>You can play over the Internet, on a local network, or against the computer.</translation>
    </message>
    <message>
        <source>Para jugar por Internet a una velocidad decente necesitás al menos una conexión de 1mbps.</source>
        <translation>To play over the Internet at a decent speed you need a connection of at least 1 Mbps.</translation>
    </message>
    <message>
        <source>Para jugar en red con conectarse al servidor principal e invitarse funcionará, si no, es cuestión de enviar la invitación a su IP de red en lugar de su IP pública.</source>
        <translation>On a local network, connecting to the main server and inviting each other works; if not, just send the invitation to the other&apos;s network IP instead of the public IP.</translation>
    </message>
    <message>
        <source>Jugando contra otra persona te vas a divertir mucho más que contra la computadora, el cerebro humano es muy impredecible, y además, no van a estar disponibles los poderes extra.</source>
        <translation>Playing against another person is much more fun than against the computer: the human brain is very unpredictable. Besides, the extra powers are not available against the computer.</translation>
    </message>
    <message>
        <source>Si no se te pueden conectar (aparece una cruz roja abajo a la izquierda o un &quot;-&quot; en la columna &quot;Conectividad&quot; de la lista de usuarios), es porque no tenés abierto el puerto que usa el juego (523). Esto puede ser porque un router o firewall lo esté bloqueando. Si estás en una red hablá con el administrador para solucionarlo, aunque igualmente vas a poder jugar invitando a otros.</source>
        <translation>If others cannot connect to you (a red cross shows at the bottom left, or a &quot;-&quot; in the &quot;Connectivity&quot; column of the player list), the port the game uses (523) is not open for you. A router or firewall may be blocking it. On a network, ask its administrator to fix it; you can still play by inviting others.</translation>
    </message>
    <message>
        <source>Al invitar a alguien se pueden elegir las condiciones de juego: La vida de cada uno, cada cuánto se renovarán los poderes, y si se podrán utilizar o no los poderes extra.</source>
        <translation>When you invite someone you can choose the conditions of the match: each player&apos;s health, how often the powers change, and whether the extra powers can be used.</translation>
    </message>
    <message>
        <source>Podés chatear con la otra persona, escribiendo lo que quieras y apretando Enter.</source>
        <translation>You can chat with the other person: type anything and press Enter.</translation>
    </message>
    <message>
        <source>Podés desactivar o activar la música haciendo click abajo a la derecha.</source>
        <translation>You can turn the music on or off by clicking at the bottom right.</translation>
    </message>
    <message>
        <source>Pum Pum, propio</source>
        <translation>Pum Pum, yours</translation>
    </message>
    <message>
        <source>Pum Pum, del enemigo</source>
        <translation>Pum Pum, the enemy&apos;s</translation>
    </message>
    <message>
        <source>Bichito, propio</source>
        <translation>Bichito, yours</translation>
    </message>
    <message>
        <source>Bichito, del enemigo</source>
        <translation>Bichito, the enemy&apos;s</translation>
    </message>
    <message>
        <source>Fiiium, propio</source>
        <translation>Fiiium, yours</translation>
    </message>
    <message>
        <source>Fiiium, del enemigo</source>
        <translation>Fiiium, the enemy&apos;s</translation>
    </message>
    <message>
        <source>Zorvan - Ayuda</source>
        <translation>Zorvan - Help</translation>
    </message>
    <message>
        <source>Página %1 de %2</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>&lt;&lt; Anterior</source>
        <translation>&lt;&lt; Previous</translation>
    </message>
    <message>
        <source>Siguiente &gt;&gt;</source>
        <translation>Next &gt;&gt;</translation>
    </message>
</context>
<context>
    <name>Lobby</name>
    <message>
        <source>El juego consiste en una guerra de cursores, aparecerán las flechitas del mouse de ambos jugadores en el campo de batalla y deberán pelear usando los poderes que se les asignan aleatoriamente cada 30 segs.</source>
        <translation>A war of cursors: both players&apos; mouse pointers appear on the battlefield and fight with the powers they are given at random every 30 secs.</translation>
    </message>
    <message>
        <source>Para jugar con alguien escribí un nick, y conectáte para ver la lista de usuarios y poder invitar a quien quieras. Para más información sobre cómo jugar podés ver la ayuda, haciendo click arriba a la derecha...</source>
        <translation>To play with someone, type a nick and connect to see the list of players and invite anyone you like. For more on how to play, see the help by clicking at the top right...</translation>
    </message>
    <message>
        <source>Para jugar con alguien pasale tu IP para que te invite, o pedile que te pase la suya así lo invitás vos.        Para más información sobre cómo jugar podés ver la ayuda, haciendo click arriba a la derecha...</source>
        <translation>To play with someone, give him your IP so he can invite you, or ask for his so you can invite him.        For more on how to play, see the help by clicking at the top right...</translation>
    </message>
    <message>
        <source>[Modo un jugador] Para empezar a jugar elegí el nivel de dificultad que necesitás y apretá el botón rojo.   Para más información sobre cómo jugar podés ver la ayuda, haciendo click arriba a la derecha...</source>
        <translation>[Single-player mode] To start playing, choose the difficulty you want and press the red button.   For more on how to play, see the help by clicking at the top right...</translation>
    </message>
    <message>
        <source>Jugadores</source>
        <translation>Players</translation>
    </message>
    <message>
        <source>Invitaciones</source>
        <translation>Invitations</translation>
    </message>
    <message>
        <source>IP:</source>
        <translation>IP:</translation>
    </message>
    <message>
        <source>Cargando IP...</source>
        <translation>Loading IP...</translation>
    </message>
    <message>
        <source>Nick:</source>
        <translation>Nick:</translation>
    </message>
    <message>
        <source>Esta cruz significa que no tenés abierto el puerto que usa el juego (%1), y que sólo vas a poder jugar invitando a otros (mirar ayuda)...</source>
        <translation>This cross means the port the game uses (%1) is not open for you, and you can only play by inviting others (see the help)...</translation>
    </message>
    <message>
        <source> El juego no pudo escuchar en ese puerto: %1.</source>
        <translation> The game could not listen on that port: %1.</translation>
    </message>
    <message>
        <source>los puertos menores a 1024 sólo se abren con permisos de administrador</source>
        <translation>ports below 1024 can only be opened with administrator rights</translation>
    </message>
    <message>
        <source>Conectar</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Conectando...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>Desconectar</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>%1 usuarios conectados...</source>
        <translation>%1 players online...</translation>
    </message>
    <message>
        <source>Red local</source>
        <translation>Local network</translation>
    </message>
    <message>
        <source>No se puede conectar porque no se pudo determinar la IP de la computadora</source>
        <translation>Cannot connect: this computer&apos;s IP could not be found</translation>
    </message>
    <message>
        <source>No se puede conectar porque el servidor usa una versión distinta del juego</source>
        <translation>Cannot connect: the server uses a different version of the game</translation>
    </message>
    <message>
        <source>No se puede conectar porque ya hay un usuario conectado con el mismo nombre</source>
        <translation>Cannot connect: a player with the same name is already connected</translation>
    </message>
    <message>
        <source>%1 te está pidiendo que lo invites a jugar. ¿Aceptás?</source>
        <translation>%1 is asking you to invite him to play. Do you accept?</translation>
    </message>
    <message>
        <source>Conectar a...</source>
        <translation>Connect to...</translation>
    </message>
    <message>
        <source>[Preferencias]</source>
        <translation>[Preferences]</translation>
    </message>
    <message>
        <source>Enviar invitación</source>
        <translation>Send invitation</translation>
    </message>
    <message>
        <source>Esperando respuesta...</source>
        <translation>Waiting for answer...</translation>
    </message>
    <message>
        <source>Conectando por el servidor...</source>
        <translation>Connecting through the server...</translation>
    </message>
    <message>
        <source>No se pudo conectar con %1 por el servidor.</source>
        <translation>Could not connect to %1 through the server.</translation>
    </message>
    <message>
        <source>No se pudo comprobar si el puerto %1 está abierto (el servidor de direcciones no responde).</source>
        <translation>Could not check whether port %1 is open (the address server does not answer).</translation>
    </message>
    <message>
        <source>...te está invitando a jugar:</source>
        <translation>...is inviting you to play:</translation>
    </message>
    <message>
        <source>Aceptar invitación</source>
        <translation>Accept invitation</translation>
    </message>
    <message>
        <source>Cancelar invitación</source>
        <translation>Decline invitation</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Zorvan ya está abierto</source>
        <translation>Zorvan is already open</translation>
    </message>
    <message>
        <source>Para poder jugar necesitás una resolución mayor a 800x600</source>
        <translation>To play you need a screen resolution above 800x600</translation>
    </message>
    <message>
        <source>El juego está en modo &apos;bajo consumo&apos;. Eso significa que los gráficos no estarán al 100%, y solo vas a poder jugar contra la computadora. Es triste pero es verdad...</source>
        <translation>The game is in &apos;low consumption&apos; mode. That means the graphics will not be at 100%, and you can only play against the computer. Sad but true...</translation>
    </message>
    <message>
        <source>El servidor de juego no está activo en este momento. Igualmente podés jugar invitando a alguien por su IP</source>
        <translation>The game server is not running right now. You can still play by inviting someone by his IP</translation>
    </message>
    <message>
        <source>Ayuda</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Un jugador</source>
        <translation>Single player</translation>
    </message>
    <message>
        <source>Nick</source>
        <translation>Nick</translation>
    </message>
    <message>
        <source>Puntaje</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>Conectividad</source>
        <translation>Connectivity</translation>
    </message>
    <message>
        <source>Dificultad</source>
        <translation>Difficulty</translation>
    </message>
    <message>
        <source>Fácil</source>
        <translation>Easy</translation>
    </message>
    <message>
        <source>Difícil</source>
        <translation>Hard</translation>
    </message>
    <message>
        <source>Jugar</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Preferencias</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>Menú</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>Invitar</source>
        <translation>Invite</translation>
    </message>
    <message>
        <source>Pedir invitación</source>
        <translation>Ask for an invitation</translation>
    </message>
    <message>
        <source>Esperando al Bot</source>
        <translation>Waiting for the Bot</translation>
    </message>
    <message>
        <source>Puntaje: %1</source>
        <translation>Score: %1</translation>
    </message>
    <message>
        <source>|%1|%2|%3| - Versión: %4</source>
        <translation>|%1|%2|%3| - Version: %4</translation>
    </message>
    <message>
        <source>%1 no aceptó la invitación.</source>
        <translation>%1 declined the invitation.</translation>
    </message>
    <message>
        <source>%1 dejó la partida.</source>
        <translation>%1 left the match.</translation>
    </message>
    <message>
        <source>No hay ningún juego de Zorvan en %1.</source>
        <translation>There is no Zorvan game at %1.</translation>
    </message>
    <message>
        <source>%1 no respondió la invitación.</source>
        <translation>%1 did not answer the invitation.</translation>
    </message>
    <message>
        <source>(Red: %1)</source>
        <translation>(Network: %1)</translation>
    </message>
</context>
<context>
    <name>Powers</name>
    <message>
        <source>Mové el mouse! (%1)</source>
        <translation>Move the mouse! (%1)</translation>
    </message>
    <message>
        <source>Invisibilidad! (%1)</source>
        <translation>Invisibility! (%1)</translation>
    </message>
    <message>
        <source>Escondete! (%1)</source>
        <translation>Hide! (%1)</translation>
    </message>
    <message>
        <source>Telequinesis! (%1)</source>
        <translation>Telekinesis! (%1)</translation>
    </message>
</context>
<context>
    <name>Updater</name>
    <message>
        <source>Buscando actualizaciones...</source>
        <translation>Looking for updates...</translation>
    </message>
    <message>
        <source>Hay una actualización de Zorvan disponible, ¿Descargar?</source>
        <translation>A Zorvan update is available. Download it?</translation>
    </message>
    <message>
        <source>La nueva versión tiene varias modificaciones que exigen que vuelvas a bajar el juego. El link para descargarlo fue copiado al portapapeles...</source>
        <translation>The new version has changes that require downloading the game again. The download link was copied to the clipboard...</translation>
    </message>
    <message>
        <source>Actualizando (%1)...</source>
        <translation>Updating (%1)...</translation>
    </message>
    <message>
        <source>Actualización completada</source>
        <translation>Update complete</translation>
    </message>
    <message>
        <source>Error en la actualización</source>
        <translation>The update failed</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Sí</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Aceptar</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
