#pragma once
#include "lobby/BattleSeat.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace zorvan::testing {

// The lobby's side of a battle made without a lobby: what it sends, its closes and its results,
// recorded. onClosed stands in for the lobby's reset (usually the battle's closeWindow).
struct MatchRecorder final : MatchOwner {
    explicit MatchRecorder(std::function<void()> closed = {}) : onClosed(std::move(closed)) {}
    void sendToPeer(const QString& message) override { sent << message; }
    void battleWindowClosed() override {
        ++closes;
        if (onClosed) onClosed();
    }
    void recordResult(int delta) override { results.push_back(delta); }

    QStringList sent;
    int closes = 0;
    std::vector<int> results;
    std::function<void()> onClosed;
};

}  // namespace zorvan::testing
