// The peer link of the lobby: the three sockets, sending, receiving with the rule of one peer at
// a time, the state watchdog and the reset of the lobby.
#include "game/Juego.h"
#include "game/Textos.h"
#include "game/frmMain.h"
#include "net/Socket.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace zorvan {

using net::Socket;

namespace {

// Ends every message on the wire; a message must never hold it.
constexpr QChar kFrameMarker(0xF0);  // "ð"
// A chat line is the one message that still crosses the link while a match restarts.
constexpr QChar kChat(0xB1);  // "±"
// The connect button's idle height.
constexpr int kAltoConectar = 375 / 15;

bool libre(int state) { return state == net::Closed; }
bool escuchandoOLibre(int state) { return state == net::Listening || state == net::Closed; }
bool caido(int state) { return state == net::Closing || state == net::Error; }

}  // namespace

void frmMain::ConectarSockets() {
    wsS = new Socket(this);
    wsC = new Socket(this);
    wsM = new Socket(this);
    wsS->setObjectName(QStringLiteral("wsS"));
    wsC->setObjectName(QStringLiteral("wsC"));
    wsM->setObjectName(QStringLiteral("wsM"));
    // Every mouse move is a message: the peer sockets send without delay.
    wsS->setLowDelay(true);
    wsC->setLowDelay(true);
    connect(wsS, &Socket::connectionRequest, this, &frmMain::wsS_ConnectionRequest);
    connect(wsS, &Socket::dataArrival, this, &frmMain::wsS_DataArrival);
    connect(wsC, &Socket::dataArrival, this, &frmMain::wsC_DataArrival);
    connect(wsC, &Socket::connected, this, &frmMain::wsC_Conectado);
    connect(wsM, &Socket::dataArrival, this, &frmMain::wsM_DataArrival);
    connect(wsS, &Socket::stateChanged, this, [this](int s) {
        if (s == net::Closed) ++cierresS_;
    });
    connect(wsC, &Socket::stateChanged, this, [this](int s) {
        if (s == net::Closed) ++cierresC_;
    });
}

void frmMain::Escuchar() {
    const QString& bind = juego_.settings.bindAddress;
    wsS->listen(bind.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(bind),
                static_cast<quint16>(juego_.settings.peerPort));
}

// The frame marker is taken out of the text first: whatever a player typed, one call sends one
// message. Characters the code page lacks go out as "?".
void frmMain::Send(const QString& Data, bool MainServer) {
    QString texto = Data;
    texto.remove(kFrameMarker);
    if (MainServer) {
        wsM->sendMessage(texto);
        return;
    }
    if (!texto.startsWith(kChat) && batalla_ && batalla_->isShown() && batalla_->restartCountdownRunning())
        return;
    if (wsS->state() == net::Connected) wsS->sendMessage(texto);
    if (wsC->state() == net::Connected) wsC->sendMessage(texto);
}

void frmMain::wsS_ConnectionRequest() {
    if (!libre(wsC->state())) {  // busy with our own outgoing connection: refused
        wsS->close();
        Escuchar();
        Restart(false);
        return;
    }
    // Taking the request stops the listening: nobody else connects while this peer stays.
    wsS->accept();
}

void frmMain::wsS_DataArrival() {
    const QList<QString> piezas = wsS->takeFrames();
    if (!libre(wsC->state())) {
        wsS->close();
        Escuchar();
        Restart(false);
        return;
    }
    const quint64 conexion = cierresS_;
    for (const QString& pieza : piezas) {
        if (cierresS_ != conexion) break;  // the connection was dropped by an earlier piece
        if (ProcesarMensaje) ProcesarMensaje(pieza);
    }
}

void frmMain::wsC_DataArrival() {
    const QList<QString> piezas = wsC->takeFrames();
    if (!escuchandoOLibre(wsS->state())) {
        wsC->close();
        Restart(false);
        return;
    }
    const quint64 conexion = cierresC_;
    for (const QString& pieza : piezas) {
        if (cierresC_ != conexion) break;
        if (ProcesarMensaje) ProcesarMensaje(pieza);
    }
}

void frmMain::wsC_Conectado() {
    if (!escuchandoOLibre(wsS->state())) {  // a peer connected in meanwhile: ours loses
        wsC->close();
        Restart(false);
        return;
    }
    if (wsC_Connect) wsC_Connect();
}

void frmMain::wsM_DataArrival() {
    for (const QString& pieza : wsM->takeFrames())
        if (ProcesarServidor) ProcesarServidor(pieza);
}

// Runs every quantum. The state line is its memory: only a change into 8 (the other end closed)
// or 9 (error) counts, so a broken socket is handled once.
void frmMain::tmrState_Timer() {
    const QStringList visto = lblState->text().split(u'|');
    const int S = visto.value(1).toInt();
    const int C = visto.value(2).toInt();
    const int M = visto.value(3).toInt();

    if (wsS->state() != S && caido(wsS->state())) {
        wsS->close();
        Escuchar();
        Restart(false);
    }
    if (wsC->state() != C && caido(wsC->state())) {
        wsC->close();
        Restart(false);
    }
    if (wsM->state() != M && caido(wsM->state())) {
        if (cmdConectar->text() == textos::kConectando)  // the server was never reached
            mostrarMensaje(MessageBoxes::Icon::Warning, textos::kServidorInactivo.toString());
        wsM->close();
        Restart(false);
    }
    lblState->setText(QStringLiteral("|%1|%2|%3| - Versión: %4")
                          .arg(wsS->state())
                          .arg(wsC->state())
                          .arg(wsM->state())
                          .arg(juego_.VersionJuego));
}

void frmMain::Restart(bool wsMain) {
    if (!wsMain) {
        chkSingle_Click();
        if (cmdEnviar->text() == textos::kConectando || cmdEnviar->text() == textos::kEsperandoRespuesta) {
            txtIpConnect->setEnabled(true);
            if (libre(wsM->state())) txtNick->setEnabled(true);
            cmdEnviar->setText(textos::kEnviarInvitacion.toString());
            cmdEnviar->setEnabled(true);
        }
        if (!lblInvitador->text().isEmpty()) {
            lblInvitador->clear();
            MostrarCajaInvitacion(false);
        }
        if (batalla_ && batalla_->isShown()) {
            batalla_->closeWindow();
            juego_.estado.ReiniciarPeer();
        }
    }

    if (!libre(wsM->state())) {  // still on the master server
        enfocar(txtIpConnect);
        emit restarted(wsMain);
        return;
    }
    if (cmdEnviar->text() == textos::kEnviarInvitacion) txtNick->setEnabled(true);
    cmdConectar->setEnabled(true);
    cmdConectar->resize(cmdConectar->width(), kAltoConectar);
    QFont diez = cmdConectar->font();
    diez.setPointSize(10);
    cmdConectar->setFont(diez);
    cmdConectar->setText(textos::kConectar.toString());

    if (chkAuto->isChecked() && chkAuto->isEnabled()) {
        lsvUsers->hide();
        lblUsersConnected->hide();
        for (QFrame* f : Line5a8) f->show();
        cmdConectar->show();
        setBotonPorDefecto(cmdConectar);
        enfocar(txtNick);
    } else {
        enfocar(txtIpConnect);
    }
    emit restarted(wsMain);
}

}  // namespace zorvan
