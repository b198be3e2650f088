#include "battle/Keyboard.h"

#include <array>

namespace zorvan {
namespace {

using namespace shift_state;

// X11 key codes are evdev codes + 8.
constexpr std::uint32_t kX11Offset = 8;

// Virtual keys of a Spanish keyboard by evdev code (the physical position). The numeric pad is
// apart: it depends on Num Lock.
constexpr std::array<std::uint16_t, 128> kSpanishByEvdev = [] {
    std::array<std::uint16_t, 128> t{};
    t[1] = 27;                                                  // Esc
    for (int d = 1; d <= 9; ++d) t[1 + d] = std::uint16_t(48 + d);  // 1..9
    t[11] = 48;                                                 // 0
    t[12] = 219;  // ' ?
    t[13] = 221;  // ¡ ¿
    t[14] = 8;    // Backspace
    t[15] = 9;    // Tab
    const char* top = "QWERTYUIOP";
    for (int i = 0; i < 10; ++i) t[16 + i] = std::uint16_t(top[i]);
    t[26] = 186;  // ` ^ [  (dead key)
    t[27] = 187;  // + * ]
    t[28] = 13;   // Enter
    t[29] = 17;   // left Ctrl
    const char* middle = "ASDFGHJKL";
    for (int i = 0; i < 9; ++i) t[30 + i] = std::uint16_t(middle[i]);
    t[39] = 192;  // ñ
    t[40] = 222;  // ´ ¨ {  (dead key)
    t[41] = 220;  // º ª
    t[42] = 16;   // left Shift
    t[43] = 191;  // ç
    const char* bottom = "ZXCVBNM";
    for (int i = 0; i < 7; ++i) t[44 + i] = std::uint16_t(bottom[i]);
    t[51] = 188;  // , ;
    t[52] = 190;  // . :
    t[53] = 189;  // - _
    t[54] = 16;   // right Shift
    t[55] = 106;  // pad *
    t[56] = 18;   // left Alt
    t[57] = 32;   // space
    t[58] = 20;   // Caps Lock
    for (int f = 0; f < 10; ++f) t[59 + f] = std::uint16_t(112 + f);  // F1..F10
    t[69] = 144;  // Num Lock
    t[70] = 145;  // Scroll Lock
    t[74] = 109;  // pad -
    t[78] = 107;  // pad +
    t[86] = 226;  // < >
    t[87] = 122;  // F11
    t[88] = 123;  // F12
    t[96] = 13;   // pad Enter
    t[97] = 17;   // right Ctrl
    t[98] = 111;  // pad /
    t[100] = 18;  // AltGr
    t[102] = 36;  // Home
    t[103] = 38;  // Up
    t[104] = 33;  // Page Up
    t[105] = 37;  // Left
    t[106] = 39;  // Right
    t[107] = 35;  // End
    t[108] = 40;  // Down
    t[109] = 34;  // Page Down
    t[110] = 45;  // Insert
    t[111] = 46;  // Delete
    t[119] = 19;  // Pause
    t[125] = 91;  // left Windows key
    t[126] = 92;  // right Windows key
    t[127] = 93;  // menu key
    return t;
}();

// The numeric pad: evdev code, the key with Num Lock on, the key with it off.
struct PadKey { std::uint32_t evdev; int on; int off; };
constexpr PadKey kPad[] = {
    {71, 103, 36}, {72, 104, 38}, {73, 105, 33},  // 7 8 9 / Home Up PgUp
    {75, 100, 37}, {76, 101, 12}, {77, 102, 39},  // 4 5 6 / Left Clear Right
    {79, 97, 35},  {80, 98, 40},  {81, 99, 34},   // 1 2 3 / End Down PgDn
    {82, 96, 45},  {83, 110, 46},                 // 0 . / Insert Delete
};

constexpr std::uint32_t kAltGrEvdev = 100;

// Characters of the digit row 1, 2, ..., 9, 0 with Shift and with AltGr.
constexpr char16_t kDigitRowShift[] = u"!\"\u00B7$%&/()=";
constexpr char16_t kDigitRowAltGr[] = u"|@#45\u00AC7890";

int digitRowIndex(int keyCode) { return keyCode == 48 ? 9 : keyCode - 49; }

}  // namespace

QString CaracterDeTecla(int keyCode, int shift) {
    switch (keyCode) {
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
    if (keyCode >= 96 && keyCode <= 105) return QString(QChar(u'0' + (keyCode - 96)));
    if (keyCode >= 48 && keyCode <= 57) {
        const int i = digitRowIndex(keyCode);
        if (shift == kShift) return QString(QChar(kDigitRowShift[i]));
        if (shift == kAltGr) return QString(QChar(kDigitRowAltGr[i]));
        return QString(QChar(u'0' + (keyCode - 48)));
    }
    return {};
}

QString chatText(int keyCode, int shift) {
    if (keyCode >= 65 && keyCode <= 90) {
        const QChar letter{char16_t(keyCode)};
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

int virtualKeyFromScanCode(std::uint32_t nativeScanCode, bool numLock) {
    if (nativeScanCode < kX11Offset) return 0;
    const std::uint32_t evdev = nativeScanCode - kX11Offset;
    for (const PadKey& k : kPad)
        if (k.evdev == evdev) return numLock ? k.on : k.off;
    return evdev < kSpanishByEvdev.size() ? kSpanishByEvdev[evdev] : 0;
}

bool isAltGrScanCode(std::uint32_t nativeScanCode) { return nativeScanCode == kAltGrEvdev + kX11Offset; }

KeyStroke keyStrokeFromQtKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    const bool pad = modifiers.testFlag(Qt::KeypadModifier);
    const int shift = shiftStateOf(modifiers, false);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return {qtKey, shift};
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return {(pad ? 96 : 48) + (qtKey - Qt::Key_0), pad ? shift : 0};
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return {112 + (qtKey - Qt::Key_F1), shift};
    switch (qtKey) {
    case Qt::Key_Space: return {32, 0};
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
    case Qt::Key_Exclam: return {49, kShift};
    case Qt::Key_QuoteDbl: return {50, kShift};
    case Qt::Key_periodcentered: return {51, kShift};
    case Qt::Key_Dollar: return {52, kShift};
    case Qt::Key_Percent: return {53, kShift};
    case Qt::Key_Ampersand: return {54, kShift};
    case Qt::Key_ParenLeft: return {56, kShift};
    case Qt::Key_ParenRight: return {57, kShift};
    case Qt::Key_Equal: return {48, kShift};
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
    default: return {};
    }
}

KeyStroke keyStrokeOf(std::uint32_t nativeScanCode, int qtKey, Qt::KeyboardModifiers modifiers, bool altGrHeld) {
    // The pad types digits only while Num Lock is on, and then Qt reports a digit or the decimal key.
    const bool padCursorKey = qtKey == Qt::Key_Home || qtKey == Qt::Key_End || qtKey == Qt::Key_Up ||
                              qtKey == Qt::Key_Down || qtKey == Qt::Key_Left || qtKey == Qt::Key_Right ||
                              qtKey == Qt::Key_PageUp || qtKey == Qt::Key_PageDown ||
                              qtKey == Qt::Key_Insert || qtKey == Qt::Key_Delete || qtKey == Qt::Key_Clear;
    if (const int key = virtualKeyFromScanCode(nativeScanCode, !padCursorKey))
        return {key, shiftStateOf(modifiers, altGrHeld)};
    return keyStrokeFromQtKey(qtKey, modifiers);
}

}  // namespace zorvan
