#pragma once
#include <QString>
#include <QtCore/qnamespace.h>

namespace zorvan {

// The battle's keyboard. The chat takes the characters the player's keyboard layout produces,
// and only those of its key table: the letters, digits and punctuation of a Spanish keyboard
// and its accented letters and "ñ" (chatAccepts); everything else types nothing. F1, Enter and Backspace
// are named by their Windows virtual-key codes, with the Shift state: bit 1 Shift, bit 2 Ctrl,
// bit 4 Alt; AltGr arrives as Ctrl + Alt (6). The Bot and the tests type by key code and Shift
// state, as on a Spanish keyboard (chatText).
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

// What a key types into the chat line: a letter, "ñ" for the key right of "L" (192) included
// (upper case only when the Shift state is exactly Shift; Caps Lock is not considered), or
// CaracterDeTecla for the keys it knows. Empty for every other key, dead keys included.
QString chatText(int keyCode, int shift);

struct KeyStroke {
    int keyCode = 0;  // 0: no key of the Spanish keyboard
    int shift = 0;
    friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// The Shift state of Qt's modifiers; `altGr` adds Ctrl + Alt, as the AltGr key arrives on a
// Spanish Windows keyboard.
int shiftStateOf(Qt::KeyboardModifiers modifiers, bool altGr);

// For events without text (synthetic ones): the Spanish key and Shift state that type the
// character Qt reports (Qt::Key_NumberSign is AltGr + 3, Qt::Key_Exclam is Shift + 1, a digit
// with Qt::KeypadModifier is the numeric pad). Letters take their case from the modifiers.
KeyStroke keyStrokeFromQtKey(int qtKey, Qt::KeyboardModifiers modifiers);

// Whether the chat line takes a character: every character chatText can give (the letters a-z,
// A-Z, ñ and Ñ, the digits and the punctuation of the key table) and the accented vowels
// á é í ó ú ü and their capitals, nothing else.
bool chatAccepts(QChar c);

// A key event as the battle takes it: a key the battle names (F1, Enter, Backspace) by its code
// and Shift state, every other key by the text the keyboard layout produced for it. An event
// without text (a synthetic one) types the character its Qt key names.
struct KeyInput {
    int keyCode = 0;  // vk::kF1, vk::kEnter or vk::kBackspace; 0 for text
    int shift = 0;
    QString text;
    friend bool operator==(const KeyInput&, const KeyInput&) = default;
};
KeyInput keyInputOf(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);

}  // namespace zorvan
