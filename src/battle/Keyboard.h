#pragma once
#include <QString>
#include <QtCore/qnamespace.h>

#include <cstdint>

namespace zorvan {

// The battle's keyboard speaks the Windows virtual-key codes and the Shift state of a Spanish
// keyboard: bit 1 Shift, bit 2 Ctrl, bit 4 Alt; AltGr arrives as Ctrl + Alt (6). The chat builds
// each character itself from these, so a key types the same character whatever layout the desktop
// has: the view reads the physical key (its scan code) and asks here which Spanish key sits there.
namespace shift_state {
inline constexpr int kShift = 1;
inline constexpr int kCtrl = 2;
inline constexpr int kAlt = 4;
inline constexpr int kAltGr = kCtrl | kAlt;
}  // namespace shift_state

// Virtual-key codes the battle itself names.
namespace vk {
inline constexpr int kBackspace = 8;
inline constexpr int kEnter = 13;
inline constexpr int kSpace = 32;
inline constexpr int kF1 = 112;
}  // namespace vk

// CaracterDeTecla: the chat text of a key of the digit row, the numeric pad, the blank and the
// punctuation keys (48-57, 96-107, 109-111, 188-190, 219, 221, 226) for a Shift state; empty for
// every other key. Letters are not in it: see chatText.
QString CaracterDeTecla(int keyCode, int shift);

// What a key types into the chat line: a letter (upper case only when the Shift state is exactly
// Shift; Caps Lock is not considered), or CaracterDeTecla for the keys it knows. Empty for every
// other key, the "ñ" key, accented letters and dead keys included.
QString chatText(int keyCode, int shift);

struct KeyStroke {
    int keyCode = 0;  // 0: no key of the Spanish keyboard
    int shift = 0;
    friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// The Shift state of Qt's modifiers; `altGr` adds Ctrl + Alt, as the AltGr key arrives on a
// Spanish Windows keyboard.
int shiftStateOf(Qt::KeyboardModifiers modifiers, bool altGr);

// The virtual key at a physical position of a Spanish keyboard, from an X11 key code (the evdev
// code + 8: what QKeyEvent::nativeScanCode() gives on xcb). `numLock` chooses between the digits
// and the cursor keys of the numeric pad. 0 for a key the battle cannot tell.
int virtualKeyFromScanCode(std::uint32_t nativeScanCode, bool numLock = true);
// The AltGr key (right Alt), whose press and release the view tracks itself: X11 does not report
// it as a modifier of its own.
bool isAltGrScanCode(std::uint32_t nativeScanCode);

// For platforms without scan codes: the Spanish key and Shift state that type the character Qt
// reports (Qt::Key_NumberSign is AltGr + 3, Qt::Key_Exclam is Shift + 1, a digit with
// Qt::KeypadModifier is the numeric pad). Letters take their case from the modifiers.
KeyStroke keyStrokeFromQtKey(int qtKey, Qt::KeyboardModifiers modifiers);

// The key stroke of a key event: by its scan code when it has one the battle can tell, otherwise
// by its Qt key. On the numeric pad the Qt key also tells whether Num Lock is on.
KeyStroke keyStrokeOf(std::uint32_t nativeScanCode, int qtKey, Qt::KeyboardModifiers modifiers, bool altGrHeld);

}  // namespace zorvan
