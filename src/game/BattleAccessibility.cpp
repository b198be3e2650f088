/*
 * Gives a screen reader one invisible child widget per battle-field item, named after what the
 * field shows there, and keeps each widget's name, place and visibility in step with the model.
 * nameOf builds an item's translated text from the field's controls and the health labels.
 * sourceOf gathers the raw inputs behind that text: visibility, pixel place, text, number, colour
 * and extra power. follow compares each item's inputs with those stored on the previous call and
 * touches only the widgets whose inputs changed. The constructor calls follow once, so every
 * widget starts named and placed.
 */
#include "game/BattleAccessibility.h"

#include <QCoreApplication>
#include <QWidget>

#include <cmath>

#include "battle/Battle.h"

namespace zorvan {

namespace {

// An item's place on the field in pixels (the field's own twips per pixel).
QRect placeOf(const Control& c, TwipsPerPixel tpp) {
    // Twips divided by the field's twips per pixel, rounded to nearest: left 1500 at 15 twips per
    // pixel gives 100 px; width and height are kept at least 1 pixel.
    const auto px = [](double twips, float perPixel) { return static_cast<int>(std::lround(twips / perPixel)); };
    return {px(c.left, tpp.horizontal), px(c.top, tpp.vertical), std::max(1, px(c.width, tpp.horizontal)),
            std::max(1, px(c.height, tpp.vertical))};
}

// The control whose visibility and place stand for the item; kChatTyping, and kItems should it
// arrive, fall through to the typing line lblChat.
const Control& controlOf(const Field& f, BattleAccessibility::Item item) {
    using I = BattleAccessibility;
    switch (item) {
        case I::kOwnHealth: return f.barPlayer;
        case I::kEnemyHealth: return f.barRemote;
        case I::kSlot1: return f.imgIzqDer;
        case I::kSlot2: return f.imgMedio;
        case I::kExtra: return f.imgPoderExtra;
        case I::kTitle: return f.lblTitle;
        case I::kChatOld: return f.lblChatBox2;
        case I::kChatLast: return f.lblChatBox;
        case I::kChatTyping:
        case I::kItems: break;
    }
    return f.lblChat;
}

// None and any unlisted choice read as "ninguno".
QString extraName(ExtraPowerChoice choice) {
    switch (choice) {
        case ExtraPowerChoice::Invisibilidad: return QCoreApplication::translate("Battle", "Invisibilidad");
        case ExtraPowerChoice::Portal: return QCoreApplication::translate("Battle", "Portal");
        case ExtraPowerChoice::Telequinesis: return QCoreApplication::translate("Battle", "Telequinesis");
        case ExtraPowerChoice::None: break;
    }
    return QCoreApplication::translate("Battle", "ninguno");
}

QString health(const QString& nick, const QString& value) {
    return QCoreApplication::translate("Battle", "Salud de %1: %2").arg(nick, value);
}

// A slot's power is used up once its caption turns grey.
QString slotName(const QString& slot, const Label& label) {
    // A grey caption gets "(usado)"; any other colour gives the plain "slot: caption".
    if (label.colour == colour::kGrey)
        return QCoreApplication::translate("Battle", "%1: %2 (usado)").arg(slot, label.caption);
    return slot + QStringLiteral(": ") + label.caption;
}

}  // namespace

// Any item without a case returns an empty string, which follow then keeps hidden.
QString BattleAccessibility::nameOf(const Battle& battle, Item item) {
    const Field& f = battle.field();
    switch (item) {
        case kOwnHealth: return health(f.barPlayer.Tag, battle.lblPlayer().text());
        case kEnemyHealth: return health(f.barRemote.Tag, battle.lblRemote().text());
        case kSlot1: return slotName(QCoreApplication::translate("Battle", "Ataque 1"), f.lblIzqDer);
        case kSlot2: return slotName(QCoreApplication::translate("Battle", "Ataque 2"), f.lblMedio);
        case kExtra: return QCoreApplication::translate("Battle", "Poder extra (F1): %1").arg(extraName(f.imgPoderExtra.Tag));
        case kTitle: return f.lblTitle.caption;
        case kChatOld: return f.lblChatBox2.caption;
        case kChatLast: return f.lblChatBox.caption;
        case kChatTyping: return QCoreApplication::translate("Battle", "Chat: %1").arg(f.lblChat.caption);
        case kItems: break;
    }
    return {};
}

BattleAccessibility::BattleAccessibility(QWidget& window, Battle& battle) : battle_(battle) {
    // Each widget is parented to the window, so Qt deletes it with the window.
    for (QWidget*& w : items_) {
        w = new QWidget(&window);
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        w->setAttribute(Qt::WA_NoSystemBackground);
        w->setFocusPolicy(Qt::NoFocus);
    }
    follow();
}

BattleAccessibility::Source BattleAccessibility::sourceOf(Item item) const {
    const Field& f = battle_.field();
    const Control& c = controlOf(f, item);
    Source s;
    s.visible = c.visible;
    s.place = placeOf(c, battle_.host().twipsPerPixel());
    switch (item) {
        case kOwnHealth: s.text = f.barPlayer.Tag; s.number = battle_.lblPlayer().text(); break;
        case kEnemyHealth: s.text = f.barRemote.Tag; s.number = battle_.lblRemote().text(); break;
        case kSlot1: s.text = f.lblIzqDer.caption; s.colour = f.lblIzqDer.colour; break;
        case kSlot2: s.text = f.lblMedio.caption; s.colour = f.lblMedio.colour; break;
        // Stored as int so that a changed extra power makes the Source compare unequal.
        case kExtra: s.extra = static_cast<int>(f.imgPoderExtra.Tag); break;
        case kTitle: s.text = f.lblTitle.caption; break;
        case kChatOld: s.text = f.lblChatBox2.caption; break;
        case kChatLast: s.text = f.lblChatBox.caption; break;
        case kChatTyping: s.text = f.lblChat.caption; break;
        case kItems: break;
    }
    return s;
}

void BattleAccessibility::follow() {
    for (int i = 0; i < kItems; ++i) {
        const Item item = static_cast<Item>(i);
        Source source = sourceOf(item);
        // On the first call followed_ is false, so every item is named and placed; later calls
        // skip items whose inputs match the stored ones.
        if (followed_ && source == sources_[std::size_t(i)]) continue;
        QWidget* w = items_[std::size_t(i)];
        const QString name = nameOf(battle_, item);
        // Each setter runs only when its value differs from the widget's current one.
        if (w->accessibleName() != name) w->setAccessibleName(name);
        if (w->geometry() != source.place) w->setGeometry(source.place);
        // An empty line is nothing to read.
        const bool shown = source.visible && !name.isEmpty();
        // isVisibleTo(parent) reads the widget's own shown state, independent of whether the
        // window itself is on screen.
        if (w->isVisibleTo(w->parentWidget()) != shown) w->setVisible(shown);
        sources_[std::size_t(i)] = std::move(source);
    }
    followed_ = true;
}

}  // namespace zorvan
