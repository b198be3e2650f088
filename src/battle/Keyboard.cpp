/*
 * Turns key events into chat text as a Spanish keyboard types it, by Windows virtual-key codes and
 * a Shift state. CaracterDeTecla covers the digits, the numeric pad and the punctuation; chatText
 * adds the letters and "ñ" on top of it. keyStrokeFromQtKey maps a Qt key back to such a code and
 * state, so synthetic events go through the same table. keyInputOf handles each event: it keeps
 * F1, Enter and Backspace as codes, otherwise takes the layout's text, and only falls back to the
 * table when there is none. chatAccepts builds its set from chatText itself, so a key added to the
 * table is accepted without a second list.
 */
#include "battle/Keyboard.h"

namespace zorvan {
namespace {

using namespace shift_state;

// Characters of the digit row 1, 2, ..., 9, 0 with Shift and with AltGr.
constexpr char16_t kDigitRowShift[] = u"!\"\u00B7$%&/()=";
constexpr char16_t kDigitRowAltGr[] = u"|@#45\u00AC7890";

// Key 49 ("1") is index 0 and 57 ("9") index 8; 48 ("0") sits last on the row, so it takes index
// 9, in the order of the strings.
int digitRowIndex(int keyCode) { return keyCode == 48 ? 9 : keyCode - 49; }

// The Spanish letters, which the wire's Windows-1252 carries: what a dead accent and a vowel, the
// "ñ" key, or any layout's own way compose. Qt names their keys by the capital's Latin-1 code.
constexpr char16_t kSpanishLetters[] = u"áéíóúüñÁÉÍÓÚÜÑ";
constexpr int kNtildeKey = 192;  // the "ñ" key of a Spanish keyboard

bool isSpanishLetter(QChar c) { return QStringView(kSpanishLetters).contains(c); }

}  // namespace

QString CaracterDeTecla(int keyCode, int shift) {
    switch (keyCode) {
    // Shift counts only when the state is exactly kShift: Shift with Ctrl (3) gives the unshifted
    // character.
    case 190: return shift == kShift ? QStringLiteral(":") : QStringLiteral(".");
    case 110: return QStringLiteral(".");
    case 188: return shift == kShift ? QStringLiteral(";") : QStringLiteral(",");
    case 32: return QStringLiteral(" ");
    case 107: return QStringLiteral("+");
    case 189: return shift == kShift ? QStringLiteral("_") : QStringLiteral("-");
    case 109: return QStringLiteral("-");
    case 111: return QStringLiteral("/");
    case 106: return QStringLiteral("*");
    case 219: return shift == kShift ? QStringLiteral("?") : QStringLiteral("'");
    case 221: return shift == kShift ? QStringLiteral("¿") : QStringLiteral("¡");
    case 226: return shift == kShift ? QStringLiteral(">") : QStringLiteral("<");
    default: break;
    }
    // Pad keys type their digit whatever the Shift state: 99 gives "3".
    if (keyCode >= 96 && keyCode <= 105) return QString(QChar(u'0' + (keyCode - 96)));
    if (keyCode >= 48 && keyCode <= 57) {
        const int i = digitRowIndex(keyCode);
        // Shift and AltGr pick from the row tables; any other state, Ctrl alone included, types
        // the digit itself.
        if (shift == kShift) return QString(QChar(kDigitRowShift[i]));
        if (shift == kAltGr) return QString(QChar(kDigitRowAltGr[i]));
        return QString(QChar(u'0' + (keyCode - 48)));
    }
    // Any other key, letters included, types nothing here.
    return {};
}

QString chatText(int keyCode, int shift) {
    // Codes 65-90 are the capitals' own codes, so the code is the capital letter; 192 becomes Ñ
    // before the same case rule applies.
    if ((keyCode >= 65 && keyCode <= 90) || keyCode == kNtildeKey) {
        const QChar letter{char16_t(keyCode == kNtildeKey ? u'Ñ' : keyCode)};
        // Caps Lock is not part of the state: 65 types "a" with state 0 and "A" with kShift.
        return QString(shift == kShift ? letter : letter.toLower());
    }
    return CaracterDeTecla(keyCode, shift);
}

int shiftStateOf(Qt::KeyboardModifiers modifiers, bool altGr) {
    int shift = 0;
    if (modifiers.testFlag(Qt::ShiftModifier)) shift |= kShift;
    if (modifiers.testFlag(Qt::ControlModifier)) shift |= kCtrl;
    if (modifiers.testFlag(Qt::AltModifier)) shift |= kAlt;
    if (altGr) shift |= kAltGr;
    return shift;
}

KeyStroke keyStrokeFromQtKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    const bool pad = modifiers.testFlag(Qt::KeypadModifier);
    const int shift = shiftStateOf(modifiers, false);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return {qtKey, shift};
    // Top-row digits drop the modifiers so that they type the digit itself, since Qt reports the
    // shifted characters under their own keys below; pad digits keep the state, which
    // CaracterDeTecla ignores for 96-105.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return {(pad ? 96 : 48) + (qtKey - Qt::Key_0), pad ? shift : 0};
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return {112 + (qtKey - Qt::Key_F1), shift};
    switch (qtKey) {
    case Qt::Key_Space: return {32, 0};
    // On the pad, both the period and the comma map to 110, which types ".".
    case Qt::Key_Period: return {pad ? 110 : 190, 0};
    case Qt::Key_Colon: return {190, kShift};
    case Qt::Key_Comma: return {pad ? 110 : 188, 0};
    case Qt::Key_Semicolon: return {188, kShift};
    case Qt::Key_Minus: return {pad ? 109 : 189, 0};
    case Qt::Key_Underscore: return {189, kShift};
    case Qt::Key_Plus: return {pad ? 107 : 187, 0};
    case Qt::Key_Asterisk: return pad ? KeyStroke{106, 0} : KeyStroke{187, kShift};
    case Qt::Key_Slash: return pad ? KeyStroke{111, 0} : KeyStroke{55, kShift};
    case Qt::Key_Apostrophe: return {219, 0};
    case Qt::Key_Question: return {219, kShift};
    case Qt::Key_exclamdown: return {221, 0};
    case Qt::Key_questiondown: return {221, kShift};
    case Qt::Key_Less: return {226, 0};
    case Qt::Key_Greater: return {226, kShift};
    // A shifted character of the digit row maps to the digit key that types it: "!" becomes 49
    // with kShift, which index 0 of kDigitRowShift gives back.
    case Qt::Key_Exclam: return {49, kShift};
    case Qt::Key_QuoteDbl: return {50, kShift};
    case Qt::Key_periodcentered: return {51, kShift};
    case Qt::Key_Dollar: return {52, kShift};
    case Qt::Key_Percent: return {53, kShift};
    case Qt::Key_Ampersand: return {54, kShift};
    case Qt::Key_ParenLeft: return {56, kShift};
    case Qt::Key_ParenRight: return {57, kShift};
    case Qt::Key_Equal: return {48, kShift};
    // AltGr characters likewise: "@" becomes 50 with kAltGr.
    case Qt::Key_Bar: return {49, kAltGr};
    case Qt::Key_At: return {50, kAltGr};
    case Qt::Key_NumberSign: return {51, kAltGr};
    case Qt::Key_notsign: return {54, kAltGr};
    case Qt::Key_Ntilde: return {192, shift};
    case Qt::Key_Backspace: return {8, shift};
    case Qt::Key_Return:
    case Qt::Key_Enter: return {13, shift};
    case Qt::Key_Escape: return {27, shift};
    case Qt::Key_Tab: return {9, shift};
    case Qt::Key_Left: return {37, shift};
    case Qt::Key_Up: return {38, shift};
    case Qt::Key_Right: return {39, shift};
    case Qt::Key_Down: return {40, shift};
    case Qt::Key_Home: return {36, shift};
    case Qt::Key_End: return {35, shift};
    case Qt::Key_PageUp: return {33, shift};
    case Qt::Key_PageDown: return {34, shift};
    case Qt::Key_Insert: return {45, shift};
    case Qt::Key_Delete: return {46, shift};
    case Qt::Key_Shift: return {16, shift};
    case Qt::Key_Control: return {17, shift};
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return {18, shift};
    // Any other Qt key gives code 0, which chatText turns into empty text.
    default: return {};
    }
}

bool chatAccepts(QChar c) {
    // Every character of the key table, gathered once from the table itself.
    static const QString accepted = [] {
        QString all;
        // All 256 codes are tried with the three states that give distinct characters, and each
        // character is added only once.
        for (int key = 0; key < 256; ++key)
            for (const int shift : {0, kShift, kAltGr})
                for (const QChar t : chatText(key, shift))
                    if (!all.contains(t)) all += t;
        return all;
    }();
    // The accented vowels come from no key of the table, so they are added from kSpanishLetters.
    return accepted.contains(c) || isSpanishLetter(c);
}

KeyInput keyInputOf(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text) {
    const int shift = shiftStateOf(modifiers, false);
    switch (qtKey) {
    // These three keep their code and state whatever text the event carries.
    case Qt::Key_F1: return {vk::kF1, shift, {}};
    case Qt::Key_Return:
    case Qt::Key_Enter: return {vk::kEnter, shift, {}};
    case Qt::Key_Backspace: return {vk::kBackspace, shift, {}};
    default: break;
    }
    // Otherwise the layout's text is taken as it is, with code 0.
    if (!text.isEmpty()) return {0, 0, text};
    // A synthetic accented letter: its case from Shift, as the plain letters take theirs.
    if (qtKey >= 0xC0 && qtKey <= 0xFF) {
        const QChar letter{char16_t(qtKey)};
        if (isSpanishLetter(letter))
            return {0, 0, QString(modifiers.testFlag(Qt::ShiftModifier) ? letter : letter.toLower())};
    }
    // Everything else goes through the key table: a synthetic "#" becomes 51 with kAltGr and types
    // "#" again.
    const KeyStroke k = keyStrokeFromQtKey(qtKey, modifiers);
    return {0, 0, chatText(k.keyCode, k.shift)};
}

}  // namespace zorvan
