#pragma once
#include <QString>

#include <array>

class QWidget;

namespace zorvan {

class Battle;
struct Control;

// The battle window for a screen reader. The field is one painted widget; these are empty,
// see-through child widgets laid over what a player reads on it, each a static text whose name
// is what the screen shows there: both players' health (nick and number), the powers in the two
// slots and the extra power's state, the title line (the restart countdown), and the chat's
// lines. The names follow the model after every quantum; a changed name is announced as the
// lobby's changed captions are. They take no mouse and no focus: the field under them gets both.
class BattleAccessibility {
public:
    BattleAccessibility(QWidget& window, Battle& battle);

    // Names and places again from the model; only changed ones reach the accessibility layer.
    void follow();

    // The texts as they stand, in the order of the items (for tests and the window's own use).
    enum Item { kOwnHealth, kEnemyHealth, kSlot1, kSlot2, kExtra, kTitle, kChatOld, kChatLast, kChatTyping, kItems };
    static QString nameOf(const Battle& battle, Item item);

private:
    Battle& battle_;
    std::array<QWidget*, kItems> items_{};
};

}  // namespace zorvan
