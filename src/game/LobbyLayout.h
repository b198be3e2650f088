#pragma once
// Where the lobby window's controls sit and how its boxes look, shared by the window's files.
#include "shared/Pictures.h"

#include <QColor>
#include <QPixmap>
#include <QRect>

namespace zorvan {

struct RunContext;

namespace lobby_layout {

// The window: 9585 x 7185 twips at 15 twips per pixel.
constexpr int kWidth = 9585 / 15;
constexpr int kHeight = 7185 / 15;

// Places of the controls, in pixels of the window's client area.
constexpr QRect kState{6, 4, 240, 14};
constexpr QRect kAyuda{601, 4, 32, 32};
constexpr QRect kCredito{500, 10, 96, 16};
constexpr QRect kInstrucciones{24, 42, 591, 48};
constexpr QRect kAuto{60, 102, 120, 20};
constexpr QRect kSingleIzq{290, 103, 18, 16};
constexpr QRect kSingle{310, 102, 18, 20};
constexpr QRect kSingleDer{331, 103, 18, 16};
constexpr QRect kManual{480, 102, 120, 20};
// The message line sits under the tabs; the tab's instructions below it.
constexpr QRect kNotice{24, 122, 591, 16};
constexpr QRect kInstrucciones2{24, 138, 591, 48};

constexpr QRect kConnectFrame{239, 266, 161, 56};  // Line5..Line8
constexpr QRect kConectar{259, 282, 121, 375 / 15};
constexpr QRect kUsers{110, 190, 419, 210};
constexpr QRect kUsersConnected{110, 404, 419, 16};
// "Red local", while any game is heard there: under the connect button, or, once logged in,
// under a shorter master list.
constexpr QRect kUsersAboveLan{110, 190, 419, 118};
constexpr QRect kLanCaption{110, 326, 419, 16};
constexpr QRect kLan{110, 342, 419, 62};
constexpr QRect kLanCaptionLoggedIn{110, 310, 419, 16};
constexpr QRect kLanLoggedIn{110, 326, 419, 74};

constexpr QRect kSendFrame{110, 190, 419, 74};  // Line1..Line4
constexpr QRect kConectarA{126, 205, 78, 18};
constexpr QRect kIpConnect{206, 203, 190, 20};
constexpr QRect kCondiciones{408, 205, 108, 18};
constexpr QRect kEnviar{245, 232, 150, 24};
constexpr QRect kInvitationFrame{110, 278, 419, 128};  // Linea1..Linea4
constexpr QRect kInvitador{120, 288, 399, 20};
constexpr QRect kTeInvita{120, 310, 399, 18};
constexpr QRect kCondicionesDadas{120, 332, 399, 18};
constexpr QRect kAceptar{160, 366, 150, 24};
constexpr QRect kCancelar{330, 366, 150, 24};

constexpr QRect kImgDificultad{150, 198, 80, 80};
constexpr QRect kDificultad{130, 282, 120, 20};
constexpr QRect kFacil{276, 210, 18, 20};
constexpr QRect kMedio{276, 238, 18, 20};
constexpr QRect kDificil{276, 266, 18, 20};
constexpr QRect kPlay{400, 190, 96, 96};
constexpr QRect kProgreso{400, 290, 96, 20};
constexpr QRect kPrefBot{258, 312, 120, 18};

constexpr QRect kCruz{8, 408, 430, 30};
constexpr QRect kError{8, 447, 16, 16};
constexpr QRect kIPLabel{28, 447, 20, 18};
constexpr QRect kIP{48, 444, 110, 20};
constexpr QRect kIPRed{164, 447, 160, 18};
constexpr QRect kNickLabel{404, 447, 34, 18};
constexpr QRect kNickBox{440, 444, 180, 20};
constexpr QRect kScore{440, 426, 180, 16};
// Logged in, the button is a small "Desconectar" under the list, left of the count.
constexpr QRect kDisconnect{110, 404, 121, 225 / 15};

constexpr int kMaxNick = 20;
inline const QColor kBoxGrey(0x80, 0x80, 0x80);  // &H808080&
inline const QColor kBackground(0x8C, 0x8C, 0x8C);     // behind the background picture

// A picture of "#res"; a missing one is empty and paints nothing. Shaped pictures hide the colour
// of their top-left pixel.
QPixmap picture(const RunContext& game, const pictures::PictureEntry& entry);

}  // namespace lobby_layout
}  // namespace zorvan
