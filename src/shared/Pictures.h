#pragma once
#include <QString>
#include <array>
#include <vector>

// Every picture the game loads from the "#res" folder beside the program, with its size.
//
// Sizes are in twips as the field lays them out; the file holds the same picture in pixels at
// 15 twips per pixel (twips / 15). The files are drawn by assets/generator and live in assets/res.
//
// Transparency:
// - Field and icon pictures (cursors, rays, bichitos, golpes, cave, portals, icons) are PNG with
//   an alpha channel: what is around the shape is fully transparent, edges are smooth.
// - The lobby's shaped buttons (play button, difficulty pictures) are shown by the transparent
//   picture control, which hides the colour of the picture's top-left pixel. Every pixel around
//   the shape holds the key colour kColourKey (white) and is also fully transparent (PNG alpha),
//   and the key colour never appears inside the shape: the picture shows right whether the
//   control hides the key colour or simply draws with alpha.
// - Backgrounds and the wave frames are opaque JPEG.
//
// Names are stable: code names pictures by these constants, never by file name.
//
// Screens of device pixel ratio 2: every picture listed here also comes drawn at twice the
// resolution, in a file of the same name with "@2x" before the extension (Qt's convention: a
// reader of "field@2x.jpg" gives a picture of ratio 2, the same size in the window's pixels). The
// game reads the twin when the screen's ratio is above 1; sizes, places and every rule in pixels
// stay those of the picture itself. The wave frames come at their own size only: a dozen of them
// are kept decoded ahead, and four times their pixels would take a hundred megabytes.

namespace zorvan::pictures {

inline constexpr int kTwipsPerPixel = 15;
// The resolution of the pictures' twins, against the pictures themselves.
inline constexpr int kHiDpiScale = 2;
inline constexpr const char* kResFolder = "#res";
// White: the colour the transparent picture control hides in the lobby's shaped pictures.
inline constexpr unsigned kColourKey = 0xFFFFFFu;

enum class Transparency {
    Opaque,     // every pixel is shown
    Alpha,      // PNG with an alpha channel
    ColourKey,  // PNG with alpha; around the shape the key colour kColourKey, fully transparent
};

struct PictureEntry {
    const char* file;  // file name inside #res
    int widthTwips;
    int heightTwips;
    Transparency transparency = Transparency::Alpha;

    constexpr int widthPixels() const { return widthTwips / kTwipsPerPixel; }
    constexpr int heightPixels() const { return heightTwips / kTwipsPerPixel; }
    // The file name as the field model and the view name a picture.
    QString fileName() const { return QString::fromLatin1(file); }
};

// ---- The battle field ---------------------------------------------------------------------

// imgBack1: the field. imgBack2: its alarm variant, swapped in every 300 ms while a cave waits.
inline constexpr PictureEntry kBack1{"field.jpg", 12000, 9000, Transparency::Opaque};
inline constexpr PictureEntry kBack2{"field-alarm.jpg", 12000, 9000, Transparency::Opaque};

// imgNormalRemote and imgDolorRemote: the enemy's cursor (red arrow) and its pain picture.
// The hot spot is the top-left corner.
inline constexpr PictureEntry kRemoteNormal{"remote.png", 180, 285};
inline constexpr PictureEntry kRemotePain{"remote-pain.png", 180, 285};
// imgLocal: where the own cursor is while the enemy's telekinesis drags it (green arrow in a
// ring, hot spot top-left like the pointer).
inline constexpr PictureEntry kLocal{"local.png", 480, 480};
// imgTransparente: a fully transparent mouse pointer picture (32 x 32).
inline constexpr PictureEntry kTransparentPointer{"pointer-transparent.png", 480, 480};

// Slot icons (imgIzqDer for slot 1, imgMedio for slot 2). kSlotAtaque1/2 are the icons before
// any draw: a mouse with the buttons of the slot lit. The power icons follow the catalogue
// index (lblIzqDer.Tag / lblMedio.Tag).
inline constexpr PictureEntry kSlotAtaque1{"slot-ataque1.png", 660, 855};
inline constexpr PictureEntry kSlotAtaque2{"slot-ataque2.png", 660, 855};
inline constexpr PictureEntry kSlotPumPum{"slot-pumpum.png", 660, 855};
inline constexpr PictureEntry kSlotBichito{"slot-bichito.png", 660, 855};
inline constexpr PictureEntry kSlotGolpeLoco{"slot-golpeloco.png", 660, 855};
inline constexpr PictureEntry kSlotFiiium{"slot-fiiium.png", 660, 855};
inline constexpr PictureEntry kSlotDaleDale{"slot-daledale.png", 660, 855};
inline constexpr PictureEntry kSlotPunchi{"slot-punchi.png", 660, 855};
// By catalogue index 0..2: TablaAtaque1 (Pum Pum, Bichito, Golpe loco), TablaAtaque2 (Fiiium,
// Dale Dale, Punchi).
inline constexpr std::array<PictureEntry, 3> kSlot1Icons{kSlotPumPum, kSlotBichito, kSlotGolpeLoco};
inline constexpr std::array<PictureEntry, 3> kSlot2Icons{kSlotFiiium, kSlotDaleDale, kSlotPunchi};

// Extra-power icons shown in imgPoderExtra: imgInvisibilidad, imgPortal, imgTelequinesis,
// imgNone (extra powers off or used up).
inline constexpr PictureEntry kExtraInvisibilidad{"extra-invisibilidad.png", 525, 525};
inline constexpr PictureEntry kExtraPortal{"extra-portal.png", 525, 525};
inline constexpr PictureEntry kExtraTelequinesis{"extra-telequinesis.png", 525, 525};
inline constexpr PictureEntry kExtraNone{"extra-none.png", 525, 525};

// ---- Powers -------------------------------------------------------------------------------

// Pum Pum rays (imgRayo green, imgRayoRemote red): a bolt with a bright core, symmetric so it
// reads the same flying left or right.
inline constexpr PictureEntry kRayo{"ray-own.png", 360, 105};
inline constexpr PictureEntry kRayoRemote{"ray-enemy.png", 360, 105};
// Fiiium rays (imgFiiium green, imgFiiiumRemote red): the same colours, a hotter bolt.
inline constexpr PictureEntry kFiiium{"fiiium-own.png", 360, 105};
inline constexpr PictureEntry kFiiiumRemote{"fiiium-enemy.png", 360, 105};

// ---- Animation frames (arrays numbered like the field's frame holders) -------------------

// imgBichitoFrames 0..8: the own bichito (green). A new one shows frame 2, then frames 1..8 cycle.
inline constexpr std::array<PictureEntry, 9> kBichitoFrames{{
    {"bichito-own-0.png", 600, 600, Transparency::Alpha},
    {"bichito-own-1.png", 600, 600, Transparency::Alpha},
    {"bichito-own-2.png", 600, 600, Transparency::Alpha},
    {"bichito-own-3.png", 600, 600, Transparency::Alpha},
    {"bichito-own-4.png", 600, 600, Transparency::Alpha},
    {"bichito-own-5.png", 600, 600, Transparency::Alpha},
    {"bichito-own-6.png", 600, 600, Transparency::Alpha},
    {"bichito-own-7.png", 600, 600, Transparency::Alpha},
    {"bichito-own-8.png", 600, 600, Transparency::Alpha},
}};
// imgBichitoRemoteFrames 0..8: the enemy bichito (red), same timing.
inline constexpr std::array<PictureEntry, 9> kBichitoRemoteFrames{{
    {"bichito-enemy-0.png", 600, 600, Transparency::Alpha},
    {"bichito-enemy-1.png", 600, 600, Transparency::Alpha},
    {"bichito-enemy-2.png", 600, 600, Transparency::Alpha},
    {"bichito-enemy-3.png", 600, 600, Transparency::Alpha},
    {"bichito-enemy-4.png", 600, 600, Transparency::Alpha},
    {"bichito-enemy-5.png", 600, 600, Transparency::Alpha},
    {"bichito-enemy-6.png", 600, 600, Transparency::Alpha},
    {"bichito-enemy-7.png", 600, 600, Transparency::Alpha},
    {"bichito-enemy-8.png", 600, 600, Transparency::Alpha},
}};
// imgGolpeLocoFrames 0..17: the blow; frame 0 shows at creation, 1..16 on the following ticks,
// 17 is hidden in the tick that shows it.
inline constexpr std::array<PictureEntry, 18> kGolpeLocoFrames{{
    {"golpe-00.png", 1500, 1200, Transparency::Alpha},
    {"golpe-01.png", 1500, 1200, Transparency::Alpha},
    {"golpe-02.png", 1500, 1200, Transparency::Alpha},
    {"golpe-03.png", 1500, 1200, Transparency::Alpha},
    {"golpe-04.png", 1500, 1200, Transparency::Alpha},
    {"golpe-05.png", 1500, 1200, Transparency::Alpha},
    {"golpe-06.png", 1500, 1200, Transparency::Alpha},
    {"golpe-07.png", 1500, 1200, Transparency::Alpha},
    {"golpe-08.png", 1500, 1200, Transparency::Alpha},
    {"golpe-09.png", 1500, 1200, Transparency::Alpha},
    {"golpe-10.png", 1500, 1200, Transparency::Alpha},
    {"golpe-11.png", 1500, 1200, Transparency::Alpha},
    {"golpe-12.png", 1500, 1200, Transparency::Alpha},
    {"golpe-13.png", 1500, 1200, Transparency::Alpha},
    {"golpe-14.png", 1500, 1200, Transparency::Alpha},
    {"golpe-15.png", 1500, 1200, Transparency::Alpha},
    {"golpe-16.png", 1500, 1200, Transparency::Alpha},
    {"golpe-17.png", 1500, 1200, Transparency::Alpha},
}};
// imgPortal1Frames 0..6: portal 1 (blue) opening after a jump; played 0..6 then back 6..0.
inline constexpr std::array<PictureEntry, 7> kPortal1Frames{{
    {"portal-blue-flash-0.png", 615, 900, Transparency::Alpha},
    {"portal-blue-flash-1.png", 615, 900, Transparency::Alpha},
    {"portal-blue-flash-2.png", 615, 900, Transparency::Alpha},
    {"portal-blue-flash-3.png", 615, 900, Transparency::Alpha},
    {"portal-blue-flash-4.png", 615, 900, Transparency::Alpha},
    {"portal-blue-flash-5.png", 615, 900, Transparency::Alpha},
    {"portal-blue-flash-6.png", 615, 900, Transparency::Alpha},
}};
// imgPortal2Frames 0..6: portal 2 (orange), same timing.
inline constexpr std::array<PictureEntry, 7> kPortal2Frames{{
    {"portal-orange-flash-0.png", 615, 900, Transparency::Alpha},
    {"portal-orange-flash-1.png", 615, 900, Transparency::Alpha},
    {"portal-orange-flash-2.png", 615, 900, Transparency::Alpha},
    {"portal-orange-flash-3.png", 615, 900, Transparency::Alpha},
    {"portal-orange-flash-4.png", 615, 900, Transparency::Alpha},
    {"portal-orange-flash-5.png", 615, 900, Transparency::Alpha},
    {"portal-orange-flash-6.png", 615, 900, Transparency::Alpha},
}};

// imgRayito: the rising flash of Dale Dale, invisibility and telekinesis.
inline constexpr PictureEntry kRayito{"rayito.png", 420, 660};

// The Punchi cave: imgCueva1 open (the cursor fits in the mouth, over the sensor square 720, 360
// from the top-left corner), imgCueva2 closed (the target is inside).
inline constexpr PictureEntry kCuevaOpen{"cave-open.png", 2130, 960};
inline constexpr PictureEntry kCuevaClosed{"cave-closed.png", 2085, 930};

// Portals at rest: portal 1 blue (imgPortal1IMG), portal 2 orange (imgPortal2IMG).
inline constexpr PictureEntry kPortalBlue{"portal-blue.png", 615, 900};
inline constexpr PictureEntry kPortalOrange{"portal-orange.png", 615, 900};

// ---- Health bars --------------------------------------------------------------------------

// The pictures of one health bar variant, 225 twips high. The bar's holders take them so:
//   Barback <- back (stretched to the bar's width);
//   BarmainGr, BarMainTmpGr / BarMainRd <- fill (stretched to the value's width);
//   lefton, RedProgLeft <- leftOn;  RedProgRight <- rightOn (the right cap of a full bar);
//   leftoff <- leftOff;  rightoff <- rightOff.
struct BarPictures {
    PictureEntry back;
    PictureEntry fill;
    PictureEntry leftOn;
    PictureEntry leftOff;
    PictureEntry rightOn;
    PictureEntry rightOff;
};
// VistaProgGreen (the own health) and VistaProgRed (the enemy's).
inline constexpr BarPictures kBarGreen{
    {"bar-back.png", 240, 225, Transparency::Opaque},
    {"bar-green-fill.png", 240, 225, Transparency::Opaque},
    {"bar-green-left-on.png", 30, 225, Transparency::Opaque},
    {"bar-left-off.png", 30, 225, Transparency::Opaque},
    {"bar-green-right-on.png", 30, 225, Transparency::Opaque},
    {"bar-right-off.png", 30, 225, Transparency::Opaque},
};
inline constexpr BarPictures kBarRed{
    {"bar-back.png", 240, 225, Transparency::Opaque},
    {"bar-red-fill.png", 240, 225, Transparency::Opaque},
    {"bar-red-left-on.png", 30, 225, Transparency::Opaque},
    {"bar-left-off.png", 30, 225, Transparency::Opaque},
    {"bar-red-right-on.png", 30, 225, Transparency::Opaque},
    {"bar-right-off.png", 30, 225, Transparency::Opaque},
};

// ---- Lobby and help -------------------------------------------------------------------------

// The lobby window's background picture (the whole 9585 x 7185 window).
inline constexpr PictureEntry kLobbyBack{"lobby.jpg", 9585, 7185, Transparency::Opaque};
// imgAyuda: the help icon at the top right.
inline constexpr PictureEntry kAyuda{"help-icon.png", 480, 480};
// imgError: the red cross beside the address box (the game port cannot be reached).
inline constexpr PictureEntry kErrorCross{"error-cross.png", 240, 240};
// The play button (imgPlay1 normal, imgPlay15 hover, imgPlay2 pressed while waiting for the
// Bot): a round red button, shown by the transparent picture control.
inline constexpr PictureEntry kPlayNormal{"play.png", 1440, 1440, Transparency::ColourKey};
inline constexpr PictureEntry kPlayHover{"play-hover.png", 1440, 1440, Transparency::ColourKey};
inline constexpr PictureEntry kPlayPressed{"play-pressed.png", 1440, 1440, Transparency::ColourKey};
// The difficulty pictures (imgFacil, imgMedio, imgDificil), shown in imgDificultad.
inline constexpr PictureEntry kFacil{"difficulty-easy.png", 1200, 1200, Transparency::ColourKey};
inline constexpr PictureEntry kMedio{"difficulty-normal.png", 1200, 1200, Transparency::ColourKey};
inline constexpr PictureEntry kDificil{"difficulty-hard.png", 1200, 1200, Transparency::ColourKey};
// Picture 1 of the player list's icon list (imglstIconitos).
inline constexpr PictureEntry kPlayerIcon{"player-icon.png", 240, 240};
// The help window's background (the whole 9675 x 5955 window).
inline constexpr PictureEntry kHelpBack{"help.jpg", 9675, 5955, Transparency::Opaque};
// The programs' window icon.
inline constexpr PictureEntry kWindowIcon{"zorvan.png", 960, 960};

// ---- Wave frames and music ------------------------------------------------------------------

// Punchi0001.jpg .. Punchi0065.jpg: the Punchi wave, each frame the whole window's background
// (800 x 600 JPEG). The field flash plays the last sixteen, from kFlashFirstFrame on.
inline constexpr int kWaveFrameCount = 65;
inline constexpr int kFlashFirstFrame = 50;
inline constexpr int kWaveWidthPixels = 800;
inline constexpr int kWaveHeightPixels = 600;
// "Punchi" + the number in four digits + ".jpg"; n from 1 to kWaveFrameCount.
QString waveFrameFile(int n);

// The battle music, looped while a battle window is open.
inline constexpr const char* kMusicFile = "Music.mp3";

// The twin of a picture file at kHiDpiScale: "name@2x.ext".
QString hiDpiFile(const QString& file);

// Every picture above, each file once (the two bar variants share their back and off caps).
std::vector<PictureEntry> allPictures();

}  // namespace zorvan::pictures
