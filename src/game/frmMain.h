#pragma once
#include "game/TransPictureBox.h"
#include "lobby/Lobby.h"
#include "net/MatchConditions.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>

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

struct RunContext;
namespace pictures {
struct PictureEntry;
}

// The lobby window: a view of the lobby model. It draws the model's states with the game's
// captions after every change and turns clicks and keys into the model's calls; it keeps no
// state of its own. Controls carry the game's names and are public so that tests reach them.
class frmMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMain(Lobby& lobby, QWidget* parent = nullptr);
    ~frmMain() override;

    Lobby& lobby() const { return lobby_; }
    // The game's own battle window (GameBattle) is made by the load step (it puts its view on
    // the clock itself). Without this the lobby uses the factory it was given, or none.
    void useGameBattle();
    // Draws the model as it is now.
    void refresh();

    // A click on the help picture: the help window, modal, unless replaced.
    std::function<void()> showHelp;

    // ---- Controls ------------------------------------------------------------------------
    QLabel* lblState = nullptr;
    QLabel* lblInstrucciones = nullptr;
    QLabel* lblInstrucciones2 = nullptr;
    QLabel* lblNotice = nullptr;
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
    QLabel* lblPuntaje = nullptr;  // the player's own score, beside the nick
    QLabel* imgError = nullptr;
    QLabel* lblCruz = nullptr;

    // Players tab.
    QPushButton* cmdConectar = nullptr;
    QTreeWidget* lsvUsers = nullptr;
    QLabel* lblUsersConnected = nullptr;
    QList<QFrame*> Line5to8;  // the frame around the connect button
    QLabel* lblLan = nullptr;  // "Red local"
    QTreeWidget* lsvLan = nullptr;

    // Invitations tab.
    QList<QFrame*> Line1to4;
    QLabel* lblConectarA = nullptr;  // "Conectar a..."
    QLineEdit* txtIpConnect = nullptr;
    QLabel* lblCondiciones = nullptr;
    QPushButton* cmdEnviar = nullptr;
    // The incoming-invitation box.
    QList<QFrame*> Linea1to4;
    QLabel* lblInvitador = nullptr;
    QLabel* lblTeInvita = nullptr;  // "...te está invitando a jugar:"
    QLabel* lblCondicionesDadas = nullptr;
    QPushButton* cmdAceptar = nullptr;
    QPushButton* cmdCancelar = nullptr;

    // Single-player tab.
    TransPictureBox* imgDificultad = nullptr;
    QLabel* lblDificultad = nullptr;
    QCheckBox* chkFacil = nullptr;
    QCheckBox* chkMedio = nullptr;
    QCheckBox* chkDificil = nullptr;
    TransPictureBox* imgPlay = nullptr;
    QLabel* lblProgreso = nullptr;
    QLabel* lblPrefBot = nullptr;

    // Pop-up menus: "Preferencias" and the player list's "Menú".
    QMenu* mnOpciones = nullptr;
    QMenu* mnMenu = nullptr;
    QAction* mnInvitar = nullptr;
    QAction* mnPedir = nullptr;

    // The button that Enter presses when no button has the focus.
    QPushButton* defaultButton() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void createMenus();
    void refreshTabs();
    void refreshPreferences();
    void refreshPlayers();
    void refreshLan();
    void refreshSinglePlayer();
    void applyFocus();
    bool inFront() const;

    Lobby& lobby_;
    RunContext& game_;
    struct PreferenceEntry {
        QAction* action;
        net::ConditionGroup group;
        int code;
    };
    QList<PreferenceEntry> preferenceEntries_;
    QPixmap background_;
    int playersDrawn_ = -1;  // the version of the model's list the view shows
    int lanDrawn_ = -1;      // the same for the local network's list
    // The program has shown the window once: from then on the model decides when it shows.
    bool shownOnce_ = false;
    // The pictures the two shaped controls show now (they are loaded again only on a change).
    const pictures::PictureEntry* shownLevel_ = nullptr;
    const pictures::PictureEntry* shownPlay_ = nullptr;
};

}  // namespace zorvan
