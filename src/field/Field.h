#pragma once
#include <QString>

#include <cstdint>
#include <optional>

#include "field/SharedState.h"
#include "shared/HitTest.h"

namespace zorvan {

// Colours as 0xRRGGBB.
namespace colour {
inline constexpr std::uint32_t kWhite = 0xFFFFFF;
inline constexpr std::uint32_t kBlack = 0x000000;
inline constexpr std::uint32_t kGrey = 0x808080;       // field background; a used slot-2 power
inline constexpr std::uint32_t kLightGrey = 0xC0C0C0;  // "(F1)" and the typing line
inline constexpr std::uint32_t kGreen = 0x00FF00;      // own chat lines
inline constexpr std::uint32_t kRed = 0xFF0000;        // the enemy's chat lines
}  // namespace colour

// The place of anything on the field, in twips of the battle window's client area (origin top
// left, y downwards): the hit tests' box with the moves the field makes. Choca and TocaCursor
// work on every holder built on it.
struct Control : Box {
    double right() const { return left + width; }
    double bottom() const { return top + height; }
    void move(double newLeft, double newTop) {
        left = newLeft;
        top = newTop;
    }
};

// An image: a picture from the "#res" folder (a file name of shared/Pictures.h), stretched over
// its place. An empty picture paints nothing.
struct Picture : Control {
    QString picture;
};

// What the view draws a label's text with.
enum class FontRole {
    HealthNumber,  // Arial 15.75 bold (the LabelHP controls)
    SlotName,      // white Arial 8.25 bold, centred, single border
    F1,            // light grey MS Serif 6.75 bold, centred
    Countdown,     // white Arial 8.25 bold, centred
    Title,         // white AbstractClassicFont 15.75 bold, centred, transparent
    ChatOld,       // Arial 8.25
    ChatLast,      // Arial 9.75
    ChatTyping,    // Arial 9.75
    Caption,       // white Arial 8.25 (the music caption)
};

struct Label : Control {
    QString caption;
    std::uint32_t colour = colour::kWhite;
    FontRole font = FontRole::Caption;
    bool centred = false;
    bool border = false;
};

struct CheckBox : Control {
    bool value = true;  // ticked
};

// A control whose Tag holds state; the Tag's type says what it holds.
template <class ControlType, class TagType>
struct Tagged : ControlType {
    TagType Tag{};
};

// The battle window itself.
struct Window {
    QString Caption = QStringLiteral("Zorvan...");  // the score line during a match
    // Outer size and client area (ScaleWidth, ScaleHeight), twips.
    double Width = 0;
    double Height = 0;
    double ScaleWidth = 12000;
    double ScaleHeight = 9000;
    std::uint32_t BackColor = colour::kGrey;
    QString Picture;    // the background picture: the field, a flash frame or a wave frame
    QString MouseIcon;  // empty: the default mouse pointer; otherwise a custom pointer picture
    bool visible = false;
};

// The extra power chosen in imgPoderExtra (its Tag).
enum class ExtraPowerChoice : int {
    None = -1,  // off, used in this match, or the match is over
    Invisibilidad = 0,
    Portal = 1,
    Telequinesis = 2,
};

// Every holder of the battle window, named after the control it models, with its design place,
// size, picture and Tag: a new Field is the window as loaded. The powers' own images live with
// the powers; the few of them that the frame itself touches are at the end.
struct Field {
    Field();

    Window frmGame;

    // Hidden holders of pictures (their pictures are what the window shows elsewhere).
    Picture imgBack1;  // the field
    Picture imgBack2;  // its flash variant
    Picture imgNormalRemote;
    Picture imgDolorRemote;
    Picture imgNone;
    Picture imgInvisibilidad;
    Picture imgPortal;
    Picture imgTelequinesis;

    // Health bars (their values live in the bar models); Tag: the nick shown in the score line.
    Tagged<Control, QString> barPlayer;
    Tagged<Control, QString> barRemote;
    // Health numbers (their captions live in the label models); Tag: matches won since the
    // window was opened.
    Tagged<Control, int> lblPlayer;
    Tagged<Control, int> lblRemote;

    // The top strip: slot 1 icon, extra-power icon, slot 2 icon and their labels.
    Picture imgIzqDer;
    Tagged<Picture, ExtraPowerChoice> imgPoderExtra;
    Picture imgMedio;
    Tagged<Label, std::optional<int>> lblIzqDer;  // Tag: index of the slot-1 power; none before the first draw
    Tagged<Label, std::optional<int>> lblMedio;   // Tag: index of the slot-2 power
    Label lblF1;
    Tagged<Label, std::optional<int>> lblTime;    // Tag: seconds to the next draw minus one

    // The message line across the field; Tag: outcome of the last finished match (true won).
    Tagged<Label, std::optional<bool>> lblTitle;

    // Chat: older line, last line, own typing line.
    Label lblChatBox2;
    Label lblChatBox;
    Label lblChat;

    CheckBox chkMusica;
    Label lblMusic;
    // The sound effects' switch, left of the music's, and its caption "Sonido".
    CheckBox chkSound;
    Label lblSound;

    // The enemy's cursor; Tag: the pain blink's phase (true: the next step shows the normal picture).
    Tagged<Picture, bool> Remote;
    // The own cursor's place while the enemy's telekinesis drags it.
    Picture imgLocal;
    // The keyboard sink: below the client area, never visible.
    Control cmdTeclado;

    // Holders of the powers that the frame touches: the Punchi cave (its visibility is the
    // "cave shown" condition) and its sensor, the cave's open picture, and the four portals
    // (Tag of each pair's portal 1: a jump just happened, not re-armed yet).
    Picture imgCueva;
    Picture imgCuevaSensor;
    Picture imgCueva1;
    Tagged<Picture, bool> imgPortal1;
    Picture imgPortal2;
    Tagged<Picture, bool> imgPortalRemote1;
    Picture imgPortalRemote2;
};

}  // namespace zorvan
