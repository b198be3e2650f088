/*
 * Edits the chat input line and shifts lines into a two-line history. KeyDown launches the extra
 * power on F1, backspaces without erasing the prompt, sends on Enter, and passes any other key to
 * TypeText.
 */
#include "battle/Battle.h"

#include "battle/Keyboard.h"
#include "net/Messages.h"

namespace zorvan {

using namespace battle_consts;

// ---- Keyboard and chat --------------------------------------------------------------------------

void Battle::pushChatHistoryUp() {
    field_.lblChatBox2.caption = field_.lblChatBox.caption;
    field_.lblChatBox2.colour = field_.lblChatBox.colour;
}

void Battle::showChatLine(const QString& text, std::uint32_t colour) {
    // The previous newest line moves to the second box before being overwritten.
    pushChatHistoryUp();
    field_.lblChatBox.caption = text;
    field_.lblChatBox.colour = colour;
}

void Battle::KeyDown(int keyCode, int shift) {
    Label& chat = field_.lblChat;
    if (keyCode == vk::kF1) {
        powers_.frame().launchExtra();
        return;
    }
    if (keyCode == vk::kBackspace) {
        // A caption ending in the prompt is not shortened.
        if (chat.caption.endsWith(kPrompt)) return;
        chat.caption.chop(1);
        return;
    }
    if (keyCode == vk::kEnter) {
        if (chat.caption == kPrompt) return;
        QString line = chat.caption;
        if (const auto at = line.indexOf(kPrompt); at >= 0) line.remove(at, kPrompt.size());
        showChatLine(line, colour::kGreen);
        chat.caption = kPrompt;
        // Sends the shown line, with the first prompt removed.
        send(net::buildChat(field_.lblChatBox.caption));
        return;
    }
    // Letters, digits and the symbols of the key table; every other key types nothing.
    TypeText(chatText(keyCode, shift));
}

void Battle::TypeText(const QString& text) {
    Label& chat = field_.lblChat;
    for (const QChar c : text) {
        // The limit counts the 3-character prompt, so 75 typed characters fill the 78.
        if (chat.caption.size() >= kChatLineLength) return;
        if (chatAccepts(c)) chat.caption += c;
    }
}

}  // namespace zorvan
