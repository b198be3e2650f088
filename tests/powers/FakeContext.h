#pragma once
#include <QString>
#include <QStringList>

#include <vector>

#include "net/Messages.h"
#include "powers/Powers.h"
#include "powers/PowerContext.h"
#include "shared/Pictures.h"

namespace zorvan::testing {

// The powers' interface to the battle, recorded: what was sent (dropped during the restart
// countdown, chat excepted, as the battle drops it), the damage taken, the flashes.
class FakeContext final : public PowerContext {
public:
    explicit FakeContext(Clock& c) : clock_(c), backEffect_(c, 300, 0) {
        field_.frmGame.Width = 12000;
        field_.frmGame.Height = 9000;
    }

    bool restart = false;
    int health = 100;
    QStringList sent;
    std::vector<int> damages;
    int flashes = 0;
    std::vector<std::pair<double, double>> pointerMoves;

    Field& field() override { return field_; }
    SharedState& state() override { return state_; }
    PowerCounters& counters() override { return counters_; }
    Clock& clock() override { return clock_; }
    Random& random() override { return random_; }
    bool restartRunning() const override { return restart; }
    QString countdownTitle() const override { return QStringLiteral("cuenta"); }
    int ownHealth() const override { return health; }
    void AplicarDanio(int damage) override {
        if (restart) return;
        damages.push_back(damage);
        health -= damage;
    }
    void Efectito() override { ++flashes; }
    void send(const QString& message) override {
        if (!net::isChat(message) && restart) return;
        sent << message;
    }
    TwipsPerPixel twipsPerPixel() override { return {}; }
    void movePointer(double x, double y) override { pointerMoves.emplace_back(x, y); }
    bool hasPicture(const QString&) override { return true; }
    TaggedTimer<int>& tmrBackEffect() override { return backEffect_; }

    // The messages sent with a code ("µ" attacks, "¤" acknowledgements, "¶" health).
    QStringList sentWithCode(net::Code code) const {
        QStringList out;
        for (const QString& m : sent)
            if (!m.isEmpty() && m.front() == QChar(char16_t(code))) out << m;
        return out;
    }

private:
    Clock& clock_;
    Field field_;
    SharedState state_;
    PowerCounters counters_;
    Random random_{7};
    TaggedTimer<int> backEffect_;
};

// The powers over a recorded battle, with the clock stepped by hand.
struct PowersOverFake {
    Clock clock;
    FakeContext ctx{clock};
    Powers powers{ctx};
    AttackFrame& frame = powers.frame();
    Field& f = ctx.field();
    SharedState& s = ctx.state();
};

}  // namespace zorvan::testing
