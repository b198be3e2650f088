/*
 * Pairs each answer with the oldest waiting message to time round trips and to notice silence.
 * sent queues a timestamp, answered pops the front and keeps a sample only for positions, and a
 * 250 ms timer sets the silence report and, every fourth look, the median ping. While the timer is
 * off, sent and answered do nothing, so start(true) must come first.
 */
#include "battle/PeerAnswers.h"

#include <algorithm>
#include <cmath>

namespace zorvan {

using namespace peer_answers;

PeerAnswers::PeerAnswers(Clock& clock, std::function<double()> nowMs)
    : nowMs_(std::move(nowMs)), tmrLook_(clock, kLookMs, [this] { look(); }) {}

void PeerAnswers::start(bool on) {
    waiting_.clear();
    samples_.clear();
    lastAnswerMs_ = nowMs_();
    looks_ = 0;
    silentSeconds_.reset();
    pingMs_.reset();
    tmrLook_.setEnabled(on);
}

void PeerAnswers::sent(bool position) {
    if (!tmrLook_.enabled()) return;
    // A full queue drops its oldest entry, so later answers pair with later messages.
    if (waiting_.size() >= kMaxWaiting) waiting_.pop_front();
    waiting_.push_back({nowMs_(), position});
}

void PeerAnswers::answered() {
    if (!tmrLook_.enabled()) return;
    const double now = nowMs_();
    lastAnswerMs_ = now;
    if (waiting_.empty()) return;  // an answer to something forgotten
    const Waiting w = waiting_.front();
    waiting_.pop_front();
    if (!w.position) return;
    samples_.push_back(now - w.sentMs);
    if (samples_.size() > static_cast<std::size_t>(kPingSamples)) samples_.erase(samples_.begin());
}

void PeerAnswers::look() {
    const double now = nowMs_();
    const auto position = std::find_if(waiting_.begin(), waiting_.end(), [](const Waiting& w) { return w.position; });
    silentSeconds_.reset();
    if (position != waiting_.end()) {
        // Silent since the last answer, or since the position went out when it came later.
        const double silence = now - std::max(lastAnswerMs_, position->sentMs);
        // For example, 4.7 s of silence reports 4 seconds.
        if (silence >= kSilenceMs) silentSeconds_ = static_cast<int>(silence / 1000);
    }
    if (++looks_ % kPingEvery != 0 || samples_.empty()) return;
    std::vector<double> sorted = samples_;
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
    // With an even count this takes the upper middle: index 8 of 16 samples.
    std::nth_element(sorted.begin(), middle, sorted.end());
    pingMs_ = static_cast<int>(std::lround(*middle));
}

}  // namespace zorvan
