#pragma once
#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "shared/Clock.h"

namespace zorvan {

namespace peer_answers {
// Silence, while a position waits for its answer, after which the peer is said not to answer.
inline constexpr double kSilenceMs = 3000;
// Position/answer pairs the round trip is the median of.
inline constexpr int kPingSamples = 16;
// How often the silence is looked at; the round trip shown changes every kPingEvery-th look.
inline constexpr int kLookMs = 250;
inline constexpr int kPingEvery = 4;
// Messages waiting for their answer that are remembered: past it the oldest are forgotten (the
// link is then long dead or the peer answers nothing; its answers pair again once it is quiet).
inline constexpr std::size_t kMaxWaiting = 4096;
}  // namespace peer_answers

// The peer's answers. The peer answers every chat line, position and health report with one
// blank, in the order they arrived; TCP keeps that order, so the n-th answer belongs to the n-th
// of these messages still waiting. A position's answer gives the round trip; a position that waits
// for long with no answer at all says that the peer's program does not answer (frozen, or its
// link held up). The times come from the host's monotonic milliseconds.
class PeerAnswers {
public:
    PeerAnswers(Clock& clock, std::function<double()> nowMs);

    // A match opens (true) or its window closes (false): everything is forgotten.
    void start(bool on);
    // A message that the peer answers went out.
    void sent(bool position);
    // An answer arrived.
    void answered();

    // Whole seconds without any answer while a position waits, once that passes kSilenceMs.
    std::optional<int> silentSeconds() const { return silentSeconds_; }
    // The median round trip of the last kPingSamples pairs, whole milliseconds; none before the
    // first pair.
    std::optional<int> pingMs() const { return pingMs_; }

private:
    struct Waiting {
        double sentMs;
        bool position;
    };
    void look();

    std::function<double()> nowMs_;
    std::deque<Waiting> waiting_;
    std::vector<double> samples_;  // the last round trips, oldest first
    double lastAnswerMs_ = 0;
    int looks_ = 0;
    std::optional<int> silentSeconds_;
    std::optional<int> pingMs_;
    Timer tmrLook_;
};

}  // namespace zorvan
