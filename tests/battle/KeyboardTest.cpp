#include "battle/Keyboard.h"

#include <gtest/gtest.h>

using namespace zorvan;

namespace {
QString u(const char* utf8) { return QString::fromUtf8(utf8); }
constexpr int kNone = 0, kShift = 1, kCtrl = 2, kShiftCtrl = 3, kAlt = 4, kAltGr = 6, kAll = 7;
}  // namespace

TEST(Keyboard, CaracterDeTeclaFollowsTheSpanishTable) {
    struct Case { int key; int shift; const char* text; };
    const Case cases[] = {
        {190, kShift, ":"}, {190, kNone, "."}, {190, kAltGr, "."}, {190, kShiftCtrl, "."},
        {110, kShift, "."}, {110, kNone, "."},
        {188, kShift, ";"}, {188, kNone, ","}, {188, kCtrl, ","},
        {32, kNone, " "}, {32, kShift, " "},
        {107, kNone, "+"}, {107, kShift, "+"},
        {189, kShift, "_"}, {189, kNone, "-"}, {109, kShift, "-"}, {109, kNone, "-"},
        {96, kNone, "0"}, {97, kShift, "1"}, {101, kAltGr, "5"}, {105, kNone, "9"},  // numeric pad
        {111, kNone, "/"}, {106, kShift, "*"},
        {219, kShift, "?"}, {219, kNone, "'"},
        {221, kShift, "¿"}, {221, kNone, "¡"},
        {226, kShift, ">"}, {226, kNone, "<"},
        // Digit row with Shift.
        {49, kShift, "!"}, {50, kShift, "\""}, {51, kShift, "·"}, {52, kShift, "$"}, {53, kShift, "%"},
        {54, kShift, "&"}, {55, kShift, "/"}, {56, kShift, "("}, {57, kShift, ")"}, {48, kShift, "="},
        // Digit row with AltGr (Ctrl + Alt).
        {49, kAltGr, "|"}, {50, kAltGr, "@"}, {51, kAltGr, "#"}, {52, kAltGr, "4"}, {53, kAltGr, "5"},
        {54, kAltGr, "¬"}, {55, kAltGr, "7"}, {56, kAltGr, "8"}, {57, kAltGr, "9"}, {48, kAltGr, "0"},
        // Any other state types the digit.
        {49, kNone, "1"}, {51, kShiftCtrl, "3"}, {51, kAll, "3"}, {51, kAlt, "3"}, {48, kCtrl, "0"},
        // Keys outside the table type nothing.
        {65, kNone, ""}, {192, kNone, ""}, {187, kNone, ""}, {186, kShift, ""}, {222, kNone, ""},
        {112, kNone, ""}, {13, kNone, ""}, {8, kNone, ""}, {0, kNone, ""}, {-1, kNone, ""}, {100000, kNone, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CaracterDeTecla(c.key, c.shift), u(c.text)) << c.key << " state " << c.shift;
}

TEST(Keyboard, ChatTextAddsTheLetters) {
    struct Case { int key; int shift; const char* text; };
    const Case cases[] = {
        {72, kShift, "H"}, {79, kNone, "o"}, {65, kShiftCtrl, "a"}, {90, kAltGr, "z"}, {65, kAll, "a"},
        {51, kAltGr, "#"}, {49, kShift, "!"}, {192, kNone, ""}, {64, kNone, ""}, {91, kNone, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(chatText(c.key, c.shift), u(c.text)) << c.key << " state " << c.shift;
}

TEST(Keyboard, ScanCodesGiveTheSpanishKeyAtThatPosition) {
    // X11 key codes: the evdev code + 8.
    struct Case { std::uint32_t x11; bool numLock; int key; };
    const Case cases[] = {
        {10, true, 49},   // 1
        {12, true, 51},   // 3
        {19, true, 48},   // 0
        {20, true, 219},  // ' ?   (US - _)
        {21, true, 221},  // ¡ ¿   (US = +)
        {22, true, 8},    // Backspace
        {36, true, 13},   // Enter
        {24, true, 81},   // Q
        {38, true, 65},   // A
        {52, true, 90},   // Z
        {58, true, 77},   // M
        {47, true, 192},  // ñ     (US ; :)
        {34, true, 186},  // dead accent key
        {59, true, 188},  // , ;
        {60, true, 190},  // . :
        {61, true, 189},  // - _   (US / ?)
        {94, true, 226},  // < >
        {65, true, 32},   // space
        {67, true, 112},  // F1
        {79, true, 103},  // pad 7
        {79, false, 36},  // pad 7 without Num Lock: Home
        {90, true, 96},   // pad 0
        {91, true, 110},  // pad decimal
        {91, false, 46},  // Delete
        {106, true, 111}, // pad /
        {63, true, 106},  // pad *
        {82, true, 109},  // pad -
        {86, true, 107},  // pad +
        {104, true, 13},  // pad Enter
        {108, true, 18},  // AltGr
        {0, true, 0}, {7, true, 0}, {8, true, 0}, {255, true, 0}, {100000, true, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(virtualKeyFromScanCode(c.x11, c.numLock), c.key) << c.x11;
    EXPECT_TRUE(isAltGrScanCode(108));
    EXPECT_FALSE(isAltGrScanCode(64));  // left Alt
}

TEST(Keyboard, KeyEventsTypeTheSpanishCharacterWhateverTheDesktopLayout) {
    // The view's path: scan code (or the Qt key without one) and modifiers to a key stroke, then
    // the chat text. Qt keys here are what a US desktop layout would report for those keys.
    struct Case { std::uint32_t x11; int qtKey; Qt::KeyboardModifiers mods; bool altGr; const char* text; };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
    const Case cases[] = {
        {12, Qt::Key_3, none, true, "#"},                                      // AltGr + 3
        {10, Qt::Key_1, none, true, "|"},                                      // AltGr + 1
        {12, Qt::Key_3, Qt::ControlModifier | Qt::AltModifier, false, "#"},    // Ctrl + Alt + 3
        {12, Qt::Key_NumberSign, Qt::ShiftModifier, false, "·"},               // Shift + 3
        {19, Qt::Key_ParenRight, Qt::ShiftModifier, false, "="},               // Shift + 0
        {20, Qt::Key_Minus, none, false, "'"},
        {20, Qt::Key_Underscore, Qt::ShiftModifier, false, "?"},
        {61, Qt::Key_Slash, none, false, "-"},
        {61, Qt::Key_Question, Qt::ShiftModifier, false, "_"},
        {38, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier, false, "a"},  // Shift + Ctrl + letter
        {43, Qt::Key_H, Qt::ShiftModifier, false, "H"},
        {47, Qt::Key_Semicolon, none, false, ""},                              // ñ types nothing
        {79, Qt::Key_7, pad, false, "7"},                                      // pad 7, Num Lock on
        {79, Qt::Key_Home, pad, false, ""},                                    // Num Lock off
        {91, Qt::Key_Period, pad, false, "."},
        {91, Qt::Key_Delete, pad, false, ""},
        {86, Qt::Key_Plus, pad, false, "+"},
        // Offscreen: no scan code, the Qt key tells the character.
        {0, Qt::Key_NumberSign, none, false, "#"},
        {0, Qt::Key_Bar, none, false, "|"},
        {0, Qt::Key_At, none, false, "@"},
        {0, Qt::Key_Exclam, Qt::ShiftModifier, false, "!"},
        {0, Qt::Key_periodcentered, Qt::ShiftModifier, false, "·"},
        {0, Qt::Key_questiondown, Qt::ShiftModifier, false, "¿"},
        {0, Qt::Key_exclamdown, none, false, "¡"},
        {0, Qt::Key_Greater, Qt::ShiftModifier, false, ">"},
        {0, Qt::Key_A, Qt::ShiftModifier, false, "A"},
        {0, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier, false, "a"},
        {0, Qt::Key_A, none, false, "a"},
        {0, Qt::Key_5, none, false, "5"},
        {0, Qt::Key_5, pad, false, "5"},
        {0, Qt::Key_Plus, none, false, ""},      // the main "+" key of a Spanish keyboard types nothing
        {0, Qt::Key_Plus, pad, false, "+"},
        {0, Qt::Key_Asterisk, pad, false, "*"},
        {0, Qt::Key_Slash, none, false, "/"},
        {0, Qt::Key_Colon, Qt::ShiftModifier, false, ":"},
        {0, Qt::Key_Space, none, false, " "},
        {0, Qt::Key_Ntilde, none, false, ""},
        {0, Qt::Key_Eacute, none, false, ""},
    };
    for (const Case& c : cases) {
        const KeyStroke k = keyStrokeOf(c.x11, c.qtKey, c.mods, c.altGr);
        EXPECT_EQ(chatText(k.keyCode, k.shift), u(c.text)) << "scan " << c.x11 << " key " << c.qtKey;
    }
}

TEST(Keyboard, TheKeysTheBattleNamesArriveAsTheirCodes) {
    struct Case { std::uint32_t x11; int qtKey; int key; };
    for (const Case c : {Case{67, Qt::Key_F1, vk::kF1}, {0, Qt::Key_F1, vk::kF1}, {22, Qt::Key_Backspace, vk::kBackspace},
                         {0, Qt::Key_Backspace, vk::kBackspace}, {36, Qt::Key_Return, vk::kEnter},
                         {0, Qt::Key_Enter, vk::kEnter}, {65, Qt::Key_Space, vk::kSpace}}) {
        EXPECT_EQ(keyStrokeOf(c.x11, c.qtKey, Qt::NoModifier, false).keyCode, c.key) << c.qtKey;
    }
    EXPECT_EQ(keyStrokeOf(67, Qt::Key_F1, Qt::ShiftModifier, false), (KeyStroke{vk::kF1, kShift}));
    EXPECT_EQ(shiftStateOf(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, false), kAll);
    EXPECT_EQ(shiftStateOf(Qt::NoModifier, true), kAltGr);
    EXPECT_EQ(shiftStateOf(Qt::AltModifier, true), kAltGr);
}
