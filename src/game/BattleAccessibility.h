#pragma once
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>

class QWidget;

namespace zorvan {

class Battle;
struct Control;

// The battle window for a screen reader. The field is one painted widget; these are empty,
// see-through child widgets laid over what a player reads on it, each a static text whose name
// is what the screen shows there: both players' health (nick and number), the powers in the two
// slots and the extra power's state, the title line (the restart countdown), and the chat's
// lines. They follow the model after every quantum: what each name and place is made of is
// compared with what it was, and only an item whose values changed is named and placed again (a
// changed name is announced as the lobby's changed captions are). They take no mouse and no
// focus: the field under them gets both.
class BattleAccessibility {
public:
    BattleAccessibility(QWidget& window, Battle& battle);

    // Names and places again from the model, for the items whose values changed.
    void follow();

    // The texts as they stand, in the order of the items (for tests and the window's own use).
    enum Item { kOwnHealth, kEnemyHealth, kSlot1, kSlot2, kExtra, kTitle, kChatOld, kChatLast, kChatTyping, kItems };
    static QString nameOf(const Battle& battle, Item item);

private:
    // What an item's name, place and visibility are made of, as the model holds it. Copies of the
    // model's texts share their characters: comparing them at every quantum allocates nothing.
    struct Source {
        QString text;    // the caption, or the nick
        QString number;  // the health number
        std::uint32_t colour = 0;
        int extra = -1;
        bool visible = false;
        QRect place;
        bool operator==(const Source&) const = default;
    };
    Source sourceOf(Item item) const;

    Battle& battle_;
    std::array<QWidget*, kItems> items_{};
    std::array<Source, kItems> sources_{};
    bool followed_ = false;  // sources_ hold what the items show
};

}  // namespace zorvan
