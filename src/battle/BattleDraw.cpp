#include "battle/Battle.h"

#include "net/Messages.h"
#include "shared/Pictures.h"

namespace zorvan {

using namespace battle_consts;
using net::readWhole;

// ---- Power draw ---------------------------------------------------------------------------------

// A draw over the three indices (0, 1, 2 with the chances 1/4, 1/2, 1/4); one that equals the
// slot's current index is drawn again between the other two, so a slot never keeps its power.
int Battle::drawSlotIndex(const std::optional<int>& actual, const QString& forced) {
    int index = Aleatorio(random_, 0, 2);
    if (actual && index == *actual) {
        int lowest = 0, highest = 2;
        if (*actual == 0) lowest = 1;
        if (*actual == 2) highest = 1;
        index = random_.fraction() < 0.5 ? highest : lowest;
    }
    if (!forced.isEmpty()) {
        // Only an index of the catalogue can be forced.
        if (auto v = readWhole(forced); v && *v >= 0 && *v <= 2) index = *v;
    }
    return index;
}

void Battle::ElegirPoderes(const QString& Ataque1, const QString& Ataque2) {
    Field& f = field_;
    const int slot1 = drawSlotIndex(f.lblIzqDer.Tag, Ataque1);
    f.lblIzqDer.caption = state_.TablaAtaque1[slot1].name;
    f.lblIzqDer.Tag = slot1;
    f.imgIzqDer.picture = QString::fromLatin1(pictures::kSlot1Icons[slot1].file);
    const int slot2 = drawSlotIndex(f.lblMedio.Tag, Ataque2);
    f.lblMedio.caption = state_.TablaAtaque2[slot2].name;
    f.lblMedio.Tag = slot2;
    f.imgMedio.picture = QString::fromLatin1(pictures::kSlot2Icons[slot2].file);
    f.lblMedio.colour = colour::kWhite;

    const QString& interval = state_.Condiciones[1];
    f.lblTime.caption = QStringLiteral("[") + interval + QStringLiteral("]");
    if (auto s = readWhole(interval)) f.lblTime.Tag = *s - 1;
    if (botMode_) botMode_->slot1Drawn();
}

// Once a second: the countdown to the next draw, frozen while a match has just ended.
void Battle::tmrPoderesTimer() {
    Field& f = field_;
    f.lblTime.caption = QStringLiteral("[") +
                        (f.lblTime.Tag ? QString::number(*f.lblTime.Tag) : QString()) +
                        QStringLiteral("]");
    if (restartRunning()) return;
    if (!f.lblTime.Tag) return;
    if (*f.lblTime.Tag != 0) {
        *f.lblTime.Tag -= 1;
        return;
    }
    f.lblTime.caption = QStringLiteral("[0]");
    ElegirPoderes();
}

void Battle::imgPoderExtraMouseDown() {
    auto& icon = field_.imgPoderExtra;
    switch (icon.Tag) {
        case ExtraPowerChoice::Invisibilidad:
            icon.picture = field_.imgPortal.picture;
            icon.Tag = ExtraPowerChoice::Portal;
            break;
        case ExtraPowerChoice::Portal:
            icon.picture = field_.imgTelequinesis.picture;
            icon.Tag = ExtraPowerChoice::Telequinesis;
            break;
        case ExtraPowerChoice::Telequinesis:
            icon.picture = field_.imgInvisibilidad.picture;
            icon.Tag = ExtraPowerChoice::Invisibilidad;
            break;
        case ExtraPowerChoice::None:
            break;
    }
}

}  // namespace zorvan
