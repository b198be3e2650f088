/*
 * Tests the battle's chat line, driven key by key through KeyDown or as whole text through
 * TypeText. Each test starts on an opened battle. The Chat fixture's type() turns each character
 * into a key code and shift state with keyFor. The tests check the ">> " prompt and the
 * 75-character limit. They also check that own lines land in green and received lines in red in
 * lblChatBox, with the older line pushed down to lblChatBox2, and what reaches the host.
 */
#include "battle/BattleFixture.h"
#include "battle/Keyboard.h"
#include "battle/harness/LinkedBattles.h"

namespace zorvan::testing {
namespace {

class Chat : public OneBattle {
protected:
    Chat() { open(); }
    void press(int keyCode, int shift = 0) { battle.KeyDown(keyCode, shift); }
    void type(const QString& text) {
        for (QChar c : text) {
            const KeyFor t = keyFor(c);
            // A key code of 0 means keyFor has no key for the character; the assertion ends typing
            // there and names it.
            ASSERT_NE(t.keyCode, 0) << c.toLatin1();
            press(t.keyCode, t.shift);
        }
    }
};

// HOLA with Shift only on the H; Enter moves it into the history in green and sends it.
TEST_F(Chat, ALineIsTypedAndSent) {
    f.lblChatBox.caption = QStringLiteral("che");
    f.lblChatBox.colour = colour::kRed;
    press('H', shift_state::kShift);
    press('O');
    press('L');
    press('A');
    EXPECT_EQ(f.lblChat.caption, ">> Hola");
    press(vk::kEnter);
    EXPECT_EQ(f.lblChat.caption, ">> ");
    EXPECT_EQ(f.lblChatBox.caption, "Hola");
    EXPECT_EQ(f.lblChatBox.colour, colour::kGreen);
    EXPECT_EQ(f.lblChatBox2.caption, "che");
    EXPECT_EQ(f.lblChatBox2.colour, colour::kRed);
    // Chat goes out as the "±" code, "#", then the line without its prompt.
    EXPECT_EQ(host.sent, QStringList{"±#Hola"});
}

TEST_F(Chat, KeysTypeTheCharactersOfASpanishKeyboard) {
    struct Case {
        int keyCode, shift;
        const char* text;
    };
    // Each case is a key code, a shift state and the text it must add; key 186 and the key after
    // F1 add nothing.
    const Case cases[] = {
        {51, shift_state::kAltGr, "#"}, {49, shift_state::kAltGr, "|"}, {49, shift_state::kShift, "!"},
        {55, shift_state::kShift, "/"}, {97, 0, "1"},                   {105, shift_state::kShift, "9"},
        {65, 3, "a"},                   {90, 0, "z"},                   {32, 0, " "},
        {219, shift_state::kShift, "?"}, {192, 0, "ñ"},                 {186, 0, ""},
        {vk::kF1 + 1, 0, ""},
    };
    for (const Case& c : cases) {
        // The line is reset before each key, so each case checks a single key alone.
        f.lblChat.caption = battle_consts::kPrompt;
        press(c.keyCode, c.shift);
        EXPECT_EQ(f.lblChat.caption, battle_consts::kPrompt + QString::fromUtf8(c.text)) << c.keyCode;
    }
}

TEST_F(Chat, BackspaceAndEnterOnThePromptDoNothing) {
    press(vk::kBackspace);
    press(vk::kEnter);
    EXPECT_EQ(f.lblChat.caption, ">> ");
    EXPECT_EQ(f.lblChatBox.caption, "");
    EXPECT_TRUE(host.sent.isEmpty());
    type("ab");
    press(vk::kBackspace);
    EXPECT_EQ(f.lblChat.caption, ">> a");
}

// 75 typed characters fill the line; the 76th is ignored; Backspace still works.
TEST_F(Chat, TheLineHoldsSeventyFiveCharacters) {
    for (int i = 0; i < 75; ++i) press('A' + i % 26);
    // 78 is the three-character prompt plus 75 characters.
    EXPECT_EQ(f.lblChat.caption.size(), 78);
    const QString full = f.lblChat.caption;
    press('B');
    press(vk::kSpace);
    EXPECT_EQ(f.lblChat.caption, full);
    press(vk::kBackspace);
    EXPECT_EQ(f.lblChat.caption, full.chopped(1));
    press('X', shift_state::kShift);
    EXPECT_EQ(f.lblChat.caption, full.chopped(1) + "X");
    press(vk::kEnter);
    EXPECT_EQ(host.sent.size(), 1);
    // 2 + 75 is the "±#" prefix plus a full line.
    EXPECT_EQ(host.sent[0].size(), 2 + 75);
}

// Text from any keyboard layout: the characters of the key table go in, up to the line's end.
TEST_F(Chat, TypedTextKeepsTheCharactersOfTheKeyTable) {
    battle.TypeText(QStringLiteral("¿Qué? ñ: [#1|à"));
    // "[" and "à" are not in the key table and are dropped; every other character is kept.
    EXPECT_EQ(f.lblChat.caption, ">> ¿Qué? ñ: #1|");
    battle.TypeText(QString(80, u'x'));
    EXPECT_EQ(f.lblChat.caption.size(), 78);
    EXPECT_TRUE(f.lblChat.caption.endsWith(u'x'));
    battle.TypeText(QStringLiteral("?"));
    EXPECT_TRUE(f.lblChat.caption.endsWith(u'x'));
    press(vk::kEnter);
    EXPECT_EQ(host.sent.size(), 1);
    EXPECT_EQ(host.sent[0].size(), 2 + 75);
}

// A line that ends with the prompt's text cannot be shortened; Enter takes the first prompt out.
TEST_F(Chat, ThePromptTextInsideALine) {
    type("a>> ");
    press(vk::kBackspace);
    // Backspace does nothing here because the line ends with the prompt text.
    EXPECT_EQ(f.lblChat.caption, ">> a>> ");
    type("b");
    press(vk::kEnter);
    // Only the leading prompt is removed; the one typed inside the line stays.
    EXPECT_EQ(f.lblChatBox.caption, "a>> b");
}

TEST_F(Chat, FOneLaunchesTheExtraPowerAndLeavesTheLine) {
    // 1500 by 3000 twips at 15 twips a pixel is the 100, 200 that the attack carries.
    battle.MandarPos(1500, 3000);
    type("x");
    press(vk::kF1, shift_state::kShift);
    const auto sent = attacksSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].button, 5);
    EXPECT_EQ(sent[0].x, 100);
    EXPECT_EQ(sent[0].y, 200);
    // The extra power leaves the typed line untouched.
    EXPECT_EQ(f.lblChat.caption, ">> x");
}

TEST_F(Chat, ReceivedLinesAreRedAndPushTheHistoryUp) {
    type("hola");
    press(vk::kEnter);
    battle.receiveChat(QStringLiteral("qué tal"));
    EXPECT_EQ(f.lblChatBox.caption, "qué tal");
    EXPECT_EQ(f.lblChatBox.colour, colour::kRed);
    EXPECT_EQ(f.lblChatBox2.caption, "hola");
    EXPECT_EQ(f.lblChatBox2.colour, colour::kGreen);
}

}  // namespace
}  // namespace zorvan::testing
