#pragma once
#include "game/BattleWindow.h"
#include "game/ListaDeJugadores.h"
#include "shared/Platform.h"
#include "net/MatchConditions.h"
#include "shared/Clock.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace zorvan {

struct Juego;
namespace net {
class Socket;
}

// The lobby window: lives for the whole run, owns the three sockets, the send and reset
// routines and the lobby's timers. Controls carry the game's names and are public so that the
// parts of the lobby (and the tests) reach them as the game does.
class frmMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMain(Juego& juego, QWidget* parent = nullptr);
    ~frmMain() override;

    // Window initialisation, before the window is first shown. False when the program must end
    // (a second copy in the same program folder, a screen not larger than 800 x 600).
    bool Inicializar(const QString& lineaDeComandos);

    // One message without its frame marker, to the master server or to every connected peer.
    void Send(const QString& Data, bool MainServer);
    // Back to a clean lobby: only the master-server side (true) or the peer side as well.
    void Restart(bool wsMain);
    // Flashes the nick box red: an action needs a nick and the box is empty.
    void MarcarNick();

    // ---- The match: dispatcher, invitations, the battle window --------------------------------
    // The game's dispatcher: a received piece to the battle while its window is shown, otherwise
    // invitations and acceptances to the lobby. ProcesarMensaje runs it unless replaced.
    void DespacharMensaje(const QString& piece);
    // Starts an invitation to txtIpConnect (an address, or a listed nick between braces); while
    // one is under way, or a peer is attached, the click cancels it.
    void cmdEnviar_Click();
    // Accepts the invitation on display and opens the battle.
    void cmdAceptar_Click();
    // Refuses the invitation on display.
    void cmdCancelar_Click();
    // The lobby's side of closing the battle window: both peer sockets closed (the listening
    // one listens again), the lobby shown, the full reset.
    void BatallaCerrada();
    // The game's own battle window (GameBattle) is made by the load step and its view follows
    // the clock after every quantum. Without this the lobby uses CrearBatalla or the stub.
    void UsarBatallaDelJuego();
    // The lobby has launched the Bot and waits for its invitation.
    bool esperandoBot() const { return tmrEsperarBot.enabled(); }
    // The nick as the handshake sends it: the nick box through FiltrarTexto.
    QString nickFiltrado() const;

    Juego& juego() const { return juego_; }
    // The battle window, created hidden by the load step (null before it).
    BattleWindow* batalla() const { return batalla_.get(); }
    bool enFrente() const;

    // ---- What the other parts of the program plug in -------------------------------------
    // Every received peer message, in order (the dispatcher ignores empty and malformed ones).
    // DespacharMensaje unless replaced (tests record here).
    std::function<void(const QString&)> ProcesarMensaje;
    // Every received master-server message, in order.
    std::function<void(const QString&)> ProcesarServidor;
    // wsC's connection is up and no peer is attached to wsS: the invitation goes out (the
    // handshake's own step unless replaced).
    std::function<void()> wsC_Connect;
    // The load step's score reading.
    std::function<void()> LeerPuntaje;
    // Makes the battle window (hidden) in the load step; a stub when unset (UsarBatallaDelJuego
    // sets the game's own).
    std::function<std::unique_ptr<BattleWindow>(frmMain&)> CrearBatalla;
    // A click on the help picture.
    std::function<void()> MostrarAyuda;
    // A match against a person ended: +1 won, -1 lost (the stored score).
    std::function<void(int)> CambiarPuntaje;

    // ---- Controls ------------------------------------------------------------------------
    QLabel* lblState = nullptr;
    QLabel* lblInstrucciones = nullptr;
    QLabel* lblInstrucciones2 = nullptr;
    QLabel* lblCredito = nullptr;
    QToolButton* imgAyuda = nullptr;

    QCheckBox* chkAuto = nullptr;
    QCheckBox* chkSingle = nullptr;
    QCheckBox* chkManual = nullptr;
    QLabel* lblSingleIzq = nullptr;  // ">>"
    QLabel* lblSingleDer = nullptr;  // "<<"

    QLabel* lblIP = nullptr;  // "IP:"
    QLineEdit* txtIP = nullptr;
    QLabel* lblIPRed = nullptr;
    QLabel* lblNick = nullptr;  // "Nick:"
    QLineEdit* txtNick = nullptr;
    QLabel* imgError = nullptr;
    QLabel* lblCruz = nullptr;

    // Players tab.
    QPushButton* cmdConectar = nullptr;
    QTreeWidget* lsvUsers = nullptr;
    // The entries behind lsvUsers, as the master server announced them.
    ListaDeJugadores jugadores;
    QLabel* lblUsersConnected = nullptr;
    int lblUsersConnectedTag = 0;
    QList<QFrame*> Line5a8;  // the frame around the connect button

    // Invitations tab.
    QList<QFrame*> Line1a4;
    QLabel* lblConectarA = nullptr;  // "Conectar a..."
    QLineEdit* txtIpConnect = nullptr;
    QLabel* lblCondiciones = nullptr;
    QPushButton* cmdEnviar = nullptr;
    // The incoming-invitation box.
    QList<QFrame*> Linea1a4;
    QLabel* lblInvitador = nullptr;
    QLabel* lblTeInvita = nullptr;  // "...te está invitando a jugar:"
    QLabel* lblCondicionesDadas = nullptr;
    QString lblCondicionesDadasTag;
    QPushButton* cmdAceptar = nullptr;
    QPushButton* cmdCancelar = nullptr;

    // Single-player tab.
    QLabel* imgDificultad = nullptr;
    QLabel* lblDificultad = nullptr;
    QCheckBox* chkFacil = nullptr;
    QCheckBox* chkMedio = nullptr;
    QCheckBox* chkDificil = nullptr;
    QLabel* imgPlay = nullptr;
    QString imgPlayTag = QStringLiteral("0");
    QLabel* lblProgreso = nullptr;
    QLabel* lblPrefBot = nullptr;

    // Scratch boxes of the local-file cipher, never shown.
    QLineEdit* encFake = nullptr;
    QLineEdit* encTxt = nullptr;
    QLineEdit* encPass = nullptr;
    QLineEdit* encSarasa = nullptr;

    // Pop-up menus: "Preferencias" and the player list's "Menú".
    QMenu* mnOpciones = nullptr;
    QMenu* mnMenu = nullptr;
    QAction* mnInvitar = nullptr;
    QAction* mnPedir = nullptr;
    // The match conditions chosen in either copy of the preference menus.
    net::MatchPreferences preferencias;
    // Shows the choice as the checks of both copies.
    void MarcarPreferencias();

    net::Socket* wsS = nullptr;
    net::Socket* wsC = nullptr;
    net::Socket* wsM = nullptr;

    // The lobby's timers, on the game's clock, in this firing order.
    Timer tmrLoad;
    Timer tmrState;
    Timer tmrIPCheck;
    int tmrIPCheckTag = 0;
    Timer tmrNickRojo;
    Timer tmrEsperarBot;

    // The button that Enter presses.
    QPushButton* botonPorDefecto() const { return botonPorDefecto_; }
    void setBotonPorDefecto(QPushButton* button);

    // Lays out the current tab again (the single-player tab switch's click).
    void chkSingle_Click();

signals:
    // Restart has run (tests and the parts that follow the lobby's resets watch it).
    void restarted(bool wsMain);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void CrearControles();
    void CrearMenus();
    void MostrarPestaniaJugadores();
    void MostrarPestaniaInvitaciones();
    void MostrarCajaInvitacion(bool visible);
    void chkAuto_Click();
    void chkManual_Click();

    void tmrLoad_Timer();
    void tmrState_Timer();
    void tmrNickRojo_Timer();
    void txtNick_Change();

    void ConectarSockets();
    void Escuchar();
    void wsS_ConnectionRequest();
    void wsS_DataArrival();
    void wsC_DataArrival();
    void wsC_Conectado();
    void wsM_DataArrival();

    void InvitacionConectada();
    void RecibirInvitacion(const QString& payload);
    void RecibirAceptacion(const QString& payload);
    void Rechazar();
    bool ValidarNick();
    void Invitar(const QString& host);
    void AbrirPartida(const QString& enemigo);
    void MostrarPlayNormal();

    void mostrarMensaje(MessageBoxes::Icon icon, const QString& text);
    void enfocar(QWidget* widget);

    Juego& juego_;
    std::unique_ptr<BattleWindow> batalla_;
    QPushButton* botonPorDefecto_ = nullptr;
    struct EntradaPreferencia {
        QAction* accion;
        net::ConditionGroup grupo;
        int codigo;
    };
    QList<EntradaPreferencia> entradasPreferencias_;
    QPixmap fondo_;
    // Times each peer socket was closed: a piece handed on after its connection was dropped
    // (a refusal in the middle of a chunk) must not act on the lobby.
    quint64 cierresS_ = 0;
    quint64 cierresC_ = 0;
    // UsarBatallaDelJuego put the view on the clock: taken off again when the lobby goes.
    bool sigueElReloj_ = false;
};

}  // namespace zorvan
