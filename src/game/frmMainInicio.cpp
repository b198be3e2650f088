// Start-up of the lobby: the refusals before the window shows, the one-time load step, the nick
// file and its red flash.
#include "game/Juego.h"
#include "game/Textos.h"
#include "game/frmMain.h"
#include "net/Socket.h"
#include "shared/Files.h"
#include "shared/Processes.h"
#include "shared/TextFilter.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QLabel>
#include <QNetworkInterface>

namespace zorvan {
namespace {

constexpr int kMinAncho = 800;  // the field needs a larger screen, in pixels
constexpr int kMinAlto = 600;

const QColor kRojo(0xFF, 0x00, 0x00);
const QColor kGris(0x80, 0x80, 0x80);

// The machine's address on its main network interface, as a peer on the network would see it.
QString direccionLocal() {
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        const auto flags = i.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol) return e.ip().toString();
    }
    return QStringLiteral("127.0.0.1");
}

void pintarFondo(QLineEdit* box, const QColor& colour) {
    QPalette p = box->palette();
    p.setColor(QPalette::Base, colour);
    box->setPalette(p);
}

}  // namespace

void frmMain::mostrarMensaje(MessageBoxes::Icon icon, const QString& text) {
    if (juego_.platform.boxes)
        juego_.platform.boxes->show(icon, textos::kTitulo.toString(), text);
}

bool frmMain::Inicializar(const QString& lineaDeComandos) {
    const Platform& p = juego_.platform;
    if (p.instance && !p.instance->claim(juego_.carpeta)) {
        mostrarMensaje(MessageBoxes::Icon::Critical, textos::kYaAbierto.toString());
        return false;
    }
    const QSize pantalla = p.screen ? p.screen->sizeInPixels() : QSize();
    if (!(pantalla.width() > kMinAncho && pantalla.height() > kMinAlto)) {
        mostrarMensaje(MessageBoxes::Icon::Critical, textos::kResolucion.toString());
        return false;
    }
    if (lineaDeComandos == u"low") {
        juego_.estado.BajoConsumo = true;
        mostrarMensaje(MessageBoxes::Icon::Information, textos::kBajoConsumo.toString());
    }
    return true;
}

// Runs once, on the first quantum after the window appears. Every step goes on when an earlier
// one failed: a missing file or a program that will not start is skipped.
void frmMain::tmrLoad_Timer() {
    batalla_ = CrearBatalla ? CrearBatalla(*this) : nullptr;
    if (!batalla_) batalla_ = std::make_unique<BattleWindowStub>();
    juego_.VersionJuego = kVersionJuego;
    // The power catalogue is part of the shared state and already filled.
    lblIPRed->setText(QStringLiteral("(Red: ") + direccionLocal() + u')');

    const QString nickDat = juego_.archivo(QStringLiteral("nick.dat"));
    if (ExisteArchivo(nickDat)) {
        const QString nick = FiltrarTexto(LeerArchivo(nickDat));
        txtNick->setText(nick);  // the change writes the filtered nick back
        txtNick->setSelection(0, txtNick->text().size());
    }
    if (LeerPuntaje) LeerPuntaje();
    Escuchar();
    QCoreApplication::processEvents();

    for (const QString& resto : {QStringLiteral("ip.dat"), QStringLiteral("updater.dat"),
                                 NombreEjecutable(QStringLiteral("Zorvan-2")),
                                 NombreEjecutable(QStringLiteral("Dirvela-2")),
                                 NombreEjecutable(QStringLiteral("Bot-2"))})
        QFile::remove(juego_.archivo(resto));
    if (ProgramLauncher* l = juego_.platform.launcher) {
        l->start(juego_.carpeta, QStringLiteral("Dirvela"), {}, true);
        l->start(juego_.carpeta, QStringLiteral("Updater"), {QString::number(juego_.VersionJuego)}, false);
    }
    tmrLoad.setEnabled(false);
    tmrState.setEnabled(true);
}

// Every change of the box, typed or set by the program, replaces the file. The nick is filtered
// when it is read back and when a connection uses it, not here.
void frmMain::txtNick_Change() { EscribirArchivo(txtNick->text(), juego_.archivo(QStringLiteral("nick.dat"))); }

void frmMain::MarcarNick() {
    pintarFondo(txtNick, kRojo);
    tmrNickRojo.restart();
}

// Not switched off: it keeps painting the same grey every 300 ms.
void frmMain::tmrNickRojo_Timer() { pintarFondo(txtNick, kGris); }

}  // namespace zorvan
