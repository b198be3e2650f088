#include "game/BattleAccessibility.h"

#include <QWidget>

#include <cmath>

#include "battle/Battle.h"

namespace zorvan {

namespace {

// An item's place on the field in pixels (the field's own twips per pixel).
QRect placeOf(const Control& c, TwipsPerPixel tpp) {
    const auto px = [](double twips, float perPixel) { return static_cast<int>(std::lround(twips / perPixel)); };
    return {px(c.left, tpp.horizontal), px(c.top, tpp.vertical), std::max(1, px(c.width, tpp.horizontal)),
            std::max(1, px(c.height, tpp.vertical))};
}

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

QString extraName(ExtraPowerChoice choice) {
    switch (choice) {
        case ExtraPowerChoice::Invisibilidad: return QStringLiteral("Invisibilidad");
        case ExtraPowerChoice::Portal: return QStringLiteral("Portal");
        case ExtraPowerChoice::Telequinesis: return QStringLiteral("Telequinesis");
        case ExtraPowerChoice::None: break;
    }
    return QStringLiteral("ninguno");
}

// A slot's power is used up once its caption turns grey.
QString slotName(const QString& slot, const Label& label) {
    QString name = slot + QStringLiteral(": ") + label.caption;
    if (label.colour == colour::kGrey) name += QStringLiteral(" (usado)");
    return name;
}

}  // namespace

QString BattleAccessibility::nameOf(const Battle& battle, Item item) {
    const Field& f = battle.field();
    switch (item) {
        case kOwnHealth: return QStringLiteral("Salud de ") + f.barPlayer.Tag + QStringLiteral(": ") + battle.lblPlayer().text();
        case kEnemyHealth: return QStringLiteral("Salud de ") + f.barRemote.Tag + QStringLiteral(": ") + battle.lblRemote().text();
        case kSlot1: return slotName(QStringLiteral("Ataque 1"), f.lblIzqDer);
        case kSlot2: return slotName(QStringLiteral("Ataque 2"), f.lblMedio);
        case kExtra: return QStringLiteral("Poder extra (F1): ") + extraName(f.imgPoderExtra.Tag);
        case kTitle: return f.lblTitle.caption;
        case kChatOld: return f.lblChatBox2.caption;
        case kChatLast: return f.lblChatBox.caption;
        case kChatTyping: return QStringLiteral("Chat: ") + f.lblChat.caption;
        case kItems: break;
    }
    return {};
}

BattleAccessibility::BattleAccessibility(QWidget& window, Battle& battle) : battle_(battle) {
    for (QWidget*& w : items_) {
        w = new QWidget(&window);
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        w->setAttribute(Qt::WA_NoSystemBackground);
        w->setFocusPolicy(Qt::NoFocus);
    }
    follow();
}

void BattleAccessibility::follow() {
    const TwipsPerPixel tpp = battle_.host().twipsPerPixel();
    for (int i = 0; i < kItems; ++i) {
        QWidget* w = items_[std::size_t(i)];
        const Item item = static_cast<Item>(i);
        const QString name = nameOf(battle_, item);
        if (w->accessibleName() != name) w->setAccessibleName(name);
        const Control& c = controlOf(battle_.field(), item);
        const QRect place = placeOf(c, tpp);
        if (w->geometry() != place) w->setGeometry(place);
        // An empty line is nothing to read.
        const bool shown = c.visible && !name.isEmpty();
        if (w->isVisibleTo(w->parentWidget()) != shown) w->setVisible(shown);
    }
}

}  // namespace zorvan
