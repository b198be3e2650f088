/*
 * Tests the keyboard translation that feeds the battle chat and key handling. CaracterDeTecla maps
 * a key code plus a shift bitmask to what a Spanish keyboard types, and chatText adds the letters
 * on top of it. keyInputOf turns a Qt key event into a KeyInput, which is either a named key code
 * or text; chatAccepts then filters that text one character at a time. shiftStateOf builds the
 * bitmask from Qt modifiers and an AltGr flag. Each test walks a table of cases and tags any
 * failure with the key and state.
 */
#include "battle/Keyboard.h"

#include <gtest/gtest.h>

using namespace zorvan;

namespace {
// Builds expectations from UTF-8 literals, so non-ASCII cases such as "¿", "·" and "ñ" compare as
// single characters rather than as raw bytes.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }
// Shift state bitmask: Shift 1, Ctrl 2, Alt 4. AltGr is 6, Ctrl and Alt together, and kAll is 7,
// so the tables can name exact combinations.
constexpr int kNone = 0, kShift = 1, kCtrl = 2, kShiftCtrl = 3, kAlt = 4, kAltGr = 6, kAll = 7;
}  // namespace

// The table shows the shifted character only for the exact state 1 and the AltGr character only
// for the exact state 6. For example, key 190 with Shift+Ctrl (3) still gives ".", and key 51 with
// all modifiers (7) gives "3". Negative, zero and very large codes give an empty string.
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
    // The key and state are streamed into the failure message because every row shares this one
    // assertion.
    for (const Case& c : cases) EXPECT_EQ(CaracterDeTecla(c.key, c.shift), u(c.text)) << c.key << " state " << c.shift;
}

// Letters follow the same exact-state rule: 65 with Shift+Ctrl (3) is "a", not "A". Key 192 gives
// ñ/Ñ here but nothing in CaracterDeTecla. Codes 64 and 91, just outside 65..90, give nothing.
TEST(Keyboard, ChatTextAddsTheLetters) {
    struct Case { int key; int shift; const char* text; };
    const Case cases[] = {
        {72, kShift, "H"}, {79, kNone, "o"}, {65, kShiftCtrl, "a"}, {90, kAltGr, "z"}, {65, kAll, "a"},
        {51, kAltGr, "#"}, {49, kShift, "!"}, {192, kNone, "ñ"}, {192, kShift, "Ñ"}, {192, kAltGr, "ñ"},
        {64, kNone, ""}, {91, kNone, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(chatText(c.key, c.shift), u(c.text)) << c.key << " state " << c.shift;
}

// The chat takes what the player's layout produced, whatever the layout, and keeps the characters
// of its key table only.
TEST(Keyboard, KeyEventsTypeWhatTheLayoutProduces) {
    // The text field is what the platform layout produced for the event. The typed field is what
    // is left after chatAccepts filters it.
    struct Case { int qtKey; Qt::KeyboardModifiers mods; QString text; QString typed; };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
    const Case cases[] = {
        // A US layout: the keys where a Spanish keyboard has "'", "ñ" and "-".
        {Qt::Key_Question, shift, u("?"), u("?")},
        {Qt::Key_Colon, shift, u(":"), u(":")},
        {Qt::Key_Semicolon, none, u(";"), u(";")},
        {Qt::Key_Slash, none, u("/"), u("/")},
        {Qt::Key_Underscore, shift, u("_"), u("_")},
        {Qt::Key_BracketLeft, none, u("["), u("")},  // not in the key table
        {Qt::Key_QuoteLeft, none, u("`"), u("")},
        // A Spanish layout.
        {Qt::Key_NumberSign, Qt::ControlModifier | Qt::AltModifier, u("#"), u("#")},  // AltGr + 3
        {Qt::Key_periodcentered, shift, u("·"), u("·")},
        {Qt::Key_questiondown, shift, u("¿"), u("¿")},
        {Qt::Key_Ntilde, none, u("ñ"), u("ñ")},
        {Qt::Key_Eacute, none, u("é"), u("é")},  // after a dead key
        {Qt::Key_Agrave, none, u("à"), u("")},  // not a Spanish letter
        {Qt::Key_Dead_Acute, none, u(""), u("")},
        // Letters as the layout gives them (Caps Lock included), digits, the pad, the blank.
        {Qt::Key_H, shift, u("H"), u("H")},
        {Qt::Key_H, none, u("H"), u("H")},
        {Qt::Key_A, Qt::ControlModifier, u("\x01"), u("")},
        {Qt::Key_7, pad, u("7"), u("7")},
        {Qt::Key_Home, pad, u(""), u("")},
        {Qt::Key_Space, none, u(" "), u(" ")},
        {Qt::Key_Tab, none, u("\t"), u("")},
        {Qt::Key_Escape, none, u("\x1b"), u("")},
        // Without text (a synthetic event) the Qt key names the character.
        {Qt::Key_NumberSign, none, u(""), u("#")},
        {Qt::Key_Bar, none, u(""), u("|")},
        {Qt::Key_Exclam, shift, u(""), u("!")},
        {Qt::Key_A, shift, u(""), u("A")},
        {Qt::Key_A, none, u(""), u("a")},
        {Qt::Key_5, pad, u(""), u("5")},
        {Qt::Key_Colon, shift, u(""), u(":")},
        {Qt::Key_Question, shift, u(""), u("?")},
        {Qt::Key_Eacute, none, u(""), u("é")},
        {Qt::Key_Agrave, none, u(""), u("")},
        {Qt::Key_Shift, shift, u(""), u("")},
    };
    // Keys like these must never arrive as a key code. Only their text reaches the chat, so a US
    // or Spanish layout types whatever that layout printed.
    for (const Case& c : cases) {
        const KeyInput k = keyInputOf(c.qtKey, c.mods, c.text);
        EXPECT_EQ(k.keyCode, 0) << c.qtKey;
        QString typed;
        // Filtering one character at a time drops control characters such as "\x01" from Ctrl+A,
        // tab and escape, while keeping the rest of the text.
        for (const QChar ch : k.text)
            if (chatAccepts(ch)) typed += ch;
        EXPECT_EQ(typed, c.typed) << "key " << c.qtKey;
    }
}

// Exactly the characters chatText can give, and the Spanish accented letters.
TEST(Keyboard, TheChatAcceptsItsKeyTable) {
    // Shows accepted characters: the table's punctuation, digits, letters and Spanish accented
    // letters. The next line shows rejected ones: other accents, brackets, whitespace controls,
    // the euro sign and other symbols.
    for (const QChar c : u("aZ09 .:,;+-_/*?'¿¡<>!\"·$%&()=|@#¬ñÑáéíóúüÁÉÍÓÚÜ")) EXPECT_TRUE(chatAccepts(c)) << QString(c).toStdString();
    for (const QChar c : u("àç[]{}`~^\\\t\n\x01€ð•")) EXPECT_FALSE(chatAccepts(c)) << QString(c).toStdString();
}

// These four keys arrive as their vk codes with empty text, even though Qt attaches "\b" or "\r".
// Return and Enter both map to kEnter.
TEST(Keyboard, TheKeysTheBattleNamesArriveAsTheirCodes) {
    struct Case { int qtKey; QString text; int key; };
    for (const Case& c : {Case{Qt::Key_F1, u(""), vk::kF1}, {Qt::Key_Backspace, u("\b"), vk::kBackspace},
                          {Qt::Key_Return, u("\r"), vk::kEnter}, {Qt::Key_Enter, u("\r"), vk::kEnter}}) {
        EXPECT_EQ(keyInputOf(c.qtKey, Qt::NoModifier, c.text), (KeyInput{c.key, 0, {}})) << c.qtKey;
    }
    // The shift state travels with a named key: F1 with Shift gives state 1.
    EXPECT_EQ(keyInputOf(Qt::Key_F1, Qt::ShiftModifier, {}), (KeyInput{vk::kF1, kShift, {}}));
    EXPECT_EQ(shiftStateOf(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, false), kAll);
    // With the AltGr flag the result is 6 even when Alt is also reported, not 4|6 plus something
    // else.
    EXPECT_EQ(shiftStateOf(Qt::NoModifier, true), kAltGr);
    EXPECT_EQ(shiftStateOf(Qt::AltModifier, true), kAltGr);
}
